/*
 * Registers the bottle tap and zeroes the shared row count when ResetStatics runs.
 */
#include "game/farm/MilkinBottle.h"

#include "engine/core/RunState.h"
#include "engine/core/Statics.h"

namespace game {

TV_REGISTER(MilkinBottle)
TV_RUN_STATE(MilkinBottle::ResetStatics)
TV_STATIC(MilkinBottle, counter)

void MilkinBottle::ResetStatics() { counter = 0; }

}  // namespace game
