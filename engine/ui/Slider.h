#pragma once
// A value between minValue and maxValue, set by dragging along the track.
// The fill rect's anchors (or a filled image's fill amount) and the handle's
// anchors follow the value. The track is the handle's parent rect (else the
// fill's parent, else the slider's own). A press on the handle keeps the
// grip where it took it; a press elsewhere on the track jumps there.
#include "engine/ui/RectTransform.h"
#include "engine/ui/ValueSelectable.h"

namespace engine {

TV_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Slider : public ValueSelectable {
    TV_CLASS(Slider, ValueSelectable)

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    SliderDirection direction = SliderDirection::LeftToRight;

    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // Clamped to [min, max] and rounded when whole.
    float Constrain(float v) const override;

    // Moves the fill and the handle to the value (also done every LateUpdate).
    void UpdateVisuals() override;

    static void Reflect(TypeBuilder<Slider>& t);

protected:
    void dragTo(Vector2 screen) override;
};

}  // namespace engine
