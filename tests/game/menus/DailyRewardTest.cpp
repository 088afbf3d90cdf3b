// The daily present calendar of the main menu, on the calendar service with
// an injected clock: the claim raises the running total at once and the
// wallet when the coins have landed; a listener that is off gives nothing.
#include <string>

#include "engine/app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DailyRewardCalendar.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/menus/DailyRewardView.h"
#include "game/menus/IntegrationDailyRewards.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/RewardDailyMine.h"
#include "tests/game/frame/FrameTestSupport.h"
#include "tests/game/menus/MenusTestSupport.h"

namespace {

using engine::PlayerPrefs;

// Runs the main menu with its start-up preferences already set and the calendar on a clock the
// test controls. A test moves to the next day by raising today; the time of day stays fixed.
class DailyRewardTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        PlayerPrefs::SetInt("AdsPopUp", 1);
        PlayerPrefs::SetInt("StartPolicy", 100);
        PlayerPrefs::SetInt("ShowRewardPopUp", 1);
        PlayerPrefs::SetInt("ConsentSet", 1);
        // With the starter grant marked as given and 50 coins stored before the scene opens, the
        // sums below start from exactly 50.
        PlayerPrefs::SetInt("StarterCoinGiven", 1);
        PlayerPrefs::SetInt("CurrentCoinAmount", 50);
        // The day is read through the captured fixture, so raising today takes effect without
        // setting the clock again. The second function gives seconds into the day: 20 * 3600 =
        // 72000, which is 20:00.
        engine::Services::dailyRewards().SetClock([this] { return today; }, [] { return 20LL * 3600; });
        Open(0);
        Frames(1);
    }
    // Throws with the resolver's reason, so a path that no longer matches the scene fails with a
    // message and no null object is dereferenced.
    static engine::GameObject& At(const std::string& path) {
        auto f = engine::ScriptTargets::Resolve(path);
        if (!f.object) throw std::runtime_error(path + ": " + f.why);
        return *f.object;
    }
    static bool Shown(const std::string& path) { return engine::ScriptTargets::Shown(At(path)); }
    game::DailyRewardView& View() { return *rt->FindObjectOfType<game::DailyRewardView>(true); }
    // Opens the screen through the manager without tapping the badge, and a claim through the view
    // needs this first, because the listener is subscribed while the screen is open.
    void OpenCalendar() {
        rt->FindObjectOfType<game::MainMenuManager>()->RewardPopUp();
        Frames(1);
    }
    // The default of -1 tells a total that was never written from one that is 0.
    static int Total() { return PlayerPrefs::GetInt("MY_REWARD_KEY", -1); }
    static int Balance() { return game::CoinCollectionSystem::instance->currentCoin; }
    // Reads the wallet's own timing, so it can be called once the scene is open; the extra 0.2 s
    // puts the check past the landing.
    static float Landing() { return menustest::AwardSeconds(*game::CoinCollectionSystem::instance) + 0.2f; }

    long long today = 20000;
};

TEST_F(DailyRewardTest, TheBadgeOpensTheCalendarWithTheScenePrizesAndTodayDue) {
    Frames(100);
    Tap(At("/Canvas/DailyGift"));
    ASSERT_TRUE(Shown("/RewardCanvas"));
    EXPECT_EQ(engine::Services::dailyRewards().prizes().size(), 7u) << "seven days from the scene";
    EXPECT_EQ(At("/RewardCanvas/Board/Day1/Amount").GetComponent<engine::Text>()->text, "10");
    EXPECT_EQ(At("/RewardCanvas/Board/Day7/Amount").GetComponent<engine::Text>()->text, "100");
    EXPECT_TRUE(Shown("/RewardCanvas/Board/Day1/Glow"));
    EXPECT_FALSE(Shown("/RewardCanvas/Board/Day1/Tick"));
    EXPECT_TRUE(Shown("/RewardCanvas/Board/Claim"));
    Tap(At("/RewardCanvas/Board/Close"));
    EXPECT_FALSE(Shown("/RewardCanvas"));
}

TEST_F(DailyRewardTest, AClaimRaisesTheTotalAtOnceAndTheWalletWhenTheCoinsLand) {
    OpenCalendar();
    Tap(At("/RewardCanvas/Board/Claim"));
    EXPECT_EQ(Total(), 10) << "stored at the claim";
    EXPECT_EQ(Balance(), 50) << "the coins are still flying";
    EXPECT_TRUE(engine::Log::Contains("coins"));
    EXPECT_FALSE(Shown("/RewardCanvas/Board/Claim")) << "one claim per day";
    EXPECT_TRUE(Shown("/RewardCanvas/Board/Day1/Tick"));
    // At 72000 s into the day, 86400 - 72000 = 14400 s remain, which is four hours.
    EXPECT_EQ(At("/RewardCanvas/Board/Status").GetComponent<engine::Text>()->text, "Next present in 04:00:00");
    Seconds(Landing());
    EXPECT_EQ(Balance(), 60);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentCoinAmount"), 60);

    // The same day again gives nothing; the next day gives day 2's prize.
    View().ClaimPressed();
    // Waits a full landing so that a second award still in flight would show up in the balance.
    Seconds(Landing());
    EXPECT_EQ(Total(), 10);
    EXPECT_EQ(Balance(), 60);
    ++today;
    View().Refresh();
    EXPECT_TRUE(Shown("/RewardCanvas/Board/Claim"));
    EXPECT_TRUE(Shown("/RewardCanvas/Board/Day2/Glow"));
    View().ClaimPressed();
    // Day 2 is worth 15: the total goes from 10 to 25 at the claim, and the wallet from 60 to 75
    // after the landing.
    EXPECT_EQ(Total(), 25);
    Seconds(Landing());
    EXPECT_EQ(Balance(), 75);
}

TEST_F(DailyRewardTest, AListenerThatIsOffBeforeTheClaimAwardsNothing) {
    // The calendar screen is closed: its listener is not subscribed.
    engine::Services::dailyRewards().Claim();
    // The claim went straight to the service, so with no listener the total stays unwritten at -1
    // even after a full landing time.
    Seconds(Landing());
    EXPECT_EQ(Total(), -1);
    EXPECT_EQ(Balance(), 50);

    // The claim above has used up this day, so a new one is needed before the view has anything to
    // claim.
    ++today;
    OpenCalendar();
    // Switched off after the screen has opened, which covers a listener that was subscribed and
    // then left, unlike the first half, where it had not been subscribed.
    rt->FindObjectOfType<game::RewardDailyMine>()->SetEnabled(false);
    View().ClaimPressed();
    Seconds(Landing());
    EXPECT_EQ(Total(), -1);
    EXPECT_EQ(Balance(), 50);
}

TEST_F(DailyRewardTest, TheSecondListenerKeepsTheTotalButGivesNoCoins) {
    OpenCalendar();
    rt->FindObjectOfType<game::RewardDailyMine>()->SetEnabled(false);
    rt->FindObjectOfType<game::IntegrationDailyRewards>(true)->SetEnabled(true);
    // A stored 30 separates adding from overwriting: day 1's prize of 10 must give 40, not 10.
    PlayerPrefs::SetInt("MY_REWARD_KEY", 30);
    View().ClaimPressed();
    EXPECT_EQ(Total(), 40) << "added to what was stored";
    Seconds(Landing());
    EXPECT_EQ(Balance(), 50);
}

TEST_F(DailyRewardTest, ACopiedListenerHasItsOwnSubscription) {
    OpenCalendar();
    auto* mine = rt->FindObjectOfType<game::RewardDailyMine>();
    ASSERT_NE(mine, nullptr);
    // A copy that is switched off again must not take the original's subscription with it.
    engine::GameObject& copy = rt->Instantiate(mine->gameObject());
    copy.SetActive(false);
    View().ClaimPressed();
    // Had the copy taken the original's subscription away with it, nothing would have been written
    // and this would read -1.
    EXPECT_EQ(Total(), 10) << "the original still hears the claim (day 1 is 10 coins)";
}

TEST_F(DailyRewardTest, TheCountdownReadsHoursMinutesSeconds) {
    struct Case {
        long long seconds;
        const char* text;
    };
    // 3661 is 3600 + 60 + 1, so each field must take its own remainder and be padded to two
    // digits. 86399 is the last second of a day, and a negative time is shown as zero.
    for (const Case& c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3661, "01:01:01"}, Case{86399, "23:59:59"},
                          Case{-5, "00:00:00"}})
        EXPECT_EQ(game::DailyRewardView::Countdown(c.seconds), c.text) << c.seconds;
}

}  // namespace
