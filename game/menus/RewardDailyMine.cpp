#include "game/menus/RewardDailyMine.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DailyRewardCalendar.h"
#include "engine/services/Services.h"
#include "game/menus/CoinCollectionSystem.h"

namespace game {

TV_REGISTER(RewardDailyMine)

void RewardDailyMine::Reflect(engine::TypeBuilder<RewardDailyMine>& t) {
    t.Handler("OnClaimPrizeDailyRewards", &RewardDailyMine::OnClaimPrizeDailyRewards);
}

void RewardDailyMine::OnEnable() {
    if (subscription_) return;
    engine::Ref<RewardDailyMine> self(this);
    // The calendar outlives the scene: a handler whose object is gone is skipped.
    subscription_ = engine::Services::dailyRewards().Subscribe([self](int day) {
        if (self) self->OnClaimPrizeDailyRewards(day);
    });
}

void RewardDailyMine::OnDisable() {
    if (!subscription_) return;
    engine::Services::dailyRewards().Unsubscribe(subscription_);
    subscription_ = 0;
}

void RewardDailyMine::OnClaimPrizeDailyRewards(int day) {
    engine::Prize prize = engine::Services::dailyRewards().GetPrize(day);
    engine::Log::Info(prize.unit);
    engine::Log::Info(std::to_string(prize.reward));
    int total = engine::PlayerPrefs::GetInt(kTotalKey, 0) + prize.reward;
    engine::PlayerPrefs::SetInt(kTotalKey, total);
    engine::PlayerPrefs::Save();
    engine::Log::Info(std::to_string(prize.reward));
    if (CoinCollectionSystem::instance)
        CoinCollectionSystem::instance->ShowOnDisplay(prize.reward, true);
    else
        engine::Log::Error("no coin wallet in this scene for the daily prize");
}

}  // namespace game
