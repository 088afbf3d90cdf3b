/*
 * Draws the sway as a rotation offset that dies out linearly; On finds or adds the component, and
 * Update's timer ends it.
 */
#include "game/frame/TouchWobble.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

TV_REGISTER(TouchWobble)

void TouchWobble::On(engine::GameObject& target) {
    auto w = target.GetComponent<TouchWobble>();
    TouchWobble& wobble = w ? *w : target.AddComponent<TouchWobble>();
    wobble.Restart();
}

void TouchWobble::Restart() {
    t_ = 0;
    SetEnabled(true);
}

void TouchWobble::Update() {
    // Unscaled: a touch is answered even while the scene slows its clock.
    t_ += engine::Time::unscaledDeltaTime;
    if (t_ >= kSeconds) SetEnabled(false);
}

engine::VisualOffset TouchWobble::visualOffset() const {
    engine::VisualOffset v;
    if (t_ >= kSeconds) return v;
    float k = 1 - t_ / kSeconds;
    // The factor k shrinks the swing as time passes: at t_ = 0.225 it is 0.5, which limits the
    // sway to 4.5 degrees.
    v.rotation = kDegrees * k * std::sin(t_ * 2 * 3.14159265f * 4.5f);
    return v;
}

}  // namespace game
