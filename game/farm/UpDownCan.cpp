/*
 * Registers the type and empties its can list on reset.
 */
#include "game/farm/UpDownCan.h"

#include "engine/core/RunState.h"

namespace game {

TV_REGISTER(UpDownCan)
TV_RUN_STATE(UpDownCan::ResetStatics)

void UpDownCan::ResetStatics() { indicator.clear(); }

}  // namespace game
