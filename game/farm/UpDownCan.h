#pragma once
// On a draggable milk can of the farm's loading: keeps the list of cans still
// to be placed (their hint pulse stops while one is held), and makes the
// target slot glow while this can is held.
#include "game/farm/CanHoldHint.h"

namespace game {

class UpDownCan : public CanHoldHint {
    TV_CLASS(UpDownCan, CanHoldHint)
public:
    // The cans that still pulse as hints; a placed can leaves it.
    static inline engine::List<engine::Ref<engine::GameObject>> indicator;

    static void ResetStatics();

protected:
    engine::List<engine::Ref<engine::GameObject>>& hints() override { return indicator; }
};

}  // namespace game
