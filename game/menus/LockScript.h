#pragma once
// On a lock badge: dims the next button while the badge's item is locked
// (the key named after the badge), and plays the badge's little click
// animation when it is pressed.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

class LockScript : public engine::Behaviour {
    TV_CLASS(LockScript, engine::Behaviour)

    static constexpr const char* kClickState = "clickAnimation";

    engine::Ref<engine::GameObject> nextButton;  // a UI button whose look follows the lock
    int index = 0;

    void Start() override;
    void Update() override;
    void OnMouseDown() override;

    // The badge was pressed: play the click animation.
    void BadgePressed();
    // The click animation ended: back to the default state.
    void AnimationEnd();

    static void Reflect(engine::TypeBuilder<LockScript>& t);

private:
    bool clicking_ = false;
};

}  // namespace game
