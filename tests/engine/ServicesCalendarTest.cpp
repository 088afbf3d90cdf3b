// The daily-reward calendar: one claim per calendar day, day numbers that
// continue and wrap, the "prize claimed" event, its preference keys, the
// prize lookup and the countdown. The clock is always injected.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DailyRewardCalendar.h"
#include "engine/services/Services.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

using engine::DailyRewardCalendar;
using engine::PlayerPrefs;
using engine::Prize;
using engine::Services;

// Tests move time by changing today and secondsIntoDay, which the calendar reads through the two
// functions given to SetClock. No test waits for real time, and none depends on the date it runs
// on.
class ServicesCalendarTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Attach(calendar());
    }
    // The functions capture the fixture and read its members at each call, so a later ++today
    // takes effect without attaching again. A calendar made inside a test needs its own Attach
    // before it is asked anything.
    void Attach(DailyRewardCalendar& c) {
        c.SetClock([this] { return today; }, [this] { return secondsIntoDay; });
    }
    DailyRewardCalendar& calendar() { return Services::dailyRewards(); }

    // Day d pays d * 10, so a lookup that is off by one shows up in the amount: day 3 gives 30
    // coins with daily/day3.svg. Only day 7 pays gems.
    static std::vector<Prize> SevenPrizes() {
        std::vector<Prize> p;
        for (int d = 1; d <= 7; ++d) p.push_back({d == 7 ? "gems" : "coins", d * 10, {"daily/day" + std::to_string(d) + ".svg"}});
        return p;
    }

    // Whole days counted from 1 January 1970, so adding 1 gives the next calendar day.
    long long today = 20000;  // 2024-10-04
    long long secondsIntoDay = 0;
};

TEST_F(ServicesCalendarTest, OneClaimPerCalendarDay) {
    int heard = 0;
    calendar().Subscribe([&](int) { ++heard; });
    EXPECT_TRUE(calendar().CanClaim()) << "the very first day can be claimed";
    EXPECT_TRUE(calendar().Claim());
    EXPECT_FALSE(calendar().CanClaim());
    // 23:59 on the same date. Only the time of day has moved, so the claim must still be refused.
    secondsIntoDay = 23 * 3600 + 59 * 60;
    EXPECT_FALSE(calendar().Claim()) << "a second claim on the same day must do nothing";
    EXPECT_EQ(heard, 1) << "subscribers hear of the one claim only";
    EXPECT_EQ(calendar().CurrentDay(), 1);

    // Two minutes after the refused claim, but past midnight. The date has changed, and that alone
    // opens the next claim.
    ++today;
    secondsIntoDay = 60;
    EXPECT_TRUE(calendar().CanClaim()) << "the next calendar day can be claimed";
    EXPECT_TRUE(calendar().Claim());
    EXPECT_EQ(calendar().lastClaimedDay(), 2);
}

TEST_F(ServicesCalendarTest, DayNumbersAdvanceDailyAndWrapAfterSeven) {
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 1, 2};
    // The date moves on after each claim. The eighth pass (i = 7) follows day 7 and must show day
    // 1 again.
    for (int i = 0; i < 9; ++i, ++today) {
        EXPECT_EQ(calendar().CurrentDay(), expected[i]) << "before the claim of day " << i + 1 << " of the run";
        ASSERT_TRUE(calendar().Claim());
        EXPECT_EQ(calendar().CurrentDay(), expected[i]) << "after the claim, today stays day " << expected[i];
    }
}

TEST_F(ServicesCalendarTest, AnyOtherDateIsANewDayAndMissedDaysContinue) {
    struct Case {
        const char* what;
        long long nextDate;  // relative to the first claim
        int expectedDay;
    };
    const Case cases[] = {
        {"the next day", 1, 2},
        {"three days later", 3, 2},
        {"a month later", 30, 2},
        {"the clock turned back", -2, 2},
    };
    for (const Case& c : cases) {
        // Each case needs a first claim that counts as day 1, so the state left by the case before
        // is dropped and the clock attached again.
        engine::ResetRunState();
        Attach(calendar());
        today = 20000;
        ASSERT_TRUE(calendar().Claim());
        // With -2 the date becomes 19998, earlier than the claimed 20000. It still counts as a new
        // day, so the check must be "a different date", not "a later date".
        today += c.nextDate;
        EXPECT_TRUE(calendar().CanClaim()) << c.what;
        EXPECT_EQ(calendar().CurrentDay(), c.expectedDay) << c.what;
    }
}

TEST_F(ServicesCalendarTest, SubscribersGetTheDayAndUnsubscribedOnesDoNot) {
    std::vector<int> first, second;
    // Subscribed first, so its exception comes before the other two have had their turn.
    calendar().Subscribe([](int) { throw std::runtime_error("subscriber broke"); });
    int a = calendar().Subscribe([&](int d) { first.push_back(d); });
    calendar().Subscribe([&](int d) { second.push_back(d); });
    ASSERT_TRUE(calendar().Claim());
    ++today;
    calendar().Unsubscribe(a);
    ASSERT_TRUE(calendar().Claim());
    EXPECT_EQ(first, std::vector<int>{1}) << "unsubscribed after day 1";
    EXPECT_EQ(second, (std::vector<int>{1, 2}));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "subscriber broke"))
        << "a throwing subscriber is logged and the others still hear";
}

TEST_F(ServicesCalendarTest, AnUnsubscribeDuringTheEventStopsTheLaterSubscriber) {
    int later = 0;
    int laterId = 0;
    // laterId is captured by reference because the second subscriber has no id yet. It is read
    // during the claim, when the next line has filled it in.
    calendar().Subscribe([&](int) { calendar().Unsubscribe(laterId); });
    laterId = calendar().Subscribe([&](int) { ++later; });
    ASSERT_TRUE(calendar().Claim());
    // The first handler removes the second while the event is running. Walking a plain copy of the
    // subscriber list would still call it and give 1.
    EXPECT_EQ(later, 0);
}

TEST_F(ServicesCalendarTest, ThePreferenceKeysHoldTheState) {
    ASSERT_TRUE(calendar().Claim());
    ++today;
    ASSERT_TRUE(calendar().Claim());
    EXPECT_EQ(PlayerPrefs::GetInt("DailyRewards.Day"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("DailyRewards.LastClaimDay"), today);

    // A new calendar (the next start of the game) reads the same state.
    DailyRewardCalendar restarted;
    Attach(restarted);
    EXPECT_FALSE(restarted.CanClaim()) << "claimed today before the restart";
    EXPECT_EQ(restarted.CurrentDay(), 2);
    // No claim is made here. The new date alone moves the current day from 2 to 3.
    ++today;
    EXPECT_EQ(restarted.CurrentDay(), 3);

    // State written by an earlier run: day 7 claimed yesterday.
    PlayerPrefs::SetInt("DailyRewards.Day", 7);
    // The preferences change under a living calendar, and its next answers must follow them, so it
    // cannot rely on values it kept. Day 7 claimed on another date wraps to 1.
    PlayerPrefs::SetInt("DailyRewards.LastClaimDay", static_cast<int>(today - 1));
    EXPECT_TRUE(restarted.CanClaim());
    EXPECT_EQ(restarted.CurrentDay(), 1);
}

TEST_F(ServicesCalendarTest, PrizesAreLookedUpByDay) {
    calendar().SetPrizes(SevenPrizes());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
    Prize p3 = calendar().GetPrize(3);
    EXPECT_EQ(p3.unit, "coins");
    EXPECT_EQ(p3.reward, 30);
    EXPECT_EQ(p3.picture.path, "daily/day3.svg");
    EXPECT_EQ(calendar().GetPrize(7).unit, "gems");
    for (int bad : {0, 8, -1}) {
        // Cleared for each day, so a message logged for the day before cannot satisfy the check.
        engine::Log::ClearLines();
        Prize none = calendar().GetPrize(bad);
        EXPECT_EQ(none.reward, 0) << "day " << bad;
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "no prize for day " + std::to_string(bad)));
    }
    engine::Log::ClearLines();
    calendar().SetPrizes({{"coins", 5, {}}});
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "7 prizes expected, got 1"));
    calendar().GetPrize(2);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "no prize for day 2"));
}

TEST_F(ServicesCalendarTest, TheCountdownRunsToLocalMidnight) {
    EXPECT_EQ(calendar().SecondsToNextClaim(), 0) << "claimable now";
    secondsIntoDay = 20 * 3600;
    ASSERT_TRUE(calendar().Claim());
    // 24 h - 20 h = 4 h, or 14400 seconds.
    EXPECT_EQ(calendar().SecondsToNextClaim(), 4 * 3600);
    secondsIntoDay = 24 * 3600 - 1;
    EXPECT_EQ(calendar().SecondsToNextClaim(), 1);
    // Date and time change together, as at midnight. The result is 0 because the new date can be
    // claimed, not because the countdown ran out.
    ++today;
    secondsIntoDay = 0;
    EXPECT_EQ(calendar().SecondsToNextClaim(), 0);
}

}  // namespace
}  // namespace enginetest
