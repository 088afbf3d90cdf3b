// The ads facade over the simulated ads SDK: one initialisation, consent and
// request extras, the banner, the interstitial rotation, the rewarded video's
// actions, and its log lines.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/AdsSimulation.h"
#include "engine/services/AdOverlayView.h"
#include "game/frame/MobAdsNetwork.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using engine::Log;
using engine::LogLevel;
using game::MobAdsNetwork;

// These tests step simulated time and then read the outcome from three places: the simulated SDK
// behind ads(), the facade's static ad handles, and the log. Facade() only creates the facade,
// while Ready() also initialises it and waits out the first loads. Anything that must shape the
// first requests, such as the fill, the stored consent or the interstitial ids, has to be set
// before InitializeAds() runs. The waits are cut to the simulation's timing, with initialisation
// over by about half a second and each load taking about one more.
class MobAdsNetworkTest : public frametest::FrameTest {
protected:
    // Leaves the facade uninitialised, so a test can still change its ids before the first request
    // goes out.
    MobAdsNetwork& Facade() {
        Spawn("MobAdsNetwork");
        EXPECT_TRUE(MobAdsNetwork::instance);
        return *MobAdsNetwork::instance;
    }
    MobAdsNetwork& Ready() {
        MobAdsNetwork& ads = Facade();
        ads.InitializeAds();
        // Loads need about a second after initialisation; 0.6 s is still too early, as the
        // not-yet-loaded cases below rely on.
        Seconds(1.6f);  // initialisation, then the loads
        return ads;
    }
    // Goes through the static handle on each call, so after a failure or a close it names the
    // replacement ad and not the one that ended.
    std::string InterstitialUnit() { return ads().unitId(MobAdsNetwork::interstitial.handle()); }
    // Returns null both when no overlay root exists and when the path is not found under it, so
    // callers assert before using the result.
    engine::GameObject* Overlay(const char* path) {
        auto root = ads().view().root();
        if (!root) return nullptr;
        engine::Transform* t = root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
};

TEST_F(MobAdsNetworkTest, InitialisesOnceHoweverOftenItIsAsked) {
    MobAdsNetwork& facade = Facade();
    facade.InitializeAds();
    // At this point `initialized` cannot be relied on to stop a second start, because the first
    // call is still waiting for its answer.
    facade.InitializeAds();  // before the SDK has answered
    Seconds(1);
    EXPECT_TRUE(facade.initialized);
    facade.InitializeAds();  // a later main-menu start
    Seconds(1);
    EXPECT_EQ(ads().initializeCalls(), 1);
    // The rotation is still on its first id, so the repeated calls did not ask for further
    // interstitials.
    EXPECT_EQ(facade.interstitialCounter, 0);
    EXPECT_TRUE(ads().pauseOnBackground()) << "the SDK is told to pause the app in the background";
    // IsLive says that an ad object exists behind the handle; whether it has loaded is a separate
    // question, asked with IsLoaded.
    EXPECT_TRUE(MobAdsNetwork::bannerView.IsLive());
    EXPECT_TRUE(MobAdsNetwork::interstitial.IsLive());
    EXPECT_TRUE(MobAdsNetwork::rewardedAd.IsLive());
}

TEST_F(MobAdsNetworkTest, ConsentDecidesPersonalisationAndEveryRequestIsForChildren) {
    struct Case {
        const char* what;
        int stored;  // -1: no key
        bool consent;
        // Expected "npa" extra: "1" asks for non-personalised ads, and after consent it reads back
        // empty. A player who was never asked counts as one who declined.
        std::string npa;
    };
    const Case cases[] = {{"no key", -1, false, "1"}, {"agreed", 1, true, ""}, {"declined", 0, false, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameTest::TearDown();  // each case is a fresh run
        // The exact count of three requests below holds only if those of the previous case are
        // gone, and the stored consent must not carry over either.
        FrameTest::SetUp();
        // Has to come before Ready(), which sends all three requests and hands the consent to
        // mediation.
        if (c.stored >= 0) engine::PlayerPrefs::SetInt("ConsentSet", c.stored);
        Ready();
        EXPECT_EQ(ads().mediationConsent(), c.consent);
        ASSERT_EQ(ads().requests().size(), 3u) << "interstitial, banner and rewarded video";
        for (const engine::AdRequest& r : ads().requests()) {
            EXPECT_TRUE(r.HasKeyword("game"));
            EXPECT_EQ(r.Extra("npa"), c.npa);
            EXPECT_EQ(r.Extra("tag_for_child_directed_treatment"), "1");
        }
    }
}

TEST_F(MobAdsNetworkTest, ALaterConsentCountsFromTheNextRequestOn) {
    Ready();
    engine::PlayerPrefs::SetInt("ConsentSet", 1);
    // Ready() ran with no stored key, so its requests carried "1". A fresh request shows that
    // consent is read when a request is built and not kept from initialisation.
    MobAdsNetwork::instance->RequestBanner();
    EXPECT_EQ(ads().lastRequest().Extra("npa"), "");
}

TEST_F(MobAdsNetworkTest, InterstitialsRotateOverTheIdsAsEachFailsOrCloses) {
    MobAdsNetwork& facade = Facade();
    facade.InterstitialIds = {"unit-a", "unit-b", "unit-c"};
    // Switched off before initialising, so that the very first load already fails.
    ads().SetFill(false);
    facade.InitializeAds();
    Seconds(0.55f);
    // The first id is recorded while its load is under way; three failures one second apart then
    // add unit-b, unit-c and, after wrapping, unit-a.
    std::vector<std::string> order{InterstitialUnit()};
    for (int i = 0; i < 3; ++i) {
        Seconds(1);  // each load fails after the SDK's latency; the next one starts at once
        order.push_back(InterstitialUnit());
    }
    ads().SetFill(true);  // the load under way still fails; the next one fills
    // Covers two latencies: unit-a's load fails in the first second, then unit-b is requested and
    // fills in the second.
    Seconds(2.05f);
    order.push_back(InterstitialUnit());
    MobAdsNetwork::ShowInterstitial();
    Frames(1);
    ASSERT_TRUE(ads().overlayShown());
    // Closing moves the rotation on just as a failure does, from unit-b to unit-c.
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
    // Asked for directly as well, since an empty list leaves the rotation no index to wrap to.
    // Neither this call nor the show may fail.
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
    MobAdsNetwork::ShowInterstitial();
    Frames(1);
    EXPECT_FALSE(ads().overlayShown());
    // By now the interstitial has loaded, so a show request that had been remembered would come up
    // here.
    Seconds(1);
    EXPECT_FALSE(ads().overlayShown()) << "no show once it has loaded either";
}

TEST_F(MobAdsNetworkTest, TheTestInterstitialClosesByItsCrossFromItsFirstFrame) {
    Ready();
    MobAdsNetwork::ShowInterstitial();
    Frames(1);
    engine::GameObject* cross = Overlay("FullScreen/Close");
    ASSERT_NE(cross, nullptr);
    // Checked through the whole hierarchy, because a cross under a hidden parent could not be
    // tapped.
    ASSERT_TRUE(cross->activeInHierarchy());
    Tap(*cross);
    EXPECT_FALSE(ads().overlayShown()) << "the cross closes the ad at once";
}

TEST_F(MobAdsNetworkTest, TheBannerSitsAtTheTopAndFollowsShowAndHide) {
    // No facade has been spawned yet, so both static calls meet an empty banner handle and must
    // simply return.
    MobAdsNetwork::showBanner();  // before there is one: nothing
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
    ads().ClickBanner();
    Frames(1);
    // One click yields three events in the simulation: the ad opens, the player leaves the app,
    // and the ad closes on return.
    for (const char* line : {"HandleAdOpened event received", "HandleAdLeftApplication event received",
                             "HandleAdClosed event received"})
        EXPECT_TRUE(Log::Contains(line)) << line;
}

TEST_F(MobAdsNetworkTest, ARewardedVideoThatIsNotReadyRunsTheFailureOnceAndShowsNothing) {
    struct Case {
        const char* what;
        float wait;  // after InitializeAds; < 0: never initialised
    };
    // The two cases differ in what exists: in the first no video was ever requested, in the second
    // a request is out but unanswered.
    for (const Case& c : {Case{"no video yet", -1}, Case{"video still loading", 0.6f}}) {
        SCOPED_TRACE(c.what);
        FrameTest::TearDown();  // each case is a fresh run
        FrameTest::SetUp();
        MobAdsNetwork& facade = Facade();
        if (c.wait >= 0) {
            facade.InitializeAds();
            Seconds(c.wait);
        }
        int success = 0, fail = 0;
        facade.ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
        // Longer than the remaining load and a whole video together, so a late show or a second
        // call of either action would be caught.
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
    // The simulated video runs for about five seconds and then closes itself, without a
    // CloseOverlay() from the test.
    Seconds(5.1f);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 0);
    EXPECT_TRUE(Log::Contains("RewardedAdOpening event received"));
    EXPECT_TRUE(Log::Contains("RewardedAdClosed event received"));
    // One more load latency, for the replacement requested after the close.
    Seconds(1.1f);
    EXPECT_TRUE(MobAdsNetwork::rewardedAd.IsLoaded()) << "a fresh video is ready for the next prompt";
}

TEST_F(MobAdsNetworkTest, ARewardedVideoClosedEarlyRunsNeitherAction) {
    MobAdsNetwork& facade = Ready();
    int success = 0, fail = 0;
    facade.ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    // Well short of the video's five seconds, so no reward has been earned when the overlay
    // closes.
    Seconds(2);
    ads().CloseOverlay();
    Seconds(2);
    // Both counters only go up, so a sum of zero means that neither action ran.
    EXPECT_EQ(success + fail, 0);
}

TEST_F(MobAdsNetworkTest, ARewardedVideoThatFailsToShowRunsTheFailureOnce) {
    MobAdsNetwork& facade = Ready();
    // The video itself is loaded, so the readiness check passes and the failure comes from the
    // SDK's failed-to-show event instead.
    MobAdsNetwork::ShowInterstitial();  // the screen is taken
    Frames(1);
    int success = 0, fail = 0;
    facade.ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    Seconds(2);
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(success, 0);
    EXPECT_TRUE(Log::Contains("RewardedAdFailedToShow event received with message: Another ad is showing"));
}

TEST_F(MobAdsNetworkTest, WithoutFillTheRewardedVideoIsAskedForAgainAndAgain) {
    ads().SetFill(false);
    Ready();
    // Long enough for more than one failed load; a live handle after that means the failed video
    // was replaced.
    Seconds(2);
    EXPECT_TRUE(Log::Contains("RewardedAdFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(MobAdsNetwork::rewardedAd.IsLive()) << "a new video is on its way";
}

TEST_F(MobAdsNetworkTest, ItSaysItsPackageNameOrAsksForOne) {
    MobAdsNetwork& facade = Facade();
    Frames(1);
    EXPECT_TRUE(Log::Contains("Package Name IS :com.tinyvet.clinic"));
    facade.PackageName.clear();
    Log::ClearLines();
    engine::GameObject& bare = Make("Bare facade");
    // With an instance still registered, the new component would count as a later copy and remove
    // itself before it could complain.
    MobAdsNetwork::instance = nullptr;
    bare.AddComponent<MobAdsNetwork>();
    Frames(1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Enter a valid package name in inspector view!"));
}

TEST_F(MobAdsNetworkTest, OneFacadeLivesForTheRunAndLaterCopiesRemoveThemselves) {
    Open(0);
    // Kept as a raw pointer to compare identity after the next scene has opened.
    MobAdsNetwork* first = MobAdsNetwork::instance.get();
    ASSERT_NE(first, nullptr);
    Seconds(1);
    EXPECT_TRUE(first->initialized) << "the title starts the ads";
    // The first facade has already logged its package name, so the lines are cleared to hear only
    // the copy.
    Log::ClearLines();
    Open(1);
    Frames(1);
    EXPECT_EQ(MobAdsNetwork::instance.get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<MobAdsNetwork>().size(), 1u);
    EXPECT_FALSE(Log::Contains("Package Name IS :")) << "the copy says nothing";
}

TEST_F(MobAdsNetworkTest, RateUsOpensTheStorePageOfThePackage) {
    engine::Device::SetAllowedURLs({"https://play.google.com/store/apps/details?id=com.tinyvet.clinic"});
    // An empty hook keeps the test from opening a real browser; the request is still recorded in
    // openedURLs().
    engine::Device::openURLHook = [](const std::string&) {};
    Facade().RateUs();
    ASSERT_EQ(engine::Device::openedURLs().size(), 1u);
    EXPECT_EQ(engine::Device::openedURLs()[0], "https://play.google.com/store/apps/details?id=com.tinyvet.clinic");
}

}  // namespace
