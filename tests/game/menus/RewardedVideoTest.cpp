#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/UI.h"
#include "game/frame/MobAdsNetwork.h"
#include "game/menus/RewardedVideoScript.h"
#include "tests/game/menus/MenusTestSupport.h"

namespace {

using game::RewardedVideoScript;
using game::SettingHandler;

// The video prompt as the unlock screen carries it, with the ads stand-in.
class RewardedVideoTest : public menustest::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        rt->SetBuildTable({{1, "Loading"}, {2, "SelectionScene"}, {17, "UnlockScreen"}});
        files = {{17, "scenes/UnlockScreen.json"}};
    }
    RewardedVideoScript& OpenScreen(int balance) {
        StoreBalance(balance);
        Open(17);
        engine::PlayerPrefs::SetInt("ConsentSet", 0);   // the grown-ups answered the ads question
        game::MobAdsNetwork::instance->InitializeAds();  // done by the main menu in the game
        Seconds(2.0f);  // the ads initialise and the first video loads
        return *engine::FindObjectOfType<RewardedVideoScript>(true);
    }
    static bool Logged(const std::string& line) {
        for (auto& l : engine::Log::Lines())
            if (l.text == line) return true;
        return false;
    }
    static void ExpectSceneGivenBack(RewardedVideoScript& v) {
        for (auto& b : v.UiBtns) EXPECT_TRUE(b->activeSelf()) << b->name;
        for (auto& b : v.carsInterActable) EXPECT_TRUE(b->interactable) << b->gameObject().name;
        EXPECT_FALSE(SettingHandler::isDrag);
    }
};

TEST_F(RewardedVideoTest, AWatchedVideoRaisesTheBalanceWhenTheCoinsLandAndTheButtonReturnsThreeSecondsLater) {
    auto& v = OpenScreen(20);
    ASSERT_FALSE(v.UiBtns.empty());
    Tap(*v.videoAdButton);
    EXPECT_TRUE(v.videoAdPopUp->activeSelf());
    EXPECT_FALSE(v.videoAdButton->activeSelf());
    EXPECT_TRUE(SettingHandler::isDrag);
    for (auto& b : v.UiBtns) EXPECT_FALSE(b->activeSelf());
    for (auto& b : v.carsInterActable) EXPECT_FALSE(b->interactable);

    v.YesPressed();
    EXPECT_TRUE(Logged("Rewarded Video Shown"));
    // Steps one frame at a time, for at most 360 frames, so the timings below count from the very
    // frame that logged the reward.
    for (int frame = 0; frame < 6 * 60 && !Logged("Rewarded Video Successfull"); ++frame) Frames(1);  // the whole video
    ASSERT_TRUE(Logged("Rewarded Video Successfull"));
    EXPECT_FALSE(v.videoAdPopUp->activeSelf());
    EXPECT_EQ(game::CoinCollectionSystem::instance->currentCoin, 20) << "not before the coins land";

    auto& w = *game::CoinCollectionSystem::instance;
    Seconds(menustest::AwardSeconds(w) + 0.1f);
    EXPECT_EQ(w.currentCoin, 20 + v.coinsToAward);
    EXPECT_EQ(Stored(), 20 + v.coinsToAward);
    EXPECT_FALSE(v.videoAdButton->activeSelf()) << "the button waits 3 s after the reward";
    // The wait so far is AwardSeconds + 0.1, so this brings the total to 3.1 s, just past the
    // button's 3 s.
    Seconds(3.0f - menustest::AwardSeconds(w));
    EXPECT_TRUE(v.videoAdButton->activeSelf());
    Seconds(0.8f);  // the label fades out
    ExpectSceneGivenBack(v);
}

TEST_F(RewardedVideoTest, EveryDeclineGivesEveryButtonBackAndClearsTheLock) {
    struct Case {
        const char* name;
        bool online, fill;
        void (RewardedVideoScript::*ok)();
    };
    // The first case leaves from the question itself. The other two press Yes first and so end on
    // a notice: offline before the ads are asked, without fill after they have failed.
    const Case cases[] = {
        {"no", true, true, &RewardedVideoScript::NoPressed},
        {"no internet", false, true, &RewardedVideoScript::OKButtonPressedForNoInternet},
        {"no video", true, false, &RewardedVideoScript::OkButtonPressedForRewardedVideoNotAvailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();  // each case is a fresh run
        SetUp();
        ads().SetFill(c.fill);
        engine::Device::SetInternetReachability(c.online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                         : engine::NetworkReachability::NotReachable);
        auto& v = OpenScreen(5);
        v.VideoAdButtonPressed();
        if (c.ok != &RewardedVideoScript::NoPressed) {
            v.YesPressed();
            Seconds(0.5f);
            EXPECT_EQ(Logged("Rewarded Video Shown"), c.online) << "offline, the ads are not asked";
            EXPECT_EQ(v.NoInternetPopUp->activeSelf(), !c.online);
            EXPECT_EQ(v.RewardedVideoNotAvailablePopUp->activeSelf(), c.online);
            EXPECT_EQ(Logged("Rewarded Video Failed"), c.online);
        }
        (v.*c.ok)();
        EXPECT_FALSE(v.videoAdPopUp->activeSelf());
        EXPECT_FALSE(v.NoInternetPopUp->activeSelf());
        EXPECT_FALSE(v.RewardedVideoNotAvailablePopUp->activeSelf());
        EXPECT_TRUE(v.videoAdButton->activeSelf());
        ExpectSceneGivenBack(v);
        // Leaves time for a late award to land, so a balance still at 5 shows that nothing was
        // paid.
        Seconds(1.0f);
        EXPECT_EQ(game::CoinCollectionSystem::instance->currentCoin, 5);
    }
}

TEST_F(RewardedVideoTest, TheVideoButtonDoesNothingWhileAnotherPopUpHoldsTheLock) {
    auto& v = OpenScreen(5);
    // Stands for another pop-up that holds the lock. The press must give up before it hides a
    // button or opens its own pop-up.
    SettingHandler::isDrag = true;
    v.VideoAdButtonPressed();
    EXPECT_TRUE(v.videoAdButton->activeSelf());
    EXPECT_FALSE(v.videoAdPopUp->activeSelf());
    for (auto& b : v.UiBtns) EXPECT_TRUE(b->activeSelf());
}

TEST_F(RewardedVideoTest, TheSettingsPanelOpenedOverThePromptLeavesTheLockToThePrompt) {
    // The gear's canvas is drawn above the prompt's, so the child can reach it
    // while the prompt is up; closing the panel must not free the scene under
    // a prompt that is still asking.
    auto& v = OpenScreen(5);
    auto& settings = *Spawn("SettingsPanel").GetComponent<SettingHandler>();
    Frames(1);
    Tap(*v.videoAdButton);
    ASSERT_TRUE(v.videoAdPopUp->activeSelf());
    ASSERT_TRUE(SettingHandler::isDrag);
    // The gear is the first thing under the finger, above the prompt's dimmer.
    engine::GameObject& gear = Child(settings.gameObject(), "SettingsButton");
    EXPECT_EQ(engine::UI::RaycastTop(gear.GetComponent<engine::RectTransform>()->ScreenCenter()), &gear);
    settings.SettingPanel();
    ASSERT_TRUE(settings.Setpanel->activeSelf());
    settings.CrossBtn();
    EXPECT_FALSE(settings.Setpanel->activeSelf());
    EXPECT_TRUE(v.videoAdPopUp->activeSelf());
    EXPECT_TRUE(SettingHandler::isDrag) << "the prompt still holds the lock";
    for (auto& b : v.UiBtns) EXPECT_FALSE(b->activeSelf());
    // A second visit to the gear while the prompt is up changes nothing either.
    settings.SettingPanel();
    settings.CrossBtn();
    EXPECT_TRUE(SettingHandler::isDrag);
    v.NoPressed();
    ExpectSceneGivenBack(v);
    // With nothing else up, the panel still frees the scene when it closes.
    settings.SettingPanel();
    settings.CrossBtn();
    EXPECT_FALSE(SettingHandler::isDrag);
}

}  // namespace
