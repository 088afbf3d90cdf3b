#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

TV_REGISTER(Scrollbar)

void Scrollbar::Reflect(TypeBuilder<Scrollbar>& t) {
    t.Field("handleRect", &Scrollbar::handleRect)
        .Field("direction", &Scrollbar::direction)
        .Field("value", &Scrollbar::value_)
        .Field("size", &Scrollbar::size_)
        .Field("numberOfSteps", &Scrollbar::numberOfSteps)
        .Field("onValueChanged", &Scrollbar::onValueChanged);
}

namespace {
float& along(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float along(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

float Scrollbar::Constrain(float v) const {
    v = Mathf::Clamp01(v);
    if (numberOfSteps > 1) v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    return v;
}

void Scrollbar::set(float v, bool notify) {
    float old = value();
    value_ = Constrain(v);
    UpdateVisuals();
    if (!notify || value_ == old) return;
    float now = value_;
    if (!onValueChanged.empty())
        onValueChanged.Invoke(onValueChanged.arg.kind == ArgKind::None ? HandlerArg::Float(now) : onValueChanged.arg);
    listeners_.Call(this, "onValueChanged listener", now);
}

void Scrollbar::SetValue(float v) { set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { set(v, false); }

void Scrollbar::SetSize(float s) {
    size_ = Mathf::Clamp01(s);
    UpdateVisuals();
}

int Scrollbar::axis() const {
    return direction == ScrollbarDirection::BottomToTop || direction == ScrollbarDirection::TopToBottom ? 1 : 0;
}

bool Scrollbar::reversed() const {
    return direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.get();
    if (!handle) return;
    float s = size();
    float start = value() * (1 - s);
    int ax = axis();
    handle->anchorMin = {0, 0};
    handle->anchorMax = {1, 1};
    along(handle->anchorMin, ax) = reversed() ? 1 - start - s : start;
    along(handle->anchorMax, ax) = reversed() ? 1 - start : start + s;
}

void Scrollbar::OnPointerDown(Vector2 screen) {
    if (!IsInteractable()) return;
    dragging_ = true;
    grip_ = {};
    if (RectTransform* handle = handleRect.get())
        if (handle->ContainsScreenPoint(screen)) grip_ = screen - handle->ScreenCenter();
    dragTo(screen);
}

void Scrollbar::OnDrag(Vector2 screen) {
    if (dragging_ && IsInteractable()) dragTo(screen);
}

void Scrollbar::OnPointerUp(Vector2, bool) { dragging_ = false; }

void Scrollbar::dragTo(Vector2 screen) {
    RectTransform* handle = handleRect.get();
    if (!handle || !handle->transform().parent()) return;
    RectTransform::Layout area = RectTransform::LayoutOf(handle->transform().parent()->gameObject());
    const Affine2D& m = area.toScreen;
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-9f) return;
    int ax = axis();
    float length = along(area.rect.size(), ax);
    float travel = length * (1 - size());
    if (travel <= 0) return;
    // Where the handle's centre should be, then its leading edge, along the area.
    float centre = along(m.Inverse().Apply(screen - grip_), ax) - along(area.rect.min(), ax);
    float t = Mathf::Clamp01((centre - length * size() * 0.5f) / travel);
    SetValue(reversed() ? 1 - t : t);
}

}  // namespace engine
