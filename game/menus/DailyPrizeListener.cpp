/*
 * Ties a scene object to the calendar service: OnEnable subscribes, a claim reaches the virtual
 * handler, and RecordPrize adds the reward to a stored total. subscription_ holds the id between
 * OnEnable and OnDisable, with 0 meaning none.
 */
#include "game/menus/DailyPrizeListener.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DailyRewardCalendar.h"
#include "engine/services/Services.h"

namespace game {

TV_REGISTER(DailyPrizeListener)

void DailyPrizeListener::Reflect(engine::TypeBuilder<DailyPrizeListener>& t) {
    t.Handler("OnClaimPrizeDailyRewards", &DailyPrizeListener::OnClaimPrizeDailyRewards);
}

void DailyPrizeListener::OnEnable() {
    // A second subscription would add each prize to the total twice.
    if (subscription_) return;
    engine::Ref<DailyPrizeListener> self(this);
    // The calendar outlives the scene: a handler whose object is gone is skipped.
    subscription_ = engine::Services::dailyRewards().Subscribe([self](int day) {
        if (self) self->OnClaimPrizeDailyRewards(day);
    });
}

void DailyPrizeListener::OnDisable() {
    if (!subscription_) return;
    engine::Services::dailyRewards().Unsubscribe(subscription_);
    // Back to 0, or the next OnEnable would return early and claims would go unheard.
    subscription_ = 0;
}

void DailyPrizeListener::OnClaimPrizeDailyRewards(int day) { RecordPrize(day); }

engine::Prize DailyPrizeListener::RecordPrize(int day) {
    engine::Prize prize = engine::Services::dailyRewards().GetPrize(day);
    engine::Log::Info(prize.unit);
    engine::Log::Info(std::to_string(prize.reward));
    // A missing key counts as 0: a stored 120 and a reward of 50 give 170.
    int total = engine::PlayerPrefs::GetInt(kTotalKey, 0) + prize.reward;
    engine::PlayerPrefs::SetInt(kTotalKey, total);
    engine::PlayerPrefs::Save();
    return prize;
}

}  // namespace game
