#pragma once
// The capper: each tap presses a cap onto the bottle under it and shifts the
// row on; after the third cap the camera moves on to the picture puzzle.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class CapButnClick : public engine::Behaviour {
    TV_CLASS(CapButnClick, engine::Behaviour)

    static constexpr engine::Vector3 kPressed{-0.01f, -0.16f, 0};
    static constexpr engine::Vector3 kRaised{-0.01f, 0.2f, 0};
    static constexpr float kPressSeconds = 0.5f, kRaiseSeconds = 1.0f;
    static constexpr int kCapSortingOrder = 10;
    static constexpr int kBottles = 3;
    static constexpr float kShift = 3.8f, kShiftSeconds = 1.0f, kPanSeconds = 1.5f;

    engine::Ref<engine::GameObject> machine;  // the press head, holding the caps
    engine::Ref<engine::GameObject> bottles;  // the row
    engine::List<engine::Ref<engine::GameObject>> Caps;
    engine::List<engine::Ref<engine::GameObject>> Bottle_parent;
    engine::Ref<engine::GameObject> MiniGame;
    engine::List<engine::Ref<engine::GameObject>> puzzles;
    engine::Ref<engine::Transform> EndPos;
    int counter = 0;  // caps on

    void OnMouseDown() override;

    static void Reflect(engine::TypeBuilder<CapButnClick>& t);

private:
    void Pressed();
    void Raised();
};

}  // namespace game
