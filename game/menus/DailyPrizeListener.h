#pragma once
// What both listeners of the daily-reward calendar share: they are
// subscribed to its "prize claimed" event exactly while enabled, and each
// claim adds the prize to the running total under "MY_REWARD_KEY".
#include "engine/core/Behaviour.h"
#include "engine/services/Prize.h"

namespace game {

class DailyPrizeListener : public engine::Behaviour {
    TV_CLASS(DailyPrizeListener, engine::Behaviour)

    static constexpr const char* kTotalKey = "MY_REWARD_KEY";

    DailyPrizeListener() = default;
    // A copy has its own subscription (made when it is enabled).
    DailyPrizeListener(const DailyPrizeListener& o) : engine::Behaviour(o) {}

    void OnEnable() override;
    void OnDisable() override;

    // The claim handler: records the prize in the running total.
    virtual void OnClaimPrizeDailyRewards(int day);

    static void Reflect(engine::TypeBuilder<DailyPrizeListener>& t);

protected:
    // Looks the prize up, logs it, adds it to the stored total and saves at once.
    static engine::Prize RecordPrize(int day);

private:
    int subscription_ = 0;
};

}  // namespace game
