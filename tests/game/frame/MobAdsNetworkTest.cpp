// The ads facade over the simulated ads SDK: nothing before the consent
// answer, one initialisation, request extras, the banner, the interstitial
// rotation, retries that back off, the rewarded video's actions, the store
// page behind the gate, and its log lines.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/AdsSimulation.h"
#include "engine/services/AdOverlayView.h"
#include "engine/core/Time.h"
#include "game/frame/MobAdsNetwork.h"
#include "game/frame/ParentalGate.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using engine::Log;
using engine::LogLevel;
using game::MobAdsNetwork;

// Drives the ads facade against a simulated SDK and checks what reaches that SDK, what lands in
// the log and which callbacks run. A test usually spawns the facade, starts it with InitializeAds,
// steps simulated time and then reads the result back from the simulation. The consent answer in
// the player prefs must exist before that start, so the fixture stores one first. The facade's
// instance and its ad slots are static, which is why tests that loop over cases tear the fixture
// down and set it up again in between.
class MobAdsNetworkTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        Answered();
    }
    // The grown-ups have answered the consent question (no, thanks).
    static void Answered() { engine::PlayerPrefs::SetInt("ConsentSet", 0); }
    // Spawning is enough to set the static instance, with no frame run in between. Nothing has
    // been asked of the SDK yet, so a test can still change ids, fill or the network before it
    // calls InitializeAds.
    MobAdsNetwork& Facade() {
        Spawn("MobAdsNetwork");
        EXPECT_TRUE(MobAdsNetwork::instance);
        return *MobAdsNetwork::instance;
    }
    // Leaves the three ads loaded, provided the simulation fills and the network is up. The SDK
    // has answered by 0.55 s and a load takes one second more, so 1.6 s ends just after the loads
    // do.
    MobAdsNetwork& Ready() {
        MobAdsNetwork& ads = Facade();
        ads.InitializeAds();
        Seconds(1.6f);  // initialisation, then the loads
        return ads;
    }
    // The handle is looked up afresh on each call instead of being kept, because a new load can
    // put another ad in the slot.
    std::string InterstitialUnit() { return ads().unitId(MobAdsNetwork::interstitial.handle()); }
    // Null both when no overlay has been built and when the path names nothing, so a caller has to
    // assert on the result before using it.
    engine::GameObject* Overlay(const char* path) {
        auto root = ads().view().root();
        if (!root) return nullptr;
        engine::Transform* t = root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
};

// The three calls cover the moments at which a start can come: first, while the SDK is still
// working on the first, and after it has answered. A guard that looked only for a finished
// initialisation would let the second one through.
TEST_F(MobAdsNetworkTest, InitialisesOnceHoweverOftenItIsAsked) {
    MobAdsNetwork& facade = Facade();
    facade.InitializeAds();
    facade.InitializeAds();  // before the SDK has answered
    Seconds(1);
    EXPECT_TRUE(facade.initialized);
    facade.InitializeAds();  // a later main-menu start
    Seconds(1);
    EXPECT_EQ(ads().initializeCalls(), 1);
    EXPECT_EQ(facade.interstitialCounter, 0);
    EXPECT_TRUE(ads().pauseOnBackground()) << "the SDK is told to pause the app in the background";
    EXPECT_TRUE(MobAdsNetwork::bannerView.IsLive());
    EXPECT_TRUE(MobAdsNetwork::interstitial.IsLive());
    EXPECT_TRUE(MobAdsNetwork::rewardedAd.IsLive());
}

TEST_F(MobAdsNetworkTest, NothingIsAskedOfTheSdkBeforeTheConsentQuestionIsAnswered) {
    // A missing key differs from a stored 0: 0 is the answer no and lets the ads start, while no
    // key means nobody has answered.
    engine::PlayerPrefs::DeleteKey("ConsentSet");
    MobAdsNetwork& facade = Facade();
    facade.InitializeAds();
    // Asking for the banner must not slip past the wait and start the SDK by itself. Three seconds
    // would be long enough for an initialisation and its loads to show up.
    MobAdsNetwork::showBanner();
    Seconds(3);
    EXPECT_EQ(ads().initializeCalls(), 0);
    EXPECT_TRUE(ads().requests().empty());
    EXPECT_FALSE(ads().bannerShown());
    EXPECT_TRUE(Log::Contains("Ads wait for the grown-ups' answer to the consent question"));

    Answered();
    // The refused call must leave nothing behind that blocks a later one: the same facade starts
    // now and makes its three requests.
    facade.InitializeAds();  // the menu, once the answer is in
    Seconds(1.6f);
    EXPECT_TRUE(facade.initialized);
    EXPECT_EQ(ads().requests().size(), 3u);
}

TEST_F(MobAdsNetworkTest, EveryRequestIsForChildrenAndNonPersonalisedWhateverTheAnswer) {
    struct Case {
        const char* what;
        int stored;
        bool consent;
    };
    for (const Case& c : {Case{"agreed", 1, true}, Case{"declined", 0, false}}) {
        SCOPED_TRACE(c.what);
        FrameTest::TearDown();  // each case is a fresh run
        // The base SetUp is called instead of the fixture's own, since the case stores its own
        // answer next. The teardown goes first because the test framework has already run SetUp
        // once, and it runs one more TearDown after the loop.
        FrameTest::SetUp();
        engine::PlayerPrefs::SetInt("ConsentSet", c.stored);
        Ready();
        // The stored answer shows here, 1 giving true and 0 giving false, while the tags on the
        // requests below are the same in both cases.
        EXPECT_EQ(ads().mediationConsent(), c.consent) << "the mediated network still hears the answer";
        // The count is asserted before the loop, because a loop over an empty list would pass
        // without checking a single request.
        ASSERT_EQ(ads().requests().size(), 3u) << "interstitial, banner and rewarded video";
        for (const engine::AdRequest& r : ads().requests()) {
            EXPECT_TRUE(r.HasKeyword("game"));
            EXPECT_EQ(r.Extra("npa"), "1");
            EXPECT_EQ(r.Extra("tag_for_child_directed_treatment"), "1");
        }
    }
}

TEST_F(MobAdsNetworkTest, ALaterConsentLeavesTheNextRequestNonPersonalisedToo) {
    Ready();
    engine::PlayerPrefs::SetInt("ConsentSet", 1);
    // The answer went from 0 to 1 after the start, so this fresh request is the first that could
    // pick it up. Tags derived from the stored answer would come out differently here.
    MobAdsNetwork::instance->RequestBanner();
    EXPECT_EQ(ads().lastRequest().Extra("npa"), "1");
    EXPECT_EQ(ads().lastRequest().Extra("tag_for_child_directed_treatment"), "1");
}

TEST_F(MobAdsNetworkTest, InterstitialsRotateOverTheIdsAsEachFailsOrCloses) {
    MobAdsNetwork& facade = Facade();
    // Ids and fill are set before the start, so the very first load already uses unit-a and fails.
    facade.InterstitialIds = {"unit-a", "unit-b", "unit-c"};
    ads().SetFill(false);
    facade.InitializeAds();
    Seconds(0.55f);
    std::vector<std::string> order{InterstitialUnit()};
    // Each step waits one second of latency plus the current pause, so every reading falls just
    // after a new request: unit-a by 0.55 s, unit-b by 2.55 s, unit-c by 5.55 s, and unit-a again
    // by 10.55 s, where the rotation wraps.
    for (float pause : {1.0f, 2.0f, 4.0f}) {
        Seconds(1 + pause);  // each load fails after the SDK's latency; the next one comes after a pause
        order.push_back(InterstitialUnit());
    }
    ads().SetFill(true);  // the load under way still fails; the next one, 8 s later, fills
    // Ten seconds hold the failure of the pending load, the 8 s pause and the second the filled
    // load needs, so this ends near 20.55 s with unit-b ready.
    Seconds(1 + 8 + 1);
    ASSERT_TRUE(MobAdsNetwork::interstitial.IsLoaded());
    order.push_back(InterstitialUnit());
    MobAdsNetwork::ShowInterstitial();
    Frames(1);
    ASSERT_TRUE(ads().overlayShown());
    // The close has to ask for the next id without a pause, since one frame later unit-c is
    // already expected in the slot.
    ads().CloseOverlay();
    Frames(1);
    order.push_back(InterstitialUnit());
    EXPECT_EQ(order, (std::vector<std::string>{"unit-a", "unit-b", "unit-c", "unit-a", "unit-b", "unit-c"}))
        << "failures and a close each move the rotation on, wrapping to the first";
    EXPECT_TRUE(Log::Contains("HandleInterstitialFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(Log::Contains("HandleInterstitialLoaded event received"));
    EXPECT_TRUE(Log::Contains("HandleInterstitialOpened event received"));
    EXPECT_TRUE(Log::Contains("HandleInterstitialClosed event received"));
}

TEST_F(MobAdsNetworkTest, WithoutInterstitialIdsNothingIsLoadedAndTheRestStillWorks) {
    MobAdsNetwork& facade = Facade();
    facade.InterstitialIds.clear();
    facade.InitializeAds();
    Seconds(1.6f);
    EXPECT_FALSE(MobAdsNetwork::interstitial.IsLive());
    EXPECT_TRUE(Log::Contains("No interstitial ids: no interstitial is loaded"));
    // Both calls are made directly on the empty list, as a counter that wraps over zero ids has no
    // valid entry to land on.
    facade.LoadNextInterstitial();
    MobAdsNetwork::ShowInterstitial();
    Frames(1);
    EXPECT_FALSE(ads().overlayShown());
    EXPECT_TRUE(ads().bannerShown());
    EXPECT_TRUE(MobAdsNetwork::rewardedAd.IsLoaded());
}

TEST_F(MobAdsNetworkTest, AnInterstitialThatHasNotLoadedIsNotShownNorRetried) {
    Facade().InitializeAds();
    Seconds(0.6f);  // initialised, the first interstitial still loading
    // 0.6 s lies after the start of the load and before its end, so the slot is live but has
    // nothing to show. The extra second below lets the load finish, which would expose a show that
    // had been queued.
    MobAdsNetwork::ShowInterstitial();
    Frames(1);
    EXPECT_FALSE(ads().overlayShown());
    Seconds(1);
    EXPECT_FALSE(ads().overlayShown()) << "no show once it has loaded either";
}

TEST_F(MobAdsNetworkTest, TheTestInterstitialClosesByItsCrossFromItsFirstFrame) {
    Ready();
    MobAdsNetwork::ShowInterstitial();
    Frames(1);
    // Looked up one frame after the show, with no countdown waited out, so the button has to be
    // there and active straight away.
    engine::GameObject* cross = Overlay("FullScreen/Close");
    ASSERT_NE(cross, nullptr);
    ASSERT_TRUE(cross->activeInHierarchy());
    // The tap goes through the overlay's own button instead of CloseOverlay, so it also proves
    // that the button is wired up.
    Tap(*cross);
    EXPECT_FALSE(ads().overlayShown()) << "the cross closes the ad at once";
}

TEST_F(MobAdsNetworkTest, TheBannerSitsAtTheTopAndFollowsShowAndHide) {
    MobAdsNetwork::showBanner();  // before there is one: nothing
    // The hide is the last of the two early calls, yet the banner is up after Ready, so neither
    // call is remembered for a banner that comes later.
    MobAdsNetwork::HideBanner();
    Ready();
    EXPECT_TRUE(ads().bannerShown());
    EXPECT_EQ(ads().bannerPosition(), engine::AdPosition::Top);
    EXPECT_EQ(ads().unitId(MobAdsNetwork::bannerView.handle()), MobAdsNetwork::kTestBannerId);
    MobAdsNetwork::HideBanner();
    EXPECT_FALSE(ads().bannerShown());
    MobAdsNetwork::showBanner();
    EXPECT_TRUE(ads().bannerShown());
    EXPECT_TRUE(Log::Contains("HandleAdLoaded event received"));
    // One click leads to three events, and the facade has to log a line for each. The frame lets
    // them be delivered.
    ads().ClickBanner();
    Frames(1);
    for (const char* line : {"HandleAdOpened event received", "HandleAdLeftApplication event received",
                             "HandleAdClosed event received"})
        EXPECT_TRUE(Log::Contains(line)) << line;
}

TEST_F(MobAdsNetworkTest, ARewardedVideoThatIsNotReadyRunsTheFailureOnceAndShowsNothing) {
    struct Case {
        const char* what;
        float wait;  // after InitializeAds; < 0: never initialised
    };
    // With -1 no video has been asked for at all; with 0.6 one is asked for but its load is still
    // running. The caller has to see the same outcome in both cases.
    for (const Case& c : {Case{"no video yet", -1}, Case{"video still loading", 0.6f}}) {
        SCOPED_TRACE(c.what);
        FrameTest::TearDown();  // each case is a fresh run
        // The fixture's own SetUp runs here, so the consent answer is stored again and the second
        // case can start the ads.
        SetUp();
        MobAdsNetwork& facade = Facade();
        if (c.wait >= 0) {
            facade.InitializeAds();
            Seconds(c.wait);
        }
        int success = 0, fail = 0;
        facade.ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
        // Six seconds cover the rest of the pending load and a video of about five seconds, so a
        // late show, a second failure call or a stray success would all be counted.
        Seconds(6);
        EXPECT_EQ(fail, 1);
        EXPECT_EQ(success, 0);
        EXPECT_FALSE(ads().overlayShown());
    }
    EXPECT_TRUE(Log::Contains("Rewarded ad is not ready yet"));
}

TEST_F(MobAdsNetworkTest, ARewardedVideoWatchedToTheEndRunsTheSuccessOnceAndTheNextOneLoads) {
    MobAdsNetwork& facade = Ready();
    int success = 0, fail = 0;
    facade.ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    Frames(1);
    ASSERT_TRUE(ads().overlayShown());
    // The video runs for about five seconds, so this stops just past its end, when the overlay has
    // closed by itself.
    Seconds(5.1f);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 0);
    EXPECT_TRUE(Log::Contains("RewardedAdOpening event received"));
    EXPECT_TRUE(Log::Contains("RewardedAdClosed event received"));
    // The next load follows the close, and 1.1 s covers its one second of latency.
    Seconds(1.1f);
    EXPECT_TRUE(MobAdsNetwork::rewardedAd.IsLoaded()) << "a fresh video is ready for the next prompt";
}

TEST_F(MobAdsNetworkTest, ARewardedVideoClosedEarlyRunsNeitherAction) {
    MobAdsNetwork& facade = Ready();
    int success = 0, fail = 0;
    facade.ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    // Two seconds into a video of about five, so no reward has been earned when the overlay is
    // closed.
    Seconds(2);
    ads().CloseOverlay();
    Seconds(2);
    // Both counters can only go up, so a sum of 0 means that neither action ran.
    EXPECT_EQ(success + fail, 0);
}

TEST_F(MobAdsNetworkTest, ARewardedVideoThatFailsToShowRunsTheFailureOnce) {
    MobAdsNetwork& facade = Ready();
    MobAdsNetwork::ShowInterstitial();  // the screen is taken
    Frames(1);
    int success = 0, fail = 0;
    // The video is loaded, so this takes another path than the not-ready case: the show is tried,
    // and the SDK refuses it because one overlay is already up.
    facade.ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    Seconds(2);
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(success, 0);
    EXPECT_TRUE(Log::Contains("RewardedAdFailedToShow event received with message: Another ad is showing"));
}

TEST_F(MobAdsNetworkTest, WithoutFillTheRewardedVideoIsAskedForAgainAndAgain) {
    ads().SetFill(false);
    Ready();
    // With the wait in Ready this makes 3.6 s, which covers the first failure at about 1.5 s and
    // the new request a second later.
    Seconds(2);
    EXPECT_TRUE(Log::Contains("RewardedAdFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(MobAdsNetwork::rewardedAd.IsLive()) << "a new video is on its way";
    EXPECT_TRUE(Log::Contains("Rewarded video load failed: next try in 1 s"));
}

// The unscaled times at which the SDK was asked for an ad of this kind, over
// secs of play from now.
std::vector<double> RequestTimes(frametest::FrameTest& t, const std::string& kind, float secs,
                                 const std::function<void(double)>& each = {}) {
    std::vector<double> times;
    // Lines already in the log are skipped, so a request made before this call is not counted.
    std::size_t seen = Log::Lines().size();
    // The space at the end closes the kind, so a longer word that begins the same way does not
    // match. The search below accepts the text only at the start of a line.
    const std::string line = "ads: request " + kind + " ";
    for (int f = 0; f < static_cast<int>(secs * 60); ++f) {
        (void)t;
        // Running one frame at a time fixes each request to within a frame, about 0.017 s, which
        // is well inside the callers' tolerance of 0.05 s.
        engine::Runtime::current().RunFrames(1);
        const auto& lines = Log::Lines();
        for (; seen < lines.size(); ++seen)
            if (lines[seen].text.rfind(line, 0) == 0) times.push_back(engine::Time::unscaledTime);
        if (each) each(engine::Time::unscaledTime);
    }
    return times;
}

TEST_F(MobAdsNetworkTest, OfflineEveryKindOfAdIsAskedForAfterPausesThatDoubleUpToFiveMinutes) {
    for (const char* kind : {"interstitial", "rewarded"}) {
        SCOPED_TRACE(kind);
        FrameTest::TearDown();  // each kind is a fresh run
        SetUp();
        engine::Device::SetInternetReachability(engine::NetworkReachability::NotReachable);
        Facade().InitializeAds();
        // The eleven expected pauses add up to 1111 s and their loads to 11 s, so the twelfth
        // request comes a little after 1122 s and the thirteenth 301 s later. 1500 s of play hold
        // the whole series.
        std::vector<double> times = RequestTimes(*this, kind, 1500);
        // Twelve requests have eleven gaps between them, as many as the table below holds. With
        // fewer, the comparison would read past the end of pauses.
        ASSERT_GE(times.size(), 12u);
        std::vector<double> pauses;
        for (std::size_t i = 1; i < times.size(); ++i) pauses.push_back(times[i] - times[i - 1] - 1.0);  // less the latency
        // Doubling from 1 reaches 256. The next step would be 512, so the cap of 300 takes over
        // and then repeats.
        const double want[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
        for (std::size_t i = 0; i < std::size(want); ++i)
            EXPECT_NEAR(pauses[i], want[i], 0.05) << "pause " << i;
        EXPECT_LT(times.size(), 20u) << "not about once a second";
    }
    EXPECT_TRUE(Log::Contains("Interstitial load failed: next try in 300 s"));
}

TEST_F(MobAdsNetworkTest, TheNetworkComingBackAsksAtOnceAndAFillStartsThePausesOver) {
    engine::Device::SetInternetReachability(engine::NetworkReachability::NotReachable);
    MobAdsNetwork& facade = Ready();
    // About 61.6 s have passed after this. The sixth try failed near 37.5 s and the seventh is due
    // near 69.5 s, so the facade is in the middle of its 32 s pause when the network returns.
    Seconds(60);  // a minute offline: the pauses have grown to 32 s
    ASSERT_TRUE(facade.interstitialRetry().waiting());
    ASSERT_GE(facade.interstitialRetry().nextDelay, 32);
    ASSERT_FALSE(ads().bannerShown());
    engine::Device::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    const double back = engine::Time::unscaledTime;
    // The window is half a second longer than a load, so the request is timed and its fill has
    // arrived before the checks below.
    std::vector<double> times = RequestTimes(*this, "interstitial", 1.5f);
    ASSERT_FALSE(times.empty());
    EXPECT_LT(times[0] - back, 0.05) << "asked again on the next frame";
    EXPECT_TRUE(MobAdsNetwork::interstitial.IsLoaded());
    EXPECT_TRUE(MobAdsNetwork::rewardedAd.IsLoaded());
    EXPECT_TRUE(ads().bannerShown()) << "the banner is asked for again too";
    EXPECT_EQ(facade.interstitialRetry().nextDelay, MobAdsNetwork::kFirstRetrySeconds) << "a fill starts over";

    // The next failure pauses 1 s again, not where the offline pauses had got to.
    ads().SetFill(false);
    MobAdsNetwork::ShowInterstitial();
    Frames(1);
    ads().CloseOverlay();
    Frames(1);
    // The request made by the close is logged before this window opens. It fails after a second
    // and the 1 s pause follows, so one new request falls near 2 s. The pause after that is 2 s
    // and ends outside the window; a first pause of 32 s would leave the window empty.
    std::vector<double> again = RequestTimes(*this, "interstitial", 2.5f);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(Log::Contains("Interstitial load failed: next try in 1 s"));
}

TEST_F(MobAdsNetworkTest, ItSaysItsPackageNameOrAsksForOne) {
    MobAdsNetwork& facade = Facade();
    Frames(1);
    EXPECT_TRUE(Log::Contains("Package Name IS :com.tinyvet.clinic"));
    facade.PackageName.clear();
    Log::ClearLines();
    engine::GameObject& bare = Make("Bare facade");
    // With an instance present the new component would take itself for a copy and remove itself
    // without a word, so the slot is emptied first. The component is added bare, without the
    // prefab's data, and so has no package name.
    MobAdsNetwork::instance = nullptr;
    bare.AddComponent<MobAdsNetwork>();
    Frames(1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Enter a valid package name in inspector view!"));
}

TEST_F(MobAdsNetworkTest, OneFacadeLivesForTheRunAndLaterCopiesRemoveThemselves) {
    engine::PlayerPrefs::SetInt("AdsPopUp", 1);  // a returning player: the menu starts the ads
    engine::PlayerPrefs::SetInt("StartPolicy", 100);
    Open(0);
    // The raw pointer is kept for the comparison after the scene change, which the first facade
    // has to survive.
    MobAdsNetwork* first = MobAdsNetwork::instance.get();
    ASSERT_NE(first, nullptr);
    Seconds(1);
    EXPECT_TRUE(first->initialized) << "the title starts the ads";
    // The first facade has already logged its package name, so the log is emptied to leave only
    // what the copy might say.
    Log::ClearLines();
    Open(1);
    // The frame lets the new scene's copy finish removing itself before the objects are counted.
    Frames(1);
    EXPECT_EQ(MobAdsNetwork::instance.get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<MobAdsNetwork>().size(), 1u);
    EXPECT_FALSE(Log::Contains("Package Name IS :")) << "the copy says nothing";
}

TEST_F(MobAdsNetworkTest, RateUsOpensTheStorePageOfThePackageOnlyThroughTheGate) {
    engine::Device::SetAllowedURLs({"https://play.google.com/store/apps/details?id=com.tinyvet.clinic"});
    // The hook is replaced by one that does nothing, so no browser starts, while openedURLs still
    // records the call.
    engine::Device::openURLHook = [](const std::string&) {};
    MobAdsNetwork& facade = Facade();
    facade.RateUs();
    EXPECT_TRUE(engine::Device::openedURLs().empty()) << "no gate in the scene: nothing opens";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "parental gate: none in this scene"));

    Open(0);  // the title holds a gate
    Frames(1);
    // The title scene brings a facade of its own, which has to give way to the one spawned
    // earlier; otherwise the reference used below would no longer be the live instance.
    ASSERT_EQ(MobAdsNetwork::instance.get(), &facade);
    facade.RateUs();
    ASSERT_TRUE(game::ParentalGate::instance);
    ASSERT_TRUE(game::ParentalGate::instance->rightAnswer);
    EXPECT_TRUE(engine::Device::openedURLs().empty()) << "the question comes first";
    Tap(*game::ParentalGate::instance->rightAnswer);
    ASSERT_EQ(engine::Device::openedURLs().size(), 1u);
    EXPECT_EQ(engine::Device::openedURLs()[0], "https://play.google.com/store/apps/details?id=com.tinyvet.clinic");
    // The list is static and would otherwise carry over into later tests.
    engine::Device::SetAllowedURLs({});
}

}  // namespace
