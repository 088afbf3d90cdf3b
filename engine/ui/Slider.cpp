/*
 * Maps a value in a configurable range to a 0..1 fraction that positions the fill and the handle,
 * and maps a pointer position on the track back to a value. Drags go through SetNormalizedValue to
 * SetValue, so clamping, rounding and notification happen in one place.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace engine {

TV_REGISTER(Slider)

void Slider::Reflect(TypeBuilder<Slider>& t) {
    // handleRect, value and onValueChanged are ValueSelectable's.
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("fillRect", &Slider::fillRect)
        .Field("direction", &Slider::direction);
}

float Slider::Constrain(float v) const {
    // Sorted because minValue may be above maxValue; the clamp needs its bounds in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below. A descending one works: from 10 to 0, value 7.5
    // gives -2.5 / -10 = 0.25.
    if (Mathf::Approximately(minValue, maxValue)) return 0;
    return Mathf::Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t))); }

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int ax = AxisOf(direction);
    bool rev = Reverses(direction);
    // The fill grows from the end where the value starts: at t = 0.25 it covers 0 to 0.25, or 0.75
    // to 1 when reversed.
    float lo = rev ? 1 - t : 0, hi = rev ? 1 : t;
    if (RectTransform* fill = fillRect.get()) {
        auto img = fill->GetComponent<Image>();
        // A filled image shows the fraction by its fill amount, so its anchors are left alone.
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
        // Both anchors meet at one point on the axis, so the handle's length there comes from its
        // sizeDelta alone.
        float at = rev ? 1 - t : t;
        along(handle->anchorMin, ax) = at;
        along(handle->anchorMax, ax) = at;
    }
}

void Slider::dragTo(Vector2 screen) {
    const GameObject* track = &gameObject();
    if (RectTransform* h = handleRect.get(); h && h->transform().parent())
        track = &h->transform().parent()->gameObject();
    else if (RectTransform* f = fillRect.get(); f && f->transform().parent())
        track = &f->transform().parent()->gameObject();
    RectTransform::Layout l = RectTransform::LayoutOf(*track);
    Vector2 local;
    if (!gripPointIn(l, screen, local)) return;
    int ax = AxisOf(direction);
    bool rev = Reverses(direction);
    float length = along(l.rect.size(), ax);
    if (length <= 0) return;
    float t = Mathf::Clamp01((along(local, ax) - along(l.rect.min(), ax)) / length);
    SetNormalizedValue(rev ? 1 - t : t);
}

}  // namespace engine
