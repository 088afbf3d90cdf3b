/*
 * Records the claimed day's prize through RecordPrize, then passes its reward to the wallet as a
 * gain; with no wallet present the record stands and an error is logged.
 */
#include "game/menus/RewardDailyMine.h"

#include "engine/core/Log.h"
#include "game/menus/CoinCollectionSystem.h"

namespace game {

TV_REGISTER(RewardDailyMine)

void RewardDailyMine::OnClaimPrizeDailyRewards(int day) {
    engine::Prize prize = RecordPrize(day);
    engine::Log::Info(std::to_string(prize.reward));
    if (CoinCollectionSystem::instance)
        CoinCollectionSystem::instance->ShowOnDisplay(prize.reward, true);
    else
        engine::Log::Error("no coin wallet in this scene for the daily prize");
}

}  // namespace game
