#pragma once
// A second listener of the calendar's claims: keeps the running total under
// "MY_REWARD_KEY" only, no coins.
#include "game/menus/DailyPrizeListener.h"

namespace game {

class IntegrationDailyRewards : public DailyPrizeListener {
    TV_CLASS(IntegrationDailyRewards, DailyPrizeListener)
};

}  // namespace game
