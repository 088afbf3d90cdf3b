#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace engine {

TV_REGISTER(Slider)

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value_)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("onValueChanged", &Slider::onValueChanged);
}

float Slider::Constrain(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
    float old = value();
    value_ = Constrain(v);
    UpdateVisuals();
    if (!notify || value_ == old) return;
    float now = value_;
    if (!onValueChanged.empty())
        onValueChanged.Invoke(onValueChanged.arg.kind == ArgKind::None ? HandlerArg::Float(now) : onValueChanged.arg);
    listeners_.Call(this, "onValueChanged listener", now);
}

void Slider::SetValue(float v) { set(v, true); }
void Slider::SetValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue, maxValue)) return 0;
    return Mathf::Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t))); }

int Slider::axis() const {
    return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom ? 1 : 0;
}

bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

namespace {
float& along(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float along(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int ax = axis();
    float lo = reversed() ? 1 - t : 0, hi = reversed() ? 1 : t;
    if (RectTransform* fill = fillRect.get()) {
        auto img = fill->GetComponent<Image>();
        if (img && img->imageType == ImageType::Filled) {
            img->SetFillAmount(t);
        } else {
            fill->anchorMin = {0, 0};
            fill->anchorMax = {1, 1};
            along(fill->anchorMin, ax) = lo;
            along(fill->anchorMax, ax) = hi;
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = {0, 0};
        handle->anchorMax = {1, 1};
        float at = reversed() ? 1 - t : t;
        along(handle->anchorMin, ax) = at;
        along(handle->anchorMax, ax) = at;
    }
}

void Slider::OnPointerDown(Vector2 screen) {
    if (!IsInteractable()) return;
    dragging_ = true;
    grip_ = {};
    if (RectTransform* handle = handleRect.get())
        if (handle->ContainsScreenPoint(screen)) grip_ = screen - handle->ScreenCenter();
    dragTo(screen);
}

void Slider::OnDrag(Vector2 screen) {
    if (dragging_ && IsInteractable()) dragTo(screen);
}

void Slider::OnPointerUp(Vector2, bool) { dragging_ = false; }

void Slider::dragTo(Vector2 screen) {
    const GameObject* track = &gameObject();
    if (RectTransform* h = handleRect.get(); h && h->transform().parent())
        track = &h->transform().parent()->gameObject();
    else if (RectTransform* f = fillRect.get(); f && f->transform().parent())
        track = &f->transform().parent()->gameObject();
    RectTransform::Layout l = RectTransform::LayoutOf(*track);
    const Affine2D& m = l.toScreen;
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-9f) return;
    Vector2 local = m.Inverse().Apply(screen - grip_);
    int ax = axis();
    float length = along(l.rect.size(), ax);
    if (length <= 0) return;
    float t = Mathf::Clamp01((along(local, ax) - along(l.rect.min(), ax)) / length);
    SetNormalizedValue(reversed() ? 1 - t : t);
}

}  // namespace engine
