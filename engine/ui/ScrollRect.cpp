/*
 * Slides content behind a viewport by comparing their screen boxes and shifting the content's
 * anchored position. Drags, scrollbar changes and the position setters all end in moveContent; the
 * scroll position itself is not stored but measured from the layout when needed. LateUpdate then
 * reconciles the linked scrollbars: during a drag the content leads, otherwise a bar whose value
 * differs from the last synced one moves the content.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

TV_REGISTER(ScrollRect)

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
    t.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
        .Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
}

namespace {
float along(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

// The viewport's and the content's boxes on screen; false without content.
bool ScrollRect::boxes(Rect& view, Rect& box) const {
    RectTransform* c = content.get();
    if (!c) return false;
    RectTransform* v = viewport.get();
    view = RectTransform::ScreenBox(RectTransform::LayoutOf(v ? v->gameObject() : gameObject()));
    box = c->ScreenRect();
    return true;
}

// Share of the hidden length lying before the viewport's start. With a viewport at 0..100 and
// content at -50..250, 200 is hidden and 50 of it lies before, giving 0.25. The result is not
// clamped, because OnDrag detects overshoot by values outside 0..1.
float ScrollRect::normalized(int axis) const {
    Rect view, box;
    if (!boxes(view, box)) return 0;
    float hidden = along(box.size(), axis) - along(view.size(), axis);
    if (hidden <= 0) return 0;
    return (along(view.min(), axis) - along(box.min(), axis)) / hidden;
}

void ScrollRect::setNormalized(int axis, float v) {
    Rect view, box;
    if (!boxes(view, box)) return;
    float hidden = along(box.size(), axis) - along(view.size(), axis);
    if (hidden <= 0) return;
    // Inverse of normalized(): with 200 hidden and the viewport starting at 0, v = 0.25 puts the
    // content's start at -50.
    float target = along(view.min(), axis) - hidden * Mathf::Clamp01(v);
    float delta = target - along(box.min(), axis);
    moveContent(axis == 0 ? Vector2{delta, 0} : Vector2{0, delta});
}

void ScrollRect::moveContent(Vector2 screenDelta) {
    RectTransform* c = content.get();
    if (!c) return;
    Affine2D m;
    // The anchored position is measured in the parent's space, so the screen delta is converted
    // through the parent's layout, not the content's own.
    if (Transform* p = c->transform().parent()) m = RectTransform::LayoutOf(p->gameObject()).toScreen;
    // A near-zero determinant means the parent is scaled flat and the map has no inverse, so the
    // content stays put.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-9f) return;
    Vector2 local = m.Inverse().ApplyVector(screenDelta);
    c->SetAnchoredPosition(c->anchoredPosition() + local);
}

void ScrollRect::syncBar(Scrollbar* bar, int axis, float& last, bool fromContent) {
    if (!bar) return;
    Rect view, box;
    if (!boxes(view, box)) return;
    // Until the first sync (last < 0) the content leads, as the scene placed it.
    if (!fromContent && last >= 0 && bar->value() != last)
        setNormalized(axis, bar->value());
    else
        bar->SetValueWithoutNotify(normalized(axis));
    float span = along(box.size(), axis);
    bar->SetSize(span > 0 ? along(view.size(), axis) / span : 1);
    // Read back from the bar, not taken from normalized(): a stepped bar snaps its value, and the
    // difference would pass for a bar move on the next sync.
    last = bar->value();
}

void ScrollRect::OnEnable() {
    syncBar(horizontalScrollbar.get(), 0, lastH_, true);
    syncBar(verticalScrollbar.get(), 1, lastV_, true);
}

void ScrollRect::LateUpdate() {
    syncBar(horizontalScrollbar.get(), 0, lastH_, dragging_);
    syncBar(verticalScrollbar.get(), 1, lastV_, dragging_);
}

void ScrollRect::OnPointerDown(Vector2 screen) {
    if (!IsInteractable()) return;
    dragging_ = true;
    last_ = screen;
}

void ScrollRect::OnDrag(Vector2 screen) {
    if (!dragging_ || !IsInteractable()) return;
    Vector2 d = screen - last_;
    last_ = screen;
    Rect view, box;
    if (!boxes(view, box)) return;
    for (int axis = 0; axis < 2; ++axis) {
        bool on = axis == 0 ? horizontal : vertical;
        if (!on || along(box.size(), axis) <= along(view.size(), axis)) (axis == 0 ? d.x : d.y) = 0;
    }
    moveContent(d);
    for (int axis = 0; axis < 2; ++axis) {
        float n = normalized(axis);
        // An overshoot such as 1.2 is clamped to 1 in setNormalized, which pulls the content's end
        // back to the viewport's edge.
        if (n < 0 || n > 1) setNormalized(axis, n);
    }
}

void ScrollRect::OnPointerUp(Vector2, bool) { dragging_ = false; }

}  // namespace engine
