#pragma once
#include "engine/core/TypeInfo.h"

namespace engine {

// How a rotation tween gets from its start angle to the target angle:
// Fast takes the shortest way round (350 → 10 turns +20 degrees);
// FastBeyond360 turns by the plain difference (0 → 360 is a full turn).
TV_ENUM(RotateMode, Fast, FastBeyond360)

}  // namespace engine
