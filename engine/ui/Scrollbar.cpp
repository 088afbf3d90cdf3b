/*
 * Converts between a 0..1 value and the anchors of a handle that covers a share of its parent.
 * Dragging runs the conversion backwards, from pointer to value, and SetValue then places the
 * handle through UpdateVisuals.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

TV_REGISTER(Scrollbar)

void Scrollbar::Reflect(TypeBuilder<Scrollbar>& t) {
    // handleRect, value and onValueChanged are ValueSelectable's.
    t.Field("direction", &Scrollbar::direction)
        .Field("size", &Scrollbar::size_)
        .Field("numberOfSteps", &Scrollbar::numberOfSteps);
}

float Scrollbar::Constrain(float v) const {
    v = Mathf::Clamp01(v);
    // N steps leave N - 1 gaps: with 5 steps, 0.3 becomes round(1.2) / 4 = 0.25.
    if (numberOfSteps > 1) v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    return v;
}

void Scrollbar::SetSize(float s) {
    size_ = Mathf::Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.get();
    if (!handle) return;
    float s = size();
    // The value spans only the room the handle leaves free. Size 0.2 and value 0.25 give anchors
    // 0.2 to 0.4, or 0.6 to 0.8 when reversed.
    float start = value() * (1 - s);
    int ax = AxisOf(direction);
    bool rev = Reverses(direction);
    handle->anchorMin = {0, 0};
    handle->anchorMax = {1, 1};
    along(handle->anchorMin, ax) = rev ? 1 - start - s : start;
    along(handle->anchorMax, ax) = rev ? 1 - start : start + s;
}

void Scrollbar::dragTo(Vector2 screen) {
    RectTransform* handle = handleRect.get();
    if (!handle || !handle->transform().parent()) return;
    RectTransform::Layout area = RectTransform::LayoutOf(handle->transform().parent()->gameObject());
    Vector2 local;
    if (!gripPointIn(area, screen, local)) return;
    int ax = AxisOf(direction);
    bool rev = Reverses(direction);
    float length = along(area.rect.size(), ax);
    float travel = length * (1 - size());
    // A handle filling the whole area has nowhere to go, and the division below would be by zero.
    if (travel <= 0) return;
    // Where the handle's centre should be, then its leading edge, along the area.
    float centre = along(local, ax) - along(area.rect.min(), ax);
    float t = Mathf::Clamp01((centre - length * size() * 0.5f) / travel);
    SetValue(rev ? 1 - t : t);
}

}  // namespace engine
