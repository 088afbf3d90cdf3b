#include "game/menus/RewardDailyMine.h"

#include "engine/core/Log.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/menus/Wallet.h"

namespace game {

TV_REGISTER(RewardDailyMine)

void RewardDailyMine::OnClaimPrizeDailyRewards(int day) {
    engine::Prize prize = RecordPrize(day);
    engine::Log::Info(std::to_string(prize.reward));
    // The calendar's claim is one store batch: the claimed day, the running
    // total and these coins are stored together, before any animation.
    if (CoinCollectionSystem::instance) {
        CoinCollectionSystem::instance->ShowOnDisplay(prize.reward, true);
    } else {
        Wallet::Award(prize.reward);
        engine::Log::Warning("no coin counter in this scene to show the daily prize");
    }
}

}  // namespace game
