#pragma once
// A control that holds one float value and is set by dragging a handle:
// Slider and Scrollbar. The stored value may be anything scene data wrote;
// what is read is always Constrain(stored). A press on the handle keeps the
// grip where it took it (the handle does not jump to the pointer); a press
// elsewhere jumps there. Changes through SetValue call onValueChanged and
// the listeners; the visuals follow the value every LateUpdate.
#include <functional>

#include "engine/core/HandlerBinding.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ValueSelectable : public Selectable {
    TV_CLASS(ValueSelectable, Selectable)

    Ref<RectTransform> handleRect;
    // Called with the new value (as a float argument) when it changes; a
    // binding with an argument of its own passes that instead.
    HandlerBinding onValueChanged;

    // What was stored (by scene data, a copy or a setter), constrained.
    float value() const { return Constrain(value_); }
    void SetValue(float v);  // notifies when the value changes
    void SetValueWithoutNotify(float v);
    // The value this control can hold nearest to v.
    virtual float Constrain(float v) const = 0;

    void AddListener(std::function<void(float)> fn) { listeners_.Add(std::move(fn)); }
    void RemoveAllListeners() { listeners_.Clear(); }

    // Moves the handle (and whatever else shows the value) to the value.
    virtual void UpdateVisuals() = 0;

    void OnEnable() override { UpdateVisuals(); }
    void LateUpdate() override { UpdateVisuals(); }
    void OnPointerDown(Vector2 screen) override;
    void OnDrag(Vector2 screen) override;
    void OnPointerUp(Vector2 screen, bool over) override;
    void OnPointerCancel() override { dragging_ = false; }

    static void Reflect(TypeBuilder<ValueSelectable>& t);

protected:
    // Sets the value from where the pointer is, in screen pixels.
    virtual void dragTo(Vector2 screen) = 0;
    // The pointer at screen, less the grip, in the local space of layout;
    // false when that layout is squashed flat and has no inverse.
    bool gripPointIn(const RectTransform::Layout& layout, Vector2 screen, Vector2& local) const;

    // For a direction enum of LeftToRight, RightToLeft, BottomToTop and
    // TopToBottom: the axis it runs along (0: x, 1: y), and whether the value
    // grows against that axis. along() reads or writes that axis of a vector.
    template <class Direction>
    static int AxisOf(Direction d) {
        return d == Direction::BottomToTop || d == Direction::TopToBottom ? 1 : 0;
    }
    template <class Direction>
    static bool Reverses(Direction d) {
        return d == Direction::RightToLeft || d == Direction::TopToBottom;
    }
    static float& along(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
    static float along(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

private:
    void set(float v, bool notify);

    float value_ = 0;
    Listeners<float> listeners_;
    bool dragging_ = false;
    Vector2 grip_;  // pointer minus handle centre at the press, screen pixels
};

}  // namespace engine
