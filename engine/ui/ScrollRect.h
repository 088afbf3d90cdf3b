#pragma once
// Scrolls a content rect inside a viewport with a drag, never past the
// content's ends (content no bigger than the viewport does not move on that
// axis). Linked scrollbars follow the content; a scrollbar whose value is
// changed (dragged, or set by code) moves the content to match, on the next
// LateUpdate. Normalised positions: 0 shows the left / bottom end, 1 the
// right / top end.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Scrollbar;

class ScrollRect : public Selectable {
    TV_CLASS(ScrollRect, Selectable)

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: the scroll rect's own rect
    bool horizontal = true;
    bool vertical = true;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;

    float horizontalNormalizedPosition() const { return normalized(0); }
    float verticalNormalizedPosition() const { return normalized(1); }
    void SetHorizontalNormalizedPosition(float v) { setNormalized(0, v); }
    void SetVerticalNormalizedPosition(float v) { setNormalized(1, v); }

    void OnEnable() override;
    void LateUpdate() override;
    void OnPointerDown(Vector2 screen) override;
    void OnDrag(Vector2 screen) override;
    void OnPointerUp(Vector2 screen, bool over) override;
    void OnPointerCancel() override { dragging_ = false; }

    static void Reflect(TypeBuilder<ScrollRect>& t);

private:
    bool boxes(Rect& view, Rect& box) const;
    float normalized(int axis) const;
    void setNormalized(int axis, float v);
    void moveContent(Vector2 screenDelta);
    void syncBar(Scrollbar* bar, int axis, float& last, bool fromContent);

    bool dragging_ = false;
    Vector2 last_;
    float lastH_ = -1, lastV_ = -1;  // scrollbar values as last synced
};

}  // namespace engine
