/*
 * Registers the type and empties its indicator list on a run-state reset.
 */
#include "game/farm/UpDownBarens.h"

#include "engine/core/RunState.h"

namespace game {

TV_REGISTER(UpDownBarens)
TV_RUN_STATE(UpDownBarens::ResetStatics)

void UpDownBarens::ResetStatics() { indicator.clear(); }

}  // namespace game
