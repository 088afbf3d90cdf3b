#pragma once
// A value between minValue and maxValue, set by dragging along the track.
// The fill rect's anchors (or a filled image's fill amount) and the handle's
// anchors follow the value. The track is the handle's parent rect (else the
// fill's parent, else the slider's own). A press on the handle keeps the
// grip where it took it; a press elsewhere on the track jumps there.
#include <functional>

#include "engine/core/HandlerBinding.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

TV_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Slider : public Selectable {
    TV_CLASS(Slider, Selectable)

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    // Called with the new value (as a float argument) when it changes; a
    // binding with an argument of its own passes that instead.
    HandlerBinding onValueChanged;

    // Clamped to [min, max] and rounded when whole, whatever was stored.
    float value() const { return Constrain(value_); }
    void SetValue(float v);                // notifies when the value changes
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    float Constrain(float v) const;

    void AddListener(std::function<void(float)> fn) { listeners_.Add(std::move(fn)); }
    void RemoveAllListeners() { listeners_.Clear(); }

    // Moves the fill and the handle to the value (also done every LateUpdate).
    void UpdateVisuals();

    void OnEnable() override { UpdateVisuals(); }
    void LateUpdate() override { UpdateVisuals(); }
    void OnPointerDown(Vector2 screen) override;
    void OnDrag(Vector2 screen) override;
    void OnPointerUp(Vector2 screen, bool over) override;
    void OnPointerCancel() override { dragging_ = false; }

    static void Reflect(TypeBuilder<Slider>& t);

private:
    void set(float v, bool notify);
    void dragTo(Vector2 screen);
    int axis() const;
    bool reversed() const;

    float value_ = 0;
    Listeners<float> listeners_;
    bool dragging_ = false;
    Vector2 grip_;  // pointer minus handle centre at the press, screen pixels
};

}  // namespace engine
