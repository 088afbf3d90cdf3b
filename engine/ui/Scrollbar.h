#pragma once
// A handle sliding in its parent rect (the sliding area): value 0..1 is where
// the handle is, size 0..1 how much of the area it covers. Dragging moves
// the handle with the pointer; a press off the handle jumps it there. A
// ScrollRect linked to it scrolls its content to follow.
#include <functional>

#include "engine/core/HandlerBinding.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

TV_ENUM(ScrollbarDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Scrollbar : public Selectable {
    TV_CLASS(Scrollbar, Selectable)

    Ref<RectTransform> handleRect;
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    int numberOfSteps = 0;  // 0 or 1: continuous; else the value snaps to that many positions
    // Called with the new value (as a float argument) when it changes; a
    // binding with an argument of its own passes that instead.
    HandlerBinding onValueChanged;

    // Within 0..1 (and on a step), whatever was stored.
    float value() const { return Constrain(value_); }
    void SetValue(float v);  // notifies when the value changes
    void SetValueWithoutNotify(float v);
    float size() const { return Mathf::Clamp01(size_); }
    void SetSize(float s);
    float Constrain(float v) const;

    void AddListener(std::function<void(float)> fn) { listeners_.Add(std::move(fn)); }
    void RemoveAllListeners() { listeners_.Clear(); }

    void UpdateVisuals();

    void OnEnable() override { UpdateVisuals(); }
    void LateUpdate() override { UpdateVisuals(); }
    void OnPointerDown(Vector2 screen) override;
    void OnDrag(Vector2 screen) override;
    void OnPointerUp(Vector2 screen, bool over) override;
    void OnPointerCancel() override { dragging_ = false; }

    static void Reflect(TypeBuilder<Scrollbar>& t);

private:
    void set(float v, bool notify);
    void dragTo(Vector2 screen);
    int axis() const;
    bool reversed() const;

    float value_ = 0;
    float size_ = 0.2f;
    Listeners<float> listeners_;
    bool dragging_ = false;
    Vector2 grip_;
};

}  // namespace engine
