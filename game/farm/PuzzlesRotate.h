#pragma once
// One piece of the picture puzzle: a tap turns it a quarter round while the
// puzzle is unsolved.
#include "engine/core/Behaviour.h"

namespace game {

class PuzzlesRotate : public engine::Behaviour {
    TV_CLASS(PuzzlesRotate, engine::Behaviour)

    static constexpr float kTurnDegrees = 90.0f;
    static constexpr float kPieceSize = 2.0f;

    void Start() override;
    void OnMouseDown() override;

    static void Reflect(engine::TypeBuilder<PuzzlesRotate>& t);
};

}  // namespace game
