/*
 * Turns pointer events into clicks through two flags, pressed_ and over_, and lends a tint to the
 * target image. LateUpdate claims the target again and again, so that the image's drawColor can
 * find this button and multiply by tint().
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"

namespace engine {

TV_REGISTER(Button)

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("onClick", &Button::onClick)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor);
}

void Button::Click() {
    if (!onClick.empty()) onClick.Invoke();
    listeners_.Call(this, "onClick listener");
}

Image* Button::targetImage() const {
    if (Image* img = targetGraphic.get()) return img;
    return GetComponent<Image>().get();
}

Color Button::tint() const {
    if (!interactable) return disabledColor;
    if (isPressed()) return pressedColor;
    return Color::white();
}

void Button::claimTarget() {
    // The former target is not told of a change; its drawColor drops the stale claim by asking
    // targetImage() again.
    if (Image* img = targetImage()) img->tintedBy_ = Ref<Button>(this);
}

void Button::OnEnable() {
    pressed_ = over_ = false;
    claimTarget();
}

void Button::OnDisable() { pressed_ = over_ = false; }

// The target may be reassigned at any time; the image looks for its tint here.
void Button::LateUpdate() { claimTarget(); }

void Button::OnPointerDown(Vector2) {
    pressed_ = true;
    over_ = true;
}

// Sliding off ends the tint but not the press, so sliding back restores it.
void Button::OnDrag(Vector2 screen) { over_ = UI::ControlAt(screen) == this; }

void Button::OnPointerUp(Vector2, bool over) {
    bool click = pressed_ && over && IsInteractable();
    // Cleared before Click, so handlers already see the button released.
    pressed_ = over_ = false;
    if (click) Click();
}

void Button::OnPointerCancel() { pressed_ = over_ = false; }

}  // namespace engine
