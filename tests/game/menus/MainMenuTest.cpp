// The main menu through its real scene: first launch and later launches, the
// intro's button lock, the input lock, the consent that a menu start must not
// overwrite, the rate-us pacing, the exit pop-up and the room button.
#include <string>
#include <vector>

#include "engine/app/Config.h"
#include "engine/app/ScriptRunner.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/anim/Animator.h"
#include "game/frame/GameManager.h"
#include "game/frame/MobAdsNetwork.h"
#include "game/frame/ParentalGate.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/ConcentAndPolicy.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/PrivacyPolicy.h"
#include "game/menus/RateUsScript.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using engine::PlayerPrefs;
using game::GameManager;
using game::SettingHandler;

// The sum is 1.5 s, the length of the menu's intro. Tests stop just short of it (1.4 s) to find
// the buttons asleep, or wait slightly longer (1.6 s) before tapping one, so neither check falls
// on the exact frame where the intro ends.
constexpr float kIntro = 0.1f + 0.2f + 0.3f + 0.4f + 0.5f;

// Fixture for tests that drive the menu as a player would: a test stores the keys it needs, opens
// scene 0, then taps objects found by their scene path and reads the panels, preferences, ads and
// analytics that result.
class MainMenuTest : public frametest::FrameTest {
protected:
    // The keys a player has after the first launch was answered.
    static void Returning() {
        // These are the values the first launch leaves behind. They have to be stored before the
        // scene opens, because the menu decides at its start which panels to show.
        PlayerPrefs::SetInt("AdsPopUp", 1);
        PlayerPrefs::SetInt("StartPolicy", 100);
        PlayerPrefs::SetInt("ShowRewardPopUp", 1);
        // ConsentSet has three states: 1 is accepted, 0 is declined, and a missing key means the
        // question was never answered. Tests read it with a default of -1 so that a missing key is
        // not mistaken for a decline.
        PlayerPrefs::SetInt("ConsentSet", 1);
    }
    // The single frame lets the scene's start code run before a test looks at the result.
    // Preferences a test depends on must be set before this call.
    void OpenMenu() {
        Open(0);
        Frames(1);
    }
    // A path that does not resolve throws with the path and the reason, so a renamed scene object
    // fails the test with a readable message instead of a null dereference.
    static engine::GameObject& At(const std::string& path) {
        auto f = engine::ScriptTargets::Resolve(path);
        if (!f.object) throw std::runtime_error(path + ": " + f.why);
        return *f.object;
    }
    static bool Shown(const std::string& path) { return engine::ScriptTargets::Shown(At(path)); }
    static bool Tappable(const std::string& path) { return engine::ScriptTargets::Tappable(At(path)); }
    // The manager is looked up on every call, because opening scene 0 again replaces the objects
    // of the previous start. The menu scene must be open.
    game::MainMenuManager& Menu() { return *rt->FindObjectOfType<game::MainMenuManager>(); }
    // Searches the events recorded so far, so the order of reports does not matter. The count
    // check comes first because at() throws for an event that lacks the parameter.
    bool Reported(const std::string& event, const std::string& value) {
        for (const auto& e : analytics().events())
            if (e.name == "MainMenu" && e.params.count(event) && e.params.at(event) == value) return true;
        return false;
    }
};

TEST_F(MainMenuTest, FirstLaunchAsksForThePolicyAndTheFirstOkRevealsTheBadgeForGood) {
    OpenMenu();
    EXPECT_TRUE(Shown("/PolicyCanvas/PlayPolicyPanel"));
    EXPECT_TRUE(Shown("/ConsentCanvas/ConsentPanel")) << "no answer stored yet";
    EXPECT_FALSE(Shown("/Canvas/DailyGift"));
    // The flag reads the opposite of its name: false while the policy is open and the back key has
    // to wait, true once the key is live.
    EXPECT_FALSE(GameManager::stopEscacpe) << "the back key waits for the policy";
    EXPECT_EQ(PlayerPrefs::GetInt("AdsPopUp", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("StartPolicy", -1), 100);
    EXPECT_TRUE(Reported("EnterInGame", "First Time Enter in Game"));

    // The consent panel lies over the policy, so it has to be answered before a tap can reach the
    // policy's OK.
    Tap(At("/ConsentCanvas/ConsentPanel/Board/Yes"));
    EXPECT_FALSE(Shown("/ConsentCanvas/ConsentPanel"));
    Tap(At("/PolicyCanvas/PlayPolicyPanel/Board/Ok"));
    EXPECT_FALSE(Shown("/PolicyCanvas/PlayPolicyPanel"));
    EXPECT_TRUE(Shown("/Canvas/DailyGift"));
    EXPECT_TRUE(GameManager::stopEscacpe);
    EXPECT_EQ(PlayerPrefs::GetInt("ShowRewardPopUp"), 1);

    // A second OK (after the privacy button) leaves the badge as the player has it.
    Menu().dailyRewardPop->SetActive(false);
    // The badge was hidden by hand just before, so if a later OK showed it again the check below
    // would catch it. With the badge still visible, that check could not tell the two apart.
    Menu().PrivacyPanel();
    EXPECT_TRUE(Shown("/PolicyCanvas/PlayPolicyPanel"));
    EXPECT_FALSE(GameManager::stopEscacpe);
    Menu().PolicyOk();
    EXPECT_FALSE(Shown("/Canvas/DailyGift")) << "only the very first OK shows the badge";
    EXPECT_EQ(PlayerPrefs::GetInt("ShowRewardPopUp"), 1);
}

TEST_F(MainMenuTest, ALaterLaunchOpensWithoutPanelsWithTheBadgeAndTheBackKeyLive) {
    Returning();
    OpenMenu();
    EXPECT_FALSE(Shown("/PolicyCanvas/PlayPolicyPanel")) << "the policy closes itself once it was seen";
    EXPECT_FALSE(Shown("/ConsentCanvas/ConsentPanel"));
    EXPECT_TRUE(Shown("/Canvas/DailyGift"));
    EXPECT_TRUE(GameManager::stopEscacpe);
    EXPECT_FALSE(Reported("EnterInGame", "First Time Enter in Game"));
    EXPECT_TRUE(Reported("Banner", "None")) << "the banner is reported";
}

TEST_F(MainMenuTest, TheIntroButtonsWakeOnlyWhenTheLastIntroMoveEnds) {
    Returning();
    OpenMenu();
    const std::vector<std::string> intro = {"/Canvas/Play", "/Canvas/Rate", "/Canvas/Privacy", "/Canvas/Exit",
                                            "/Settings/SettingsButton"};
    // 1.4 s into the intro, the buttons are visible but must not yet take a tap. The 0.2 s waited
    // further down brings the total to 1.6 s, just past the end.
    Seconds(kIntro - 0.1f);
    for (const auto& b : intro) EXPECT_FALSE(Tappable(b)) << b << " before the intro ends";
    Tap(At("/Canvas/Play"));
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 0) << "a tap on Play during the intro does nothing";

    Seconds(0.2f);
    for (const auto& b : intro) EXPECT_TRUE(Tappable(b)) << b << " after the intro";
    EXPECT_TRUE(At("/Canvas/Play").GetComponent<engine::Animator>()->enabled());
    // These are the resting places of the moved objects. The button is compared by local position,
    // the two scene objects by world position.
    EXPECT_NEAR(At("/Wood").transform().position().y, -2.46f, 1e-4f);
    EXPECT_NEAR(At("/TitleClinic").transform().position().y, -3.62f, 1e-4f);
    EXPECT_NEAR(At("/Canvas/Play").transform().localPosition().y, 16.0f, 1e-3f);

    Tap(At("/Canvas/Play"));
    // Play does not open its target directly: scene 1, the loading scene, becomes active and
    // sceneInd tells it which scene comes next.
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 1);
    EXPECT_EQ(game::LoadingScene::sceneInd, 2) << "play leads to patient selection";
    EXPECT_TRUE(engine::Log::Contains("play pressed"));
    EXPECT_TRUE(Reported("PlayButtonClicked", "MainMenuPlayButton"));
}

TEST_F(MainMenuTest, EveryGuardedButtonDoesNothingWhileTheInputLockIsSet) {
    Returning();
    OpenMenu();
    Seconds(kIntro + 0.1f);
    // The lock is set after the intro has ended, so the intro cannot be the reason that nothing
    // happens. The handlers are then called directly, which tests their own guard rather than
    // whether the button can be tapped.
    SettingHandler::isDrag = true;
    game::MainMenuManager& m = Menu();
    m.Playbtn();
    m.RateUs();
    m.PrivacyPanel();
    m.ExitPopUp();
    m.RoomDecorationBtn();
    Frames(2);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 0);
    EXPECT_TRUE(engine::Device::openedURLs().empty());
    EXPECT_FALSE(Shown("/PolicyCanvas/PlayPolicyPanel"));
    EXPECT_FALSE(Shown("/ExitPop/ExitPopBg"));
    // The exit pop-up hides Play when it opens, so a visible Play also shows that ExitPopUp
    // stopped before changing anything.
    EXPECT_TRUE(Shown("/Canvas/Play"));
    // The badge is not guarded: the calendar opens even then.
    m.RewardPopUp();
    EXPECT_TRUE(Shown("/RewardCanvas"));
}

TEST_F(MainMenuTest, AMenuStartKeepsAStoredConsentAndNeverAnswersForTheGrownUps) {
    struct Case {
        const char* what;
        int stored;  // -1: none
        int expected;
    };
    // A returning player: the privacy panel closes itself at the start, which
    // must not write an answer either; an unanswered question stays open.
    for (const Case& c : {Case{"never answered", -1, -1}, Case{"declined", 0, 0}, Case{"accepted", 1, 1}}) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh run. The framework has already called SetUp once and will call
        // TearDown once more at the end, so closing first and setting up again keeps the calls
        // paired.
        TearDown();
        SetUp();
        // Returning() is not used here because it stores an accepted consent, which would spoil
        // the cases that begin declined or unanswered.
        PlayerPrefs::SetInt("AdsPopUp", 1);
        PlayerPrefs::SetInt("StartPolicy", 100);
        if (c.stored >= 0) PlayerPrefs::SetInt("ConsentSet", c.stored);
        OpenMenu();
        Seconds(kIntro);
        EXPECT_EQ(PlayerPrefs::GetInt("ConsentSet", -1), c.expected);
        // StoredConsent is true for a stored 1 alone; a decline and a missing answer both read as
        // false. The panel and the ads checks below are what tell those two apart.
        EXPECT_EQ(game::MobAdsNetwork::StoredConsent(), c.expected == 1);
        EXPECT_EQ(Shown("/ConsentCanvas/ConsentPanel"), c.stored < 0) << "the question is asked until answered";
        // A decline starts the ads as well: what they wait for is an answer, not a yes.
        EXPECT_EQ(ads().initializeCalls() > 0, c.stored >= 0) << "no ads before the answer";
        Open(0);  // the settings panel's home button: the menu starts again in the same run
        Frames(2);
        EXPECT_EQ(PlayerPrefs::GetInt("ConsentSet", -1), c.expected);
    }
}

TEST_F(MainMenuTest, TheAdsStartOnlyOnceBothFirstLaunchQuestionsAreAnswered) {
    struct Case {
        const char* button;
        int expected;
        bool consentFirst;
    };
    // Both answers are tried with the consent first, and the decline also with the policy first,
    // so neither order of questions may start the ads early.
    for (const Case& c : {Case{"Yes", 1, true}, Case{"No", 0, true}, Case{"No", 0, false}}) {
        SCOPED_TRACE(std::string(c.button) + (c.consentFirst ? ", consent first" : ", policy first"));
        TearDown();
        SetUp();
        OpenMenu();
        Seconds(kIntro + 1);
        EXPECT_EQ(ads().initializeCalls(), 0);
        EXPECT_TRUE(ads().requests().empty());
        EXPECT_FALSE(ads().bannerShown());
        auto consent = [&] { Tap(At(std::string("/ConsentCanvas/ConsentPanel/Board/") + c.button)); };
        // The consent question sits over the policy: its OK is reached by its handler.
        auto policy = [&] {
            if (c.consentFirst) Tap(At("/PolicyCanvas/PlayPolicyPanel/Board/Ok"));
            else Menu().PolicyOk();
        };
        if (c.consentFirst) consent();
        else policy();
        // Two seconds give a start that came too early time to show up in the counters, which a
        // check straight after the tap could miss.
        Seconds(2);
        EXPECT_EQ(ads().initializeCalls(), 0) << "one question is still open";
        EXPECT_TRUE(ads().requests().empty());
        if (c.consentFirst) policy();
        else consent();
        EXPECT_EQ(PlayerPrefs::GetInt("ConsentSet", -1), c.expected);
        EXPECT_FALSE(Shown("/ConsentCanvas/ConsentPanel"));
        Seconds(2);
        // Exactly one call is expected, so answering the second question must not initialise the
        // ads twice.
        EXPECT_EQ(ads().initializeCalls(), 1);
        EXPECT_EQ(ads().requests().size(), 3u);
        // The same tags are expected after Yes and after No: the answer does not loosen how the
        // requests are marked.
        for (const auto& r : ads().requests()) {
            EXPECT_EQ(r.Extra("npa"), "1");
            EXPECT_EQ(r.Extra("tag_for_child_directed_treatment"), "1");
        }
        EXPECT_TRUE(ads().bannerShown());
    }
    // This continues the run of the last case, policy first and then No, so the stored value to
    // survive the new start is 0.
    Seconds(kIntro);
    Open(0);
    Frames(2);
    EXPECT_EQ(PlayerPrefs::GetInt("ConsentSet", -1), 0) << "a decline survives the next menu start";
}

TEST_F(MainMenuTest, ThePrivacyTextOpensAndClosesFromTheConsentPanel) {
    OpenMenu();
    Tap(At("/ConsentCanvas/ConsentPanel/Board/PrivacyLink"));
    EXPECT_TRUE(Shown("/ConsentCanvas/PrivacyText"));
    Tap(At("/ConsentCanvas/PrivacyText/Board/Ok"));
    EXPECT_FALSE(Shown("/ConsentCanvas/PrivacyText"));
    EXPECT_TRUE(Shown("/ConsentCanvas/ConsentPanel")) << "the question is still to be answered";
}

TEST_F(MainMenuTest, TheAdsQuestionAskedAgainFromTheSettingsChangesOnlyBehindTheGate) {
    Returning();
    // Replaces the accepted answer from Returning() with a decline, so that a change to 1 later
    // can only come from the gate's right answer.
    PlayerPrefs::SetInt("ConsentSet", 0);
    OpenMenu();
    Seconds(kIntro + 1);
    // The banner must be up first, or its absence over the question would prove nothing.
    ASSERT_TRUE(ads().bannerShown());
    EXPECT_FALSE(Shown("/Settings/Setpanel/Board/GrownUpsButton")) << "not before the panel opens";
    Tap(At("/Settings/SettingsButton"));
    Tap(At("/Settings/Setpanel/Board/GrownUpsButton"));
    ASSERT_TRUE(Shown("/ConsentCanvas/ConsentPanel"));
    EXPECT_TRUE(Shown("/ConsentCanvas/ConsentPanel/Board/Close")) << "asked again, it can be left as it was";
    EXPECT_FALSE(ads().bannerShown()) << "no banner over the question";

    Tap(At("/ConsentCanvas/ConsentPanel/Board/Yes"));
    // Yes stores nothing by itself here; it opens the gate, and the answer given there decides
    // whether the choice is written.
    ASSERT_TRUE(Shown("/ParentalGate/GatePanel"));
    Tap(*game::ParentalGate::instance->wrongAnswer);
    EXPECT_EQ(PlayerPrefs::GetInt("ConsentSet", -1), 0) << "a child's tap changes nothing";
    EXPECT_TRUE(Shown("/ConsentCanvas/ConsentPanel"));

    Tap(At("/ConsentCanvas/ConsentPanel/Board/Yes"));
    Tap(*game::ParentalGate::instance->rightAnswer);
    EXPECT_EQ(PlayerPrefs::GetInt("ConsentSet", -1), 1);
    EXPECT_FALSE(Shown("/ConsentCanvas/ConsentPanel"));
    EXPECT_TRUE(SettingHandler::isDrag) << "the settings panel is still open under it";
    Tap(At("/Settings/Setpanel/Board/CloseButton"));
    EXPECT_TRUE(ads().bannerShown()) << "the banner is back once the question is gone";
    // A new request is made so that lastRequest() is one sent after consent was accepted, not one
    // left from the time of the decline.
    game::MobAdsNetwork::instance->RequestBanner();
    EXPECT_EQ(ads().lastRequest().Extra("npa"), "1") << "consent or not, ads for children are general";

    // The first launch's own answers need no gate: it is the grown-ups' setup.
    TearDown();
    SetUp();
    OpenMenu();
    Tap(At("/ConsentCanvas/ConsentPanel/Board/No"));
    EXPECT_EQ(PlayerPrefs::GetInt("ConsentSet", -1), 0);
    EXPECT_FALSE(Shown("/ParentalGate/GatePanel"));
    EXPECT_FALSE(Shown("/ConsentCanvas/ConsentPanel/Board/Close"));
}

class RateUsTest : public MainMenuTest {
protected:
    // Adds two things the rating tests need: the keys of a returning player, so no first-launch
    // panel covers the pop-up, and the address list from the real config.json. A failed load is
    // fatal and the test body does not run.
    void SetUp() override {
        MainMenuTest::SetUp();
        Returning();
        std::string error;
        ASSERT_TRUE(engine::Config::Load(frametest::kContent + "/config.json", error)) << error;
        std::vector<std::string> urls;
        // The device takes the addresses alone, so the names that config.json gives them are
        // dropped.
        for (auto& [name, url] : engine::Config::urlsList()) urls.push_back(url);
        engine::Device::SetAllowedURLs(urls);
    }
    // Menu starts until the third, where the pop-up is offered.
    void ThirdStart() {
        for (int i = 0; i < 3; ++i) {
            Open(0);
            Frames(2);
        }
        // The pop-up does not appear at once on the third start; this wait lets it open before a
        // test looks for it.
        Seconds(0.6f);
    }
    static constexpr const char* kStore = "https://play.google.com/store/apps/details?id=com.tinyvet.clinic";
};

TEST_F(RateUsTest, TheThirdMenuStartOffersThePopUpPausedAndLocked) {
    Open(0);
    Frames(2);
    // The counter runs down over the starts: 1 after the first, 0 after the second, and the third
    // start offers the pop-up. Later sets it to 2, which begins the same count again.
    EXPECT_EQ(game::RateUsScript::iterationCounter, 1);
    Open(0);
    Frames(2);
    EXPECT_EQ(game::RateUsScript::iterationCounter, 0);
    EXPECT_FALSE(Shown("/RateCanvas/RateUsPopUp"));
    Open(0);
    Frames(2);
    Seconds(0.6f);
    EXPECT_TRUE(Shown("/RateCanvas/RateUsPopUp"));
    EXPECT_TRUE(SettingHandler::isDrag);
    // The pause stops game time and mutes the sound. Both are global, so closing the pop-up has to
    // restore them along with the lock, as checked after the tap on Later.
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_EQ(engine::AudioListener::volume, 0.0f);

    Tap(At("/RateCanvas/RateUsPopUp/Later"));
    EXPECT_FALSE(Shown("/RateCanvas/RateUsPopUp"));
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(engine::AudioListener::volume, 1.0f);
    EXPECT_EQ(game::RateUsScript::iterationCounter, 2) << "offered again after two more starts";
    EXPECT_TRUE(engine::Device::openedURLs().empty());
}

TEST_F(RateUsTest, RatingOpensTheStorePageOnlyBehindTheGateAndTheMenuButtonToo) {
    ThirdStart();
    ASSERT_TRUE(Shown("/RateCanvas/RateUsPopUp"));
    Tap(At("/RateCanvas/RateUsPopUp/RateNow"));
    EXPECT_FALSE(Shown("/RateCanvas/RateUsPopUp"));
    ASSERT_TRUE(Shown("/ParentalGate/GatePanel")) << "the gate takes the pop-up's place";
    EXPECT_TRUE(SettingHandler::isDrag) << "the gate holds the input lock";
    // Time runs again as soon as the pop-up closes, while the input lock passes on to the gate and
    // stays set until it is answered.
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    Tap(*game::ParentalGate::instance->wrongAnswer);
    EXPECT_TRUE(engine::Device::openedURLs().empty());
    EXPECT_EQ(PlayerPrefs::GetInt("IsWeRated"), 0) << "a store page that never opened is no rating";
    EXPECT_FALSE(SettingHandler::isDrag);

    ThirdStart();  // offered again two starts later
    ASSERT_TRUE(Shown("/RateCanvas/RateUsPopUp"));
    Tap(At("/RateCanvas/RateUsPopUp/RateNow"));
    Tap(*game::ParentalGate::instance->rightAnswer);
    EXPECT_EQ(PlayerPrefs::GetInt("IsWeRated"), 1);
    ASSERT_EQ(engine::Device::openedURLs().size(), 1u);
    EXPECT_EQ(engine::Device::openedURLs()[0], kStore) << "the store address must be allowed in config.json";
    EXPECT_FALSE(SettingHandler::isDrag);

    // ThirdStart opened the menu again and with it the intro, so Rate cannot be tapped until that
    // has ended.
    Seconds(kIntro + 0.1f);
    Tap(At("/Canvas/Rate"));
    // The count is still 1 from the pop-up's visit to the store; it rises to 2 after the right
    // answer.
    EXPECT_EQ(engine::Device::openedURLs().size(), 1u) << "the menu's Rate asks the gate too";
    Tap(*game::ParentalGate::instance->rightAnswer);
    EXPECT_EQ(engine::Device::openedURLs().size(), 2u);
}

TEST_F(RateUsTest, ThePopUpIsNeverOfferedOnceRatedNorWithoutInternet) {
    struct Case {
        const char* what;
        bool rated;
        bool online;
    };
    // Each case changes one condition: the first is rated but online, the second unrated but
    // offline. Either one alone must be enough to hold the pop-up back.
    for (const Case& c : {Case{"rated", true, true}, Case{"offline", false, false}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.rated) PlayerPrefs::SetInt("IsWeRated", 1);
        if (!c.online) engine::Device::SetInternetReachability(engine::NetworkReachability::NotReachable);
        ThirdStart();
        EXPECT_FALSE(Shown("/RateCanvas/RateUsPopUp"));
        EXPECT_FALSE(SettingHandler::isDrag);
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        // Calling the method directly skips the count of starts, so the pop-up can only be stopped
        // by the rating and internet conditions themselves.
        game::RateUsScript::instance->ShowRateUsPopUp();
        Seconds(0.6f);
        EXPECT_FALSE(Shown("/RateCanvas/RateUsPopUp")) << "nor when asked directly";
    }
}

TEST_F(MainMenuTest, TheExitButtonShowsThePopUpOverHiddenButtonsAndNoBringsThemBack) {
    Returning();
    OpenMenu();
    Seconds(kIntro + 0.1f);
    Tap(At("/Canvas/Exit"));
    EXPECT_TRUE(Shown("/ExitPop/ExitPopBg"));
    EXPECT_TRUE(Shown("/ExitPop/blackTexture"));
    EXPECT_TRUE(engine::Log::Contains("Exit Button Pressed"));
    // The buttons are checked in both directions with the same list, so a button that is hidden
    // but not brought back by No fails the second loop.
    for (const char* b : {"/Canvas/Play", "/Canvas/DailyGift", "/Canvas/Rate", "/Canvas/Room"})
        EXPECT_FALSE(Shown(b)) << b;
    Tap(At("/ExitPop/ExitPopBg/No"));
    EXPECT_FALSE(Shown("/ExitPop/ExitPopBg"));
    for (const char* b : {"/Canvas/Play", "/Canvas/DailyGift", "/Canvas/Rate", "/Canvas/Room"})
        EXPECT_TRUE(Shown(b)) << b;
}

TEST_F(MainMenuTest, TheRoomButtonLogsAndStaysWhileTheRoomSceneIsNotBuilt) {
    Returning();
    OpenMenu();
    Seconds(kIntro + 0.1f);
    Tap(At("/Canvas/Room"));
    Frames(2);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 0);
    EXPECT_TRUE(Shown("/Canvas/Play")) << "nothing hidden for a scene that does not come";
    EXPECT_TRUE(engine::Log::Contains("Room decoration scene 16 is not in this build"));

    // Adding scene 16 to a copy of the table and setting it back is enough for the button to work,
    // since the test stops at the loading scene and checks only where it will lead.
    std::vector<engine::SceneEntry> table = rt->buildTable();
    table.push_back({16, "RoomDecoration"});
    rt->SetBuildTable(table);
    Tap(At("/Canvas/Room"));
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 1);
    EXPECT_EQ(game::LoadingScene::sceneInd, 16);
}

}  // namespace
