/*
 * Turns a UI object's anchors, pivot and size into a rectangle and a map to screen pixels.
 * LayoutOf climbs to the root of the hierarchy and builds each layout from the parent's on the way
 * back, storing nothing, so a query always sees the current Transforms. The screen queries start
 * from such a layout: they map points of the rect out to pixels, or bring a screen point back
 * through the inverse map.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

TV_REGISTER(RectTransform)

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

Vector2 RectTransform::anchoredPosition() const { return transform().localPosition().xy(); }

void RectTransform::SetAnchoredPosition(Vector2 p) {
    Vector3 lp = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, lp.z});
}

namespace {

// Only the z angle and the x, y scale take part. The position is passed in because a
// RectTransform's local position is an offset from its anchor point.
Affine2D localTRS(const Transform& t, Vector2 position) {
    Vector3 s = t.localScale();
    return Affine2D::TRS(position, t.localEulerZ(), {s.x, s.y});
}

}  // namespace

RectTransform::Layout RectTransform::LayoutOf(const GameObject& object) {
    const Transform& t = object.transform();
    Layout parent;
    bool underRootCanvas = false;
    if (Transform* p = t.parent()) {
        parent = LayoutOf(p->gameObject());
        underRootCanvas = parent.outermostCanvas;
    } else {
        parent.rect = parent.inner = {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    }

    // The outermost canvas is the screen; a canvas inside another lays out as
    // an ordinary element of it.
    if (!parent.canvas)
        if (auto canvas = object.GetComponent<Canvas>()) {
            // The canvas's own Transform and those above it are left out here: children start from
            // the scale factor alone.
            float s = canvas->scaleFactor();
            Rect area = canvas->rect();
            return {Affine2D{s, 0, 0, s, 0, 0}, area, area, canvas.get(), true};
        }

    Layout out;
    out.canvas = parent.canvas;
    auto nested = object.GetComponent<Canvas>();
    if (nested) out.canvas = nested.get();
    auto rt = object.GetComponent<RectTransform>();
    if (!rt) {
        out.toScreen = parent.toScreen * localTRS(t, t.localPosition().xy());
        out.rect = out.inner = parent.inner;
        // It lends its children the canvas as it is: a pop-up's group holding
        // a stretched dimmer dims the whole screen as a dimmer right under
        // the canvas does.
        out.outermostCanvas = parent.outermostCanvas && !nested;
        return out;
    }
    // The rect is relative to the pivot, and anchorPoint says where that pivot sits in P. With P
    // 800 wide from 0, anchors 0 and 1, pivot 0.5 and sizeDelta -20, the width is 780, x runs from
    // -390 to 390 and the anchor point is 400.
    auto place = [&](const Rect& P, Vector2& anchorPoint) {
        Vector2 lo = P.PointAt(rt->anchorMin);
        Vector2 hi = P.PointAt(rt->anchorMax);
        Vector2 size = hi - lo + rt->sizeDelta;
        anchorPoint = {lo.x + (hi.x - lo.x) * rt->pivot.x, lo.y + (hi.y - lo.y) * rt->pivot.y};
        return Rect{-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    };
    Vector2 anchorPoint;
    out.rect = place(parent.inner, anchorPoint);
    out.inner = out.rect;
    const bool stretchesOverAll = rt->anchorMin.x <= 0 && rt->anchorMin.y <= 0 && rt->anchorMax.x >= 1 && rt->anchorMax.y >= 1;
    if (underRootCanvas && stretchesOverAll) {
        // Covers the whole screen; what it holds stays in the canvas's area.
        Vector2 inArea = anchorPoint;
        out.rect = place(parent.canvas->screenRect(), anchorPoint);
        // Placing against the screen moved the local origin, so inner is shifted back to stay put
        // on the canvas. With an area of y 60 to 560 on a 600 high screen and pivot 0.5, the
        // origin drops from 310 to 300; inner's bottom goes from -250 to -240, still 60.
        Vector2 shift = inArea - anchorPoint;
        out.inner = {out.inner.x + shift.x, out.inner.y + shift.y, out.inner.width, out.inner.height};
    }
    out.toScreen = parent.toScreen * localTRS(t, anchorPoint + t.localPosition().xy());
    return out;
}

Rect RectTransform::ScreenBox(const Layout& layout) {
    const Rect& r = layout.rect;
    Vector2 corners[4] = {layout.toScreen.Apply(r.min()), layout.toScreen.Apply({r.xMax(), r.yMin()}),
                          layout.toScreen.Apply(r.max()), layout.toScreen.Apply({r.xMin(), r.yMax()})};
    Vector2 mn = corners[0], mx = corners[0];
    for (const Vector2& c : corners) {
        mn = {std::min(mn.x, c.x), std::min(mn.y, c.y)};
        mx = {std::max(mx.x, c.x), std::max(mx.y, c.y)};
    }
    return Rect::MinMax(mn, mx);
}

bool RectTransform::LayoutContains(const Layout& layout, Vector2 screen) {
    const Affine2D& m = layout.toScreen;
    // A determinant near zero means the rect is flattened on some axis and the map has no usable
    // inverse.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-9f) return false;
    return layout.rect.Contains(m.Inverse().Apply(screen));
}

Rect RectTransform::ScreenRect() const { return ScreenBox(layout()); }

Vector2 RectTransform::ScreenCenter() const {
    Layout l = layout();
    return l.toScreen.Apply(l.rect.center());
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const { return LayoutContains(layout(), screen); }

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
    const Affine2D m = layout().toScreen;
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-9f) return false;
    local = m.Inverse().Apply(screen);
    return true;
}

}  // namespace engine
