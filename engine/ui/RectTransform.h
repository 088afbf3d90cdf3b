#pragma once
// The rectangle of a UI object, laid out against its parent's rect.
//
// Anchors are fractions of the parent's rect; the object's size is the span
// between its anchors plus sizeDelta, and its pivot sits at the anchor point
// picked by the pivot, moved by the anchored position. The anchored position
// *is* the Transform's local position (x, y in canvas units), and the
// Transform's rotation and scale turn and scale the rect about its pivot, so
// tweens of the Transform move UI like anything else.
//
// An object under a canvas without a RectTransform lends its children its
// parent's rect, moved, turned and scaled by its own Transform; a UI
// component on such an object fills that rect.
//
// Screen points here are Input's: pixels, origin bottom-left, y up.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
    TV_CLASS(RectTransform, Component)

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);  // keeps the local z

    // Where a UI object sits: the map from its local space (canvas units,
    // origin at its pivot; a canvas's origin is the screen's bottom-left) to
    // screen pixels, its rect in that space, and the canvas it is under
    // (nullptr for an object outside every canvas, laid out against the screen
    // at one pixel per unit).
    struct Layout {
        Affine2D toScreen;
        Rect rect;
        Rect inner;  // what its children lay out against: the rect, except for a screen-covering rect (Canvas.h)
        Canvas* canvas = nullptr;
        bool outermostCanvas = false;  // the outermost canvas's object, or one with no rect between it and that canvas
    };
    static Layout LayoutOf(const GameObject& object);
    Layout layout() const { return LayoutOf(gameObject()); }

    // The rect in local canvas units, relative to the pivot.
    Rect rect() const { return layout().rect; }
    // The screen-axis box around the rect on screen (parents, canvas scale,
    // rotation and scale applied).
    Rect ScreenRect() const;
    Vector2 ScreenCenter() const;
    // The same point as ScreenCenter(), named for callers that feed it to Input.
    Vector2 ScreenCenterBottomLeft() const { return ScreenCenter(); }
    // Exact test against the turned rect; a rect scaled to nothing contains nothing.
    bool ContainsScreenPoint(Vector2 screen) const;
    // Screen pixels → this object's local space; false when it is scaled to nothing.
    bool ScreenToLocal(Vector2 screen, Vector2& local) const;

    static bool LayoutContains(const Layout& layout, Vector2 screen);
    static Rect ScreenBox(const Layout& layout);

    static void Reflect(TypeBuilder<RectTransform>& t);
};

}  // namespace engine
