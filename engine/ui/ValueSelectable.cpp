/*
 * Shared value and drag handling for controls with a handle. Both pointer and setter changes reach
 * set(), which constrains, redraws and then notifies; subclasses supply the constraint, the
 * visuals and the mapping from pointer to value.
 */
#include "engine/ui/ValueSelectable.h"

#include <cmath>

namespace engine {

TV_REGISTER(ValueSelectable)

void ValueSelectable::Reflect(TypeBuilder<ValueSelectable>& t) {
    t.Field("handleRect", &ValueSelectable::handleRect)
        .Field("value", &ValueSelectable::value_)
        .Field("onValueChanged", &ValueSelectable::onValueChanged);
}

void ValueSelectable::set(float v, bool notify) {
    float old = value();
    value_ = Constrain(v);
    UpdateVisuals();
    // Both sides are constrained: if 5 was stored in a 0..1 control, setting 1 counts as no
    // change.
    if (!notify || value_ == old) return;
    // Copied because a handler may set the value again, and the listeners should still get the
    // value of this change.
    float now = value_;
    if (!onValueChanged.empty())
        onValueChanged.Invoke(onValueChanged.arg.kind == ArgKind::None ? HandlerArg::Float(now) : onValueChanged.arg);
    listeners_.Call(this, "onValueChanged listener", now);
}

void ValueSelectable::SetValue(float v) { set(v, true); }
void ValueSelectable::SetValueWithoutNotify(float v) { set(v, false); }

void ValueSelectable::OnPointerDown(Vector2 screen) {
    if (!IsInteractable()) return;
    dragging_ = true;
    grip_ = {};
    if (RectTransform* handle = handleRect.get())
        if (handle->ContainsScreenPoint(screen)) grip_ = screen - handle->ScreenCenter();
    dragTo(screen);
}

void ValueSelectable::OnDrag(Vector2 screen) {
    if (dragging_ && IsInteractable()) dragTo(screen);
}

void ValueSelectable::OnPointerUp(Vector2, bool) { dragging_ = false; }

bool ValueSelectable::gripPointIn(const RectTransform::Layout& layout, Vector2 screen, Vector2& local) const {
    const Affine2D& m = layout.toScreen;
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-9f) return false;
    // Removing the grip gives the handle's centre: grabbed 4 pixels right of it and dragged to x =
    // 150, the point used is 146.
    local = m.Inverse().Apply(screen - grip_);
    return true;
}

}  // namespace engine
