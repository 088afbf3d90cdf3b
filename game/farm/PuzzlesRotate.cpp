#include "game/farm/PuzzlesRotate.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/farm/M2GameController.h"

namespace game {

TV_REGISTER(PuzzlesRotate)

void PuzzlesRotate::Reflect(engine::TypeBuilder<PuzzlesRotate>&) {}

void PuzzlesRotate::Start() {
    if (auto box = GetComponent<engine::BoxCollider2D>()) {
        box->SetEnabled(true);
        box->size = {kPieceSize, kPieceSize};
    }
}

void PuzzlesRotate::OnMouseDown() {
    if (M2GameController::win) return;
    // Kept folded to whole quarter turns, so four taps read exactly upright.
    transform().SetLocalEulerZ(M2GameController::Upright(transform().localEulerZ() + kTurnDegrees));
}

}  // namespace game
