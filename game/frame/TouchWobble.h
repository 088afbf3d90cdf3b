#pragma once
// A short sway of how an object is drawn: the answer to a touch that does
// nothing now. It never moves the object (tweens and colliders stay as they
// are) and switches itself off when done; a new touch starts it again.
#include "engine/anim/VisualAnimation.h"
#include "engine/core/Behaviour.h"

namespace game {

class TouchWobble : public engine::Behaviour, public engine::VisualAnimation {
    TV_CLASS(TouchWobble, engine::Behaviour)

    static constexpr float kSeconds = 0.45f;
    static constexpr float kDegrees = 9;

    // Starts the sway on `target`, adding the component the first time.
    static void On(engine::GameObject& target);

    void Restart();
    void Update() override;
    engine::VisualOffset visualOffset() const override;
    bool wobbling() const { return t_ < kSeconds; }

private:
    float t_ = kSeconds;
};

}  // namespace game
