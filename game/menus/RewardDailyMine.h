#pragma once
// Turns a claimed calendar prize into coins: keeps the running total under
// "MY_REWARD_KEY" and hands the amount to the wallet. Listens only while
// enabled.
#include "game/menus/DailyPrizeListener.h"

namespace game {

class RewardDailyMine : public DailyPrizeListener {
    TV_CLASS(RewardDailyMine, DailyPrizeListener)

    void OnClaimPrizeDailyRewards(int day) override;
};

}  // namespace game
