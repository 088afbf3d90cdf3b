#pragma once
// The factory arrival: the milk truck drives up to its parking place with
// its wheels turning; once it stands there the factory floor opens.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"

namespace game {

class FactoryMoveIn : public engine::Behaviour {
    TV_CLASS(FactoryMoveIn, engine::Behaviour)

    static constexpr float kDriveSeconds = 5.0f;
    static constexpr float kWheelDegreesPerFrame = -5.0f;
    static constexpr int kMilkFactory = 4;

    engine::Ref<engine::GameObject> car;             // the truck, with its engine sound
    engine::Ref<engine::Transform> Pos;              // where it parks
    engine::List<engine::Ref<engine::GameObject>> vechicle;  // its wheels
    bool Crash = true;                                // wheels turn while set

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<FactoryMoveIn>& t);

private:
    void Arrived();
};

}  // namespace game
