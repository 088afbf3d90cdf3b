/*
 * Moves the ambulance by copying a lane marker's position each frame, so the slider is the only
 * place the chosen lane is kept.
 */
#include "game/drive/M1PlayerController.h"

namespace game {

TV_REGISTER(M1PlayerController)

void M1PlayerController::Reflect(engine::TypeBuilder<M1PlayerController>& t) {
    t.Field("MoveUp", &M1PlayerController::MoveUp)
        .Field("MoveCenter", &M1PlayerController::MoveCenter)
        .Field("MoveDown", &M1PlayerController::MoveDown)
        .Field("slider", &M1PlayerController::slider);
}

void M1PlayerController::Update() {
    const float v = slider->value();
    engine::Ref<engine::Transform> lane;
    if (v == -1.0f)
        lane = MoveUp;
    else if (v == 0.0f)
        lane = MoveCenter;
    else if (v == 1.0f)
        lane = MoveDown;
    // Empty for a slider value between the lanes, or when the matching marker is unset.
    if (lane) transform().SetPosition(lane->position());
}

}  // namespace game
