#pragma once
// Kinds of collider a draggable item is meant to work on; value n belongs to
// value n of ItemType (teethCOll is spelled with a capital O).
#include "engine/core/TypeInfo.h"

namespace game {

TV_ENUM(ItemWorking, notDefine, itemsColl, budsColl, bandageColl, dripColl, bandageHippoColl, scannerColl, bonesColl,
        dressingColl, teethCOll, puzzleTeethColl)

}  // namespace game
