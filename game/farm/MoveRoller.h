#pragma once
// A roller of the factory line: a tap sets it spinning for a while (its
// twin stops waiting), then the next rollers want a tap.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"

namespace game {

class MoveRoller : public engine::Behaviour {
    TV_CLASS(MoveRoller, engine::Behaviour)

    static constexpr float kDegreesPerFrame = -5.0f;
    static constexpr float kSpinSeconds = 2.0f;

    engine::List<engine::Ref<engine::GameObject>> rollers;  // woken when the spin ends
    engine::Ref<engine::GameObject> Otherroller;
    bool torotate = false;

    void Update() override;
    void OnMouseDown() override;
    void SpinDone();  // run by name

    static void Reflect(engine::TypeBuilder<MoveRoller>& t);
};

}  // namespace game
