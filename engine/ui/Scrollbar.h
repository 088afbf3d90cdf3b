#pragma once
// A handle sliding in its parent rect (the sliding area): value 0..1 is where
// the handle is, size 0..1 how much of the area it covers. Dragging moves
// the handle with the pointer; a press off the handle jumps it there. A
// ScrollRect linked to it scrolls its content to follow.
#include "engine/ui/ValueSelectable.h"

namespace engine {

TV_ENUM(ScrollbarDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Scrollbar : public ValueSelectable {
    TV_CLASS(Scrollbar, ValueSelectable)

    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    int numberOfSteps = 0;  // 0 or 1: continuous; else the value snaps to that many positions

    float size() const { return Mathf::Clamp01(size_); }
    void SetSize(float s);
    // Within 0..1, and on a step.
    float Constrain(float v) const override;

    void UpdateVisuals() override;

    static void Reflect(TypeBuilder<Scrollbar>& t);

protected:
    void dragTo(Vector2 screen) override;

private:
    float size_ = 0.2f;
};

}  // namespace engine
