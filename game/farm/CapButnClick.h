#pragma once
// The capper: each tap presses a cap onto the bottle under it and shifts the
// row on; after the third cap the camera moves on to the picture puzzle.
#include "game/farm/RowPress.h"

namespace game {

class CapButnClick : public RowPress {
    TV_CLASS(CapButnClick, RowPress)

    static constexpr engine::Vector3 kPressed{-0.01f, -0.16f, 0};
    static constexpr int kCapSortingOrder = 10;

protected:
    engine::Vector3 pressedAt() const override { return kPressed; }
    void close(int i) override;
};

}  // namespace game
