/*
 * Polls the prefs each frame so that the next button's look follows the lock without being told of
 * an unlock. Presses arrive through a UI button's listener or OnMouseDown, and both lead to
 * BadgePressed. That starts the click animation and sets clicking_, which Update watches until the
 * animation is over.
 */
#include "game/menus/LockScript.h"

#include "engine/anim/Animator.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace game {

TV_REGISTER(LockScript)

namespace {
constexpr engine::Color kLockedGrey{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
constexpr engine::Color kUnlockedWhite{1, 1, 1, 1};

// Returns the nearest canvas above the object, not one on the object itself, or null if there is
// none.
engine::Canvas* parentCanvas(const engine::GameObject& o) {
    for (engine::Transform* t = o.transform().parent(); t; t = t->parent())
        if (auto c = t->gameObject().GetComponent<engine::Canvas>()) return c.get();
    return nullptr;
}
}  // namespace

void LockScript::Reflect(engine::TypeBuilder<LockScript>& t) {
    t.Field("nextButton", &LockScript::nextButton)
        .Field("index", &LockScript::index)
        .Handler("BadgePressed", &LockScript::BadgePressed)
        .Handler("AnimationEnd", &LockScript::AnimationEnd);
}

void LockScript::Start() {
    // A UI badge is pressed through its button; a scene badge through its collider.
    if (auto button = GetComponent<engine::Button>()) {
        engine::Ref<LockScript> self(this);
        button->AddListener([self] {
            // The listener can be called after this script is gone; the reference is then empty
            // and the press is ignored.
            if (self) self->BadgePressed();
        });
    }
}

void LockScript::Update() {
    if (clicking_) {
        auto animator = GetComponent<engine::Animator>();
        if (!animator) {
            clicking_ = false;
        } else {
            auto state = animator->GetCurrentState();
            // Having left the click state counts as ended too, so clicking_ cannot stay set when
            // another state takes over.
            if (!state.IsName(kClickState) || state.normalizedTime >= 1.0f) AnimationEnd();
        }
    }
    if (!nextButton || !nextButton->GetComponent<engine::Button>()) return;
    // Any value but 0 counts as unlocked; a missing key reads as 0 and keeps the button grey.
    if (engine::PlayerPrefs::GetInt(gameObject().name, 0) != 0) {
        if (auto* canvas = parentCanvas(*nextButton)) canvas->sortingLayerName = "UI_Layer";
        // Unlocked while the screen is open: the grey of the frames before must not stay.
        if (auto image = nextButton->GetComponent<engine::Image>()) image->color = kUnlockedWhite;
    } else if (auto image = nextButton->GetComponent<engine::Image>()) {
        image->color = kLockedGrey;
    }
}

void LockScript::OnMouseDown() { BadgePressed(); }

void LockScript::BadgePressed() {
    auto animator = GetComponent<engine::Animator>();
    // A badge without an animator or without this state simply plays nothing.
    if (!animator || !animator->HasState(kClickState)) return;
    // Starts at time 0, so a press during the animation begins it again.
    animator->Play(kClickState, 0.0f);
    clicking_ = true;
}

void LockScript::AnimationEnd() {
    clicking_ = false;
    if (auto animator = GetComponent<engine::Animator>()) animator->Rebind();
}

}  // namespace game
