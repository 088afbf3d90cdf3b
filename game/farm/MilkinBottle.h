#pragma once
// A filling tap over one bottle: a tap opens it, the milk stream runs down,
// then the bottle fills. When the third bottle is full the row of bottles
// moves on to the capper and the camera follows.
#include "game/farm/FillingTap.h"

namespace game {

class MilkinBottle : public FillingTap {
    TV_CLASS(MilkinBottle, FillingTap)

    static constexpr float kMilkWidth = 0.98f, kMilkFull = 1.96f;

    // Bottles filled in the current row (shared by the row's taps; each visit
    // starts it from 0).
    static inline int counter = 0;

    static void ResetStatics();

protected:
    int& filledInRow() override { return counter; }
    engine::Vector2 fullLevel() const override { return {kMilkWidth, kMilkFull}; }
};

}  // namespace game
