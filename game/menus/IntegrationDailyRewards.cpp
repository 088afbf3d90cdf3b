/*
 * Registers the type; its whole behaviour comes from DailyPrizeListener.
 */
#include "game/menus/IntegrationDailyRewards.h"

namespace game {

TV_REGISTER(IntegrationDailyRewards)

}  // namespace game
