#pragma once
// The daily-reward calendar: seven days of prizes, one claim per calendar
// day. Its state lives in the preference store under its own keys:
//   DailyRewards.Day           the calendar day (1..7) claimed last; absent: none yet
//   DailyRewards.LastClaimDay  the local date of that claim, in days since 1970-01-01
//
// Any date other than the day of the last claim is a new day that can be
// claimed (a clock turned back must not lock a child out for days). Missing
// days does not restart the calendar: the next claim continues with the day
// after the last one claimed, and day 7 is followed by day 1 again.
//
// The clock is injectable; by default it is the local calendar day of the
// system clock, the only wall-clock reading in the engine. Tests always
// inject one.
#include <functional>
#include <string>
#include <vector>

#include "engine/services/Prize.h"

namespace engine {

class DailyRewardCalendar {
public:
    static constexpr int kDays = 7;
    static constexpr int kSecondsPerDay = 24 * 60 * 60;
    static constexpr const char* kDayKey = "DailyRewards.Day";
    static constexpr const char* kLastClaimDayKey = "DailyRewards.LastClaimDay";

    DailyRewardCalendar();

    // From scene data: the prizes of days 1..7, in order.
    void SetPrizes(std::vector<Prize> prizes);
    const std::vector<Prize>& prizes() const { return prizes_; }
    // The prize of day (1..7); logged and empty when there is none.
    Prize GetPrize(int day) const;

    // daysSinceEpoch: today's local date. secondsIntoDay: local seconds since
    // midnight, for the countdown; without it the countdown counts from midnight.
    void SetClock(std::function<long long()> daysSinceEpoch, std::function<long long()> secondsIntoDay = {});
    void UseSystemClock();
    long long today() const;

    bool CanClaim() const;
    // The calendar day of today: the one claimed today, or the one a claim
    // would give.
    int CurrentDay() const;
    // The day claimed last (0 before the first claim).
    int lastClaimedDay() const;
    // Claims today's prize and tells the subscribers the day; false (and
    // nothing happens) when today was claimed already.
    bool Claim();
    // Seconds until a claim is possible again; 0 when it is now.
    long long SecondsToNextClaim() const;

    // The "prize claimed" event, with the calendar day claimed.
    int Subscribe(std::function<void(int day)> fn);
    void Unsubscribe(int id);

private:
    struct Subscriber {
        int id;
        std::function<void(int)> fn;
    };

    std::vector<Prize> prizes_;
    std::function<long long()> daysSinceEpoch_;
    std::function<long long()> secondsIntoDay_;
    std::vector<Subscriber> subscribers_;
    int nextId_ = 1;
};

}  // namespace engine
