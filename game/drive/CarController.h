#pragma once
// One traffic car: waits at StartPos until the controller sends it, then
// drives left to EndPos and goes back to wait. Half-way (x below half of
// EndPos's x, which lies left of the origin) it asks for one more car.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Transform.h"

namespace game {

class M1GameController;

class CarController : public engine::Behaviour {
    TV_CLASS(CarController, engine::Behaviour)

    static constexpr float kWheelStep = -5.0f;  // degrees per frame

    // Set by a crash: the wheels stop.
    static inline bool Crash = false;

    engine::List<engine::Ref<engine::GameObject>> tyres;  // 0 and 1
    float Speed = 4.0f;  // world units per second, leftwards
    engine::Ref<engine::Transform> StartPos, EndPos;
    engine::Ref<M1GameController> MainScript;
    bool CanMove = false;  // on a trip
    bool IsCall = false;   // this trip has asked for the next car

    void Update() override;

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<CarController>& t);
};

}  // namespace game
