#pragma once
// The lid press: each tap closes the cream box under it and shifts the
// row on; after the third lid the camera moves on to the picture puzzle.
#include "game/farm/RowPress.h"

namespace game {

class BoxBtnClick : public RowPress {
    TV_CLASS(BoxBtnClick, RowPress)

    static constexpr engine::Vector3 kPressed{-0.06f, -1.57f, 0};

protected:
    engine::Vector3 pressedAt() const override { return kPressed; }
    void close(int i) override;
};

}  // namespace game
