#pragma once
// A press over a row of three containers: each tap brings the head down,
// closes the container under it and shifts the row on; after the third the
// camera moves on to the picture puzzle. Each kind of press knows how far its
// head comes down and how it closes a container.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class RowPress : public engine::Behaviour {
    TV_CLASS(RowPress, engine::Behaviour)

    static constexpr engine::Vector3 kRaised{-0.01f, 0.2f, 0};
    static constexpr float kPressSeconds = 0.5f, kRaiseSeconds = 1.0f;
    static constexpr int kBottles = 3;
    static constexpr float kShift = 3.8f, kShiftSeconds = 1.0f, kPanSeconds = 1.5f;

    engine::Ref<engine::GameObject> machine;  // the press head, holding the caps
    engine::Ref<engine::GameObject> bottles;  // the row
    engine::List<engine::Ref<engine::GameObject>> Caps;
    engine::List<engine::Ref<engine::GameObject>> Bottle_parent;
    engine::Ref<engine::GameObject> MiniGame;
    engine::List<engine::Ref<engine::GameObject>> puzzles;
    engine::Ref<engine::Transform> EndPos;
    int counter = 0;  // containers closed

    void OnMouseDown() override;

    static void Reflect(engine::TypeBuilder<RowPress>& t);

protected:
    // Where the head sits pressed down.
    virtual engine::Vector3 pressedAt() const = 0;
    // Closes the i-th container of the row.
    virtual void close(int i) = 0;

private:
    void Pressed();
    void Raised();
};

}  // namespace game
