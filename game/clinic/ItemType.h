#pragma once
// Kinds of draggable items. A drop zone carries one of these and takes only
// items of its own kind; value n belongs to value n of ItemWorking.
#include "engine/core/TypeInfo.h"

namespace game {

TV_ENUM(ItemType, notDefine, items, buds, bandage, drip, bandageHippo, scanner, bones, dressing, teeth, puzzleTeeth)

}  // namespace game
