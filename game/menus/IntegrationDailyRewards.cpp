#include "game/menus/IntegrationDailyRewards.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DailyRewardCalendar.h"
#include "engine/services/Services.h"

namespace game {

TV_REGISTER(IntegrationDailyRewards)

void IntegrationDailyRewards::Reflect(engine::TypeBuilder<IntegrationDailyRewards>& t) {
    t.Handler("OnClaimPrizeDailyRewards", &IntegrationDailyRewards::OnClaimPrizeDailyRewards);
}

void IntegrationDailyRewards::OnEnable() {
    if (subscription_) return;
    engine::Ref<IntegrationDailyRewards> self(this);
    subscription_ = engine::Services::dailyRewards().Subscribe([self](int day) {
        if (self) self->OnClaimPrizeDailyRewards(day);
    });
}

void IntegrationDailyRewards::OnDisable() {
    if (!subscription_) return;
    engine::Services::dailyRewards().Unsubscribe(subscription_);
    subscription_ = 0;
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
    engine::Prize prize = engine::Services::dailyRewards().GetPrize(day);
    engine::Log::Info(prize.unit);
    engine::Log::Info(std::to_string(prize.reward));
    int total = engine::PlayerPrefs::GetInt(kTotalKey, 0) + prize.reward;
    engine::PlayerPrefs::SetInt(kTotalKey, total);
    engine::PlayerPrefs::Save();
}

}  // namespace game
