#pragma once
// A cream tap over one box: a tap opens it, the cream stream runs down,
// then the box fills. When the third box is full the row of boxes
// moves on to the lid press and the camera follows.
#include "game/farm/FillingTap.h"

namespace game {

class CreamInBox : public FillingTap {
    TV_CLASS(CreamInBox, FillingTap)

    static constexpr float kMilkWidth = 1.36f, kMilkFull = 1.21f;

    // Boxes filled in the current row (shared by the row's taps; each visit
    // starts it from 0).
    static inline int counter = 0;

    static void ResetStatics();

protected:
    int& filledInRow() override { return counter; }
    engine::Vector2 fullLevel() const override { return {kMilkWidth, kMilkFull}; }
    void streamDone() override;
};

}  // namespace game
