#pragma once
// A second listener of the calendar's claims: keeps the running total under
// "MY_REWARD_KEY" only, no coins.
#include "engine/core/Behaviour.h"

namespace game {

class IntegrationDailyRewards : public engine::Behaviour {
    TV_CLASS(IntegrationDailyRewards, engine::Behaviour)

    static constexpr const char* kTotalKey = "MY_REWARD_KEY";

    void OnEnable() override;
    void OnDisable() override;

    void OnClaimPrizeDailyRewards(int day);

    static void Reflect(engine::TypeBuilder<IntegrationDailyRewards>& t);

private:
    int subscription_ = 0;
};

}  // namespace game
