#pragma once
// On the ambulance: the first contact with a car ends the drive. Everything
// stops where it is, the crash effects and sound play, and the fail pop-up
// offers a restart or the way on.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"

namespace game {

class M1PlayerController;
class M1GameController;

class Collision : public engine::Behaviour {
    TV_CLASS(Collision, engine::Behaviour)

    static constexpr const char* kCarTag = "Car";

    engine::Ref<engine::GameObject> plane;     // the road, with a ScrollBackGround
    engine::Ref<engine::GameObject> vechicle;  // its audio source plays the driving sound
    engine::Ref<engine::GameObject> Restart;   // the fail pop-up's restart button
    engine::Ref<engine::GameObject> effect, effect1;
    engine::List<engine::Ref<engine::GameObject>> Cars;
    engine::Ref<M1PlayerController> mainScript;  // found at start
    engine::Ref<M1GameController> mainHanlder;   // found at start

    void Start() override;
    void OnCollisionEnter2D(engine::Collision2D& collision) override;

    static void Reflect(engine::TypeBuilder<Collision>& t);
};

}  // namespace game
