#pragma once
// Turns a claimed calendar prize into coins: keeps the running total under
// "MY_REWARD_KEY" and hands the amount to the wallet. Listens only while
// enabled.
#include "engine/core/Behaviour.h"

namespace game {

class RewardDailyMine : public engine::Behaviour {
    TV_CLASS(RewardDailyMine, engine::Behaviour)

    static constexpr const char* kTotalKey = "MY_REWARD_KEY";

    void OnEnable() override;
    void OnDisable() override;

    void OnClaimPrizeDailyRewards(int day);

    static void Reflect(engine::TypeBuilder<RewardDailyMine>& t);

private:
    int subscription_ = 0;
};

}  // namespace game
