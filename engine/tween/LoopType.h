#pragma once
#include "engine/core/TypeInfo.h"

namespace engine {

// How a looping tween starts its next loop: again from its start values, or
// back along the same eased curve (every other loop runs backwards).
TV_ENUM(LoopType, Restart, Yoyo)

}  // namespace engine
