// The simulated ads network: timing (always later, never inside the call,
// in unscaled time), fill and offline failures, generation-checked handles,
// the full-screen overlays' outcomes and what the game's requests said.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/services/AdOverlayView.h"
#include "engine/services/AdsSimulation.h"
#include "engine/services/BannerView.h"
#include "engine/services/InterstitialAd.h"
#include "engine/services/RewardedAd.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

using engine::AdKind;
using engine::AdRequest;
using engine::AdView;
using engine::Services;

// Joins with a comma and no space, so a run of events compares as one string such as
// "opening,closed". An empty list gives "", which is how the tests say that nothing was reported.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& e : v) s += (s.empty() ? "" : ",") + e;
    return s;
}

// Drives the simulated network by hand: a test asks for something, moves time on with Frames or
// Seconds, then compares the recorded events. 60 frames make one second, so exact frame counts can
// probe both sides of a delay.
class ServicesAdsTest : public EngineTest {
protected:
    // Valid while the simulation is the installed service; adsSimulation() is null once another
    // one has been set.
    engine::AdsSimulation& sim() { return *Services::adsSimulation(); }

    // An ad of the kind that writes each event it gets into events.
    AdView NewAd(AdKind kind) {
        AdView ad;
        switch (kind) {
            case AdKind::Banner: ad = Services::ads().CreateBanner("banner-unit"); break;
            case AdKind::Interstitial: ad = Services::ads().CreateInterstitial("interstitial-unit"); break;
            case AdKind::Rewarded: ad = Services::ads().CreateRewarded("rewarded-unit"); break;
        }
        // The callbacks capture this and write into one shared list, so the order of events across
        // several ads can be seen as well.
        engine::AdCallbacks cb;
        cb.loaded = [this] { events.push_back("loaded"); };
        cb.failedToLoad = [this](const std::string& e) { events.push_back("failedToLoad"); lastError = e; };
        cb.opening = [this] { events.push_back("opening"); };
        cb.closed = [this] { events.push_back("closed"); };
        cb.leavingApplication = [this] { events.push_back("leavingApplication"); };
        cb.failedToShow = [this](const std::string& e) { events.push_back("failedToShow"); lastError = e; };
        cb.userEarnedReward = [this](double amount, const std::string& type) {
            events.push_back("earned");
            earnedAmount = amount;
            earnedType = type;
        };
        Services::ads().Subscribe(ad.handle(), cb);
        return ad;
    }

    // Leaves the ad loaded and the list empty, so the caller's expected events start at Show. It
    // uses EXPECT because ASSERT cannot be used in a function that returns a value.
    engine::RewardedAd LoadedRewarded() {
        engine::RewardedAd ad(NewAd(AdKind::Rewarded).handle());
        ad.Load({});
        Seconds(1.0f);
        EXPECT_TRUE(ad.IsLoaded()) << "rewarded ad should be loaded after the load latency";
        events.clear();
        return ad;
    }

    // In order of arrival and shared by all ads from NewAd. A test that repeats a scenario in a
    // loop clears it between rounds.
    std::vector<std::string> events;
    // Written by both failedToLoad and failedToShow; the later one wins.
    std::string lastError;
    double earnedAmount = 0;
    std::string earnedType;
};

// The delay is 0.5 s, or 30 frames: 29 frames reach 0.483 s and must report nothing, and the next
// one must report. The two seconds after that would show a repeated completion.
TEST_F(ServicesAdsTest, InitializeCompletesAfterItsDelayAndNotBefore) {
    int completed = 0;
    Services::ads().Initialize([&] { ++completed; });
    EXPECT_EQ(completed, 0) << "Initialize must not complete inside the call";
    Frames(29);  // 0.483 s
    EXPECT_EQ(completed, 0) << "expected no completion before 0.5 s, got one at " << engine::Time::unscaledTime;
    Frames(1);
    EXPECT_EQ(completed, 1) << "expected completion at 0.5 s";
    EXPECT_TRUE(sim().initialized());
    Seconds(2);
    EXPECT_EQ(completed, 1) << "completion is reported once per Initialize";
}

// The latency is 1 s for all three kinds: 59 frames are 0.983 s, too early, and the 60th reaches
// it. IsLoaded must change in step with the callback.
TEST_F(ServicesAdsTest, LoadsReportAfterTheLatencyAndNeverInsideLoad) {
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
        SCOPED_TRACE(engine::AdKindName(kind));
        events.clear();
        AdView ad = NewAd(kind);
        bool loaded = false;
        // With the recorder's own loaded callback gone, a good load leaves events empty. Anything
        // found there later is an event that was not due.
        ad.OnLoaded([&] { loaded = true; });  // replaces the recorder's loaded
        ad.Load({});
        EXPECT_FALSE(loaded) << "loaded fired inside Load";
        Frames(59);
        EXPECT_FALSE(loaded) << "loaded fired before the 1 s latency";
        EXPECT_FALSE(Services::ads().IsLoaded(ad.handle()));
        Frames(1);
        EXPECT_TRUE(loaded) << "expected loaded after 1 s";
        EXPECT_TRUE(Services::ads().IsLoaded(ad.handle()));
        EXPECT_EQ(Join(events), "") << "only the one loaded event was due";
        ad.Destroy();
    }
}

// Shows which failure wins. With no fill and no network together the error is about the network,
// so the connection is judged before the fill. A device without a network fails like a simulated
// one, even with fill on.
TEST_F(ServicesAdsTest, NoFillAndOfflineLoadsFailLater) {
    struct Case {
        const char* name;
        bool fill;
        bool offline;
        bool deviceOffline;
        const char* errorPart;
    };
    const Case cases[] = {
        {"nofill", false, false, false, "No fill"},
        {"offline", true, true, false, "no internet connection"},
        {"offline and nofill", false, true, false, "no internet connection"},
        {"the device has no network", true, false, true, "no internet connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        lastError.clear();
        sim().SetFill(c.fill);
        sim().SetOffline(c.offline);
        // Set for each case in both directions, so that one case cannot carry over into the next.
        engine::Device::SetInternetReachability(c.deviceOffline ? engine::NetworkReachability::NotReachable
                                                                : engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
            events.clear();
            AdView ad = NewAd(kind);
            ad.Load({});
            EXPECT_EQ(Join(events), "") << "nothing may be reported inside Load";
            Seconds(1.0f);
            EXPECT_EQ(Join(events), "failedToLoad") << "for " << engine::AdKindName(kind);
            EXPECT_NE(lastError.find(c.errorPart), std::string::npos)
                << "expected an error mentioning \"" << c.errorPart << "\", got \"" << lastError << "\"";
            EXPECT_FALSE(Services::ads().IsLoaded(ad.handle()));
        }
    }
    EXPECT_FALSE(sim().bannerShown()) << "a banner that failed to load is not shown";
}

// Checks handles twice: first while a load is pending, then after the slot has gone to another ad.
TEST_F(ServicesAdsTest, DestroyedAdsNeverGetTheirPendingCallbacks) {
    AdView ad = NewAd(AdKind::Interstitial);
    ad.Load({});
    // Half of the 1 s latency, so the load is still under way when the ad is destroyed.
    Frames(30);
    ad.Destroy();
    Seconds(3);
    EXPECT_EQ(Join(events), "") << "a destroyed ad's load must not be reported";
    EXPECT_FALSE(ad.IsLive());

    // A new ad may reuse the slot: the old handle still names nothing.
    AdView next = NewAd(AdKind::Interstitial);
    // Without the same index the calls below would prove nothing, as they would aim at an empty
    // slot.
    ASSERT_EQ(next.handle().index, ad.handle().index) << "the test wants the slot reused";
    // If the index alone were compared, this would load the new ad, and its loaded event would
    // show up within the two seconds below.
    ad.Load({});
    ad.Destroy();
    Seconds(2);
    EXPECT_EQ(Join(events), "") << "calls through a dead handle must not reach the slot's new ad";
    EXPECT_TRUE(next.IsLive()) << "Destroy through a dead handle destroyed the new ad";
}

// Destroy removes the overlay inside the call. The six seconds afterwards outlast the 5 s video,
// so a countdown left running would have reported by then.
TEST_F(ServicesAdsTest, DestroyingTheShownAdTakesItsOverlayDownSilently) {
    engine::RewardedAd ad = LoadedRewarded();
    ad.Show();
    Frames(1);
    ASSERT_TRUE(sim().overlayShown());
    ad.Destroy();
    EXPECT_FALSE(sim().overlayShown());
    Seconds(6);
    EXPECT_EQ(Join(events), "opening") << "no reward and no closed after the ad was destroyed";
}

// Follows one video from start to end. Show raises the overlay and uses up the load at once, but
// events wait for the next frame. The reward must come before closed, so a listener knows the
// outcome by the time the ad closes.
TEST_F(ServicesAdsTest, RewardedWatchedToTheEndEarnsThenCloses) {
    sim().SetReward(10, "coins");
    engine::RewardedAd ad = LoadedRewarded();
    ad.Show();
    EXPECT_EQ(Join(events), "") << "opening must come from the frame, not from Show";
    EXPECT_TRUE(sim().overlayShown());
    EXPECT_FALSE(ad.IsLoaded()) << "a shown ad needs a new load";
    Frames(1);
    EXPECT_EQ(Join(events), "opening");
    Seconds(2);
    // One frame and 2 s have passed, so 5 - 2.017 = 2.983 s are left; the tolerance of 0.05 covers
    // that frame.
    EXPECT_NEAR(sim().secondsLeft(), 3.0f, 0.05f) << "countdown after 2 s of 5";
    Seconds(2.9f);
    EXPECT_EQ(Join(events), "opening") << "nothing before the video ends";
    EXPECT_TRUE(sim().overlayShown());
    // Goes from 4.917 s to 5.017 s, just past the end of the video.
    Seconds(0.1f);
    EXPECT_EQ(Join(events), "opening,earned,closed");
    EXPECT_FALSE(sim().overlayShown());
    EXPECT_EQ(earnedAmount, 10);
    EXPECT_EQ(earnedType, "coins");
}

// Closes at 4.5 s of 5. The overlay goes down inside the call, and the three seconds after it
// carry time past the 5 s mark, where a reward still pending would arrive.
TEST_F(ServicesAdsTest, RewardedClosedBeforeTheEndClosesWithoutReward) {
    engine::RewardedAd ad = LoadedRewarded();
    ad.Show();
    Seconds(4.5f);
    sim().CloseOverlay();
    EXPECT_FALSE(sim().overlayShown());
    Frames(1);
    Seconds(3);
    EXPECT_EQ(Join(events), "opening,closed");
}

// Unsubscribing cuts the listener off without stopping the ad: the video plays for its 5 s and
// takes its overlay down, all unheard.
TEST_F(ServicesAdsTest, UnsubscribeAllSilencesEveryEvent) {
    engine::RewardedAd ad = LoadedRewarded();
    ad.UnsubscribeAll();
    ad.Show();
    Seconds(6);
    EXPECT_EQ(Join(events), "") << "no event may reach a listener that was unsubscribed";
    EXPECT_FALSE(sim().overlayShown()) << "the video still ran its course";
}

// A failed Show follows the same rule as a good one: nothing is reported inside the call, and the
// answer comes with the next frame.
TEST_F(ServicesAdsTest, ShowingARewardedAdThatIsNotLoadedFailsToShowLater) {
    engine::RewardedAd ad(NewAd(AdKind::Rewarded).handle());
    ad.Show();
    EXPECT_EQ(Join(events), "");
    Frames(1);
    EXPECT_EQ(Join(events), "failedToShow");
    EXPECT_FALSE(sim().overlayShown());
}

// Both ways of closing must give the same events. Counting starts at Show: 4.9 s is 294 frames and
// the overlay is still up, and 6 more frames make 300, exactly 5 s, which closes it.
TEST_F(ServicesAdsTest, InterstitialClosesByItselfAfterFiveSecondsOrByItsCross) {
    for (bool byCross : {false, true}) {
        SCOPED_TRACE(byCross ? "closed by the cross" : "closed by time");
        engine::InterstitialAd ad(NewAd(AdKind::Interstitial).handle());
        ad.Load({});
        Seconds(1);
        ASSERT_TRUE(ad.IsLoaded());
        // Drops the loaded event, so the lists below hold what came after Show.
        events.clear();
        ad.Show();
        if (byCross) {
            Seconds(1);
            sim().CloseOverlay();
            Frames(1);
            EXPECT_EQ(Join(events), "opening,closed");
        } else {
            Seconds(4.9f);
            EXPECT_TRUE(sim().overlayShown()) << "the interstitial stays up for 5 s";
            EXPECT_EQ(Join(events), "opening");
            Seconds(0.1f);
            EXPECT_FALSE(sim().overlayShown());
            EXPECT_EQ(Join(events), "opening,closed");
        }
        ad.Destroy();
    }
}

// With timeScale at 0 the game clock stands still, yet initialising (0.5 s), loading (1 s) and the
// video (5 s) all finish. If any of them used scaled time, it would hang in a paused game.
TEST_F(ServicesAdsTest, EverythingRunsWhileTheGameIsPaused) {
    engine::Time::timeScale = 0;
    bool ready = false;
    Services::ads().Initialize([&] { ready = true; });
    Seconds(0.5f);
    EXPECT_TRUE(ready) << "initialisation waits on unscaled time";
    engine::RewardedAd ad(NewAd(AdKind::Rewarded).handle());
    ad.Load({});
    Seconds(1);
    ASSERT_TRUE(ad.IsLoaded()) << "loads follow unscaled time";
    ad.Show();
    Seconds(5);
    EXPECT_EQ(Join(events), "loaded,opening,earned,closed");
    EXPECT_EQ(engine::Time::time, 0.0) << "the game clock stayed paused";
}

// A banner needs no Show after its load; it appears by itself. Hide and Show work at once and
// report nothing, which the exact list below also proves.
TEST_F(ServicesAdsTest, BannerShowsOnceLoadedAndFollowsShowAndHide) {
    engine::BannerView banner(NewAd(AdKind::Banner).handle());
    banner.Load({});
    EXPECT_FALSE(sim().bannerShown()) << "not before it loaded";
    Seconds(1);
    EXPECT_TRUE(sim().bannerShown());
    banner.Hide();
    EXPECT_FALSE(sim().bannerShown());
    banner.Show();
    EXPECT_TRUE(sim().bannerShown());
    // One click gives three events, all delivered in the next frame: opening, leavingApplication,
    // closed.
    sim().ClickBanner();
    Frames(1);
    EXPECT_EQ(Join(events), "loaded,opening,leavingApplication,closed");
    banner.Destroy();
    EXPECT_FALSE(sim().bannerShown());
}

// A request is recorded when Load is called, in call order, so no frame has to pass before it can
// be read. An extra that was not set reads as an empty string.
TEST_F(ServicesAdsTest, RequestsAreRecordedAsSent) {
    AdRequest personal;
    personal.keywords = {"game", "kids"};
    AdRequest nonPersonal;
    nonPersonal.keywords = {"game"};
    nonPersonal.extras["npa"] = "1";
    AdView a = NewAd(AdKind::Banner);
    AdView b = NewAd(AdKind::Rewarded);
    a.Load(personal);
    b.Load(nonPersonal);
    ASSERT_EQ(sim().requests().size(), 2u);
    EXPECT_TRUE(sim().requests()[0].HasKeyword("kids"));
    EXPECT_EQ(sim().requests()[0].Extra("npa"), "");
    const AdRequest last = sim().lastRequest();
    EXPECT_TRUE(last.HasKeyword("game"));
    EXPECT_EQ(last.Extra("npa"), "1") << "expected extra npa=1 on the last request";
}

// Both loads fall due at the same moment, and so do both completions. Each throw must be caught
// around its own callback and logged as an error; otherwise the good ad and the second completion
// would be lost.
TEST_F(ServicesAdsTest, AThrowingCallbackIsLoggedAndTheNextEventsStillCome) {
    AdView bad = NewAd(AdKind::Interstitial);
    bad.OnLoaded([] { throw std::runtime_error("facade broke"); });
    AdView good = NewAd(AdKind::Rewarded);
    bool initDone = false;
    Services::ads().Initialize([] { throw std::runtime_error("init broke"); });
    Services::ads().Initialize([&] { initDone = true; });
    bad.Load({});
    good.Load({});
    Seconds(1);
    EXPECT_TRUE(initDone) << "a throwing completion must not stop the next one";
    // One entry: bad has replaced its recorder callback with the one that throws, so this loaded
    // comes from good.
    EXPECT_EQ(Join(events), "loaded") << "the rewarded ad after the throwing callback";
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "facade broke"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "init broke"));
}

// The callback destroys the very ad that is reporting and starts another, so the service's set of
// ads changes while it is delivering. The second load begins at 1 s and is due at 2 s.
TEST_F(ServicesAdsTest, ACallbackMayDestroyAndCreateAds) {
    engine::InterstitialAd first(NewAd(AdKind::Interstitial).handle());
    // Declared outside the callback, because the lambda fills it by reference and the ad must
    // still be held after the callback returns.
    engine::InterstitialAd second;
    first.OnLoaded([&] {
        first.Destroy();
        second = Services::ads().CreateInterstitial("replacement");
        second.OnLoaded([this] { events.push_back("second loaded"); });
        second.Load({});
    });
    first.Load({});
    Seconds(1);
    EXPECT_FALSE(first.IsLive());
    Seconds(1);
    EXPECT_EQ(Join(events), "second loaded");
}


// Stands in for the SDK: records what the views asked for.
class RecordingAds : public engine::AdsService {
public:
    // This and the next setter record nothing, so a test cannot see them in calls.
    void SetMediationConsent(bool) override {}
    void SetIOSAppPauseOnBackground(bool) override {}
    void Initialize(std::function<void()>) override { calls.push_back("Initialize"); }
    // Every ad gets the same fixed handle, so this fake cannot tell two ads apart; it serves tests
    // with a single ad.
    engine::AdHandle CreateAd(AdKind kind, const std::string& unit, engine::AdSize, engine::AdPosition) override {
        calls.push_back(std::string("Create ") + engine::AdKindName(kind) + " " + unit);
        return {1, 77};
    }
    // True for any handle, so when IsLive turns false after a reset, the answer must have come
    // from another service. Being const, this and IsLoaded leave no entry in calls.
    bool IsLive(engine::AdHandle) const override { return true; }
    void Subscribe(engine::AdHandle, const engine::AdCallbacks&) override { calls.push_back("Subscribe"); }
    void UnsubscribeAll(engine::AdHandle) override { calls.push_back("UnsubscribeAll"); }
    void Load(engine::AdHandle, const AdRequest&) override { calls.push_back("Load"); }
    bool IsLoaded(engine::AdHandle) const override { return true; }
    void Show(engine::AdHandle) override { calls.push_back("Show"); }
    void Hide(engine::AdHandle) override { calls.push_back("Hide"); }
    void Destroy(engine::AdHandle) override { calls.push_back("Destroy"); }
    std::vector<std::string> calls;
};

// Shows that the views keep no state of their own service: each call goes to whatever Services
// holds at that time. The ad is made without NewAd, whose Subscribe would add to the record.
TEST_F(ServicesAdsTest, AReplacementServiceGetsEveryCallUntilTheRunStateIsReset) {
    auto owned = std::make_unique<RecordingAds>();
    // Ownership moves to Services on the next line. The reference is good until the service is
    // replaced, so calls is compared before the reset.
    RecordingAds& fake = *owned;
    Services::SetAds(std::move(owned));
    EXPECT_EQ(Services::adsSimulation(), nullptr);
    engine::RewardedAd ad = Services::ads().CreateRewarded("unit-7");
    // Setting one callback goes through Subscribe, which is where that entry in the list comes
    // from.
    ad.OnClosed([] {});
    ad.Load({});
    ad.Show();
    ad.Destroy();
    EXPECT_EQ(Join(fake.calls), "Create rewarded unit-7,Subscribe,Load,Show,Destroy");
    engine::ResetRunState();
    ASSERT_NE(Services::adsSimulation(), nullptr) << "the reset puts the simulation back";
    EXPECT_FALSE(ad.IsLive()) << "a handle of the replaced service names nothing in the new one";
}

// SetAds(nullptr) puts in a fresh simulation while the old one is still in the middle of
// delivering loaded. The frames that follow would bring out any use of the old one.
TEST_F(ServicesAdsTest, TheServiceMayBeReplacedFromInsideItsOwnCallback) {
    AdView a = NewAd(AdKind::Interstitial);
    a.OnLoaded([] { Services::SetAds(nullptr); });
    a.Load({});
    Seconds(2);  // must not touch the replaced simulation after its callback
    EXPECT_FALSE(a.IsLive()) << "the fresh simulation does not know the old ad";
}

// ---- the overlays as UI ----------------------------------------------------------

// Counts presses on its collider.
class PressProbe : public engine::Behaviour {
public:
    // Called when a pointer press lands on this object's collider, so a press stopped by UI above
    // it is not counted.
    void OnMouseDown() override { ++presses; }
    int presses = 0;
};

// Looks at the overlays as real UI objects: finds them by path under the overlay root, reads their
// texts and taps them through the normal input.
class ServicesAdsOverlayTest : public ServicesAdsTest {
protected:
    void SetUp() override {
        ServicesAdsTest::SetUp();
        // The strip test measures against these numbers: top edge at 720, width 1280.
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
    }
    // A child of the overlay root by path, active or not; nullptr when absent.
    engine::GameObject* Child(const char* path) {
        // Empty until an ad has shown, so the helpers must cope with no overlay at all. The raw
        // pointer returned is for use at once, as the overlay may be destroyed in a later frame.
        engine::Ref<engine::GameObject> root = sim().view().root();
        if (!root) return nullptr;
        engine::Transform* t = root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // A missing object and a hidden one both give false. It asks for activeInHierarchy, so a child
    // counts as hidden when its parent is switched off.
    bool Shown(const char* path) {
        engine::GameObject* go = Child(path);
        return go && go->activeInHierarchy();
    }
    std::string TextOf(const char* path) {
        engine::GameObject* go = Child(path);
        auto t = go ? go->GetComponent<engine::Text>() : engine::Ref<engine::Text>();
        // A missing text gives a message with its path instead of a crash, so the failed
        // comparison says what was not found.
        return t ? t->text : "<no text at " + std::string(path) + ">";
    }
    // Press and release go into separate frames, so the UI sees the button held for a frame before
    // it is let go. Two frames pass in each tap.
    void Tap(engine::Vector2 screen) {
        engine::Input::InjectPointerDown(screen);
        Frames(1);
        engine::Input::InjectPointerUp(screen);
        Frames(1);
    }
    engine::Vector2 CentreOf(const char* path) {
        engine::GameObject* go = Child(path);
        EXPECT_NE(go, nullptr) << "no overlay object " << path;
        return go ? go->GetComponent<engine::RectTransform>()->ScreenCenter() : engine::Vector2{};
    }
};

// Two seconds are twice the load latency, so the ad is loaded by then; loading alone must not
// create any objects.
TEST_F(ServicesAdsOverlayTest, NothingIsBuiltUntilAnAdShows) {
    AdView ad = NewAd(AdKind::Interstitial);
    ad.Load({});
    Seconds(2);
    EXPECT_FALSE(sim().view().root()) << "no overlay objects while nothing shows";
}

TEST_F(ServicesAdsOverlayTest, TheBannerIsAStripAtTheTopLabelledTestAd) {
    engine::BannerView banner(NewAd(AdKind::Banner).handle());
    banner.Load({});
    Seconds(1);
    Frames(1);
    ASSERT_TRUE(Shown("Banner")) << "a loaded banner shows its strip";
    EXPECT_EQ(TextOf("Banner/Label"), "Test ad");
    // Measured in screen pixels with y counted from the bottom, so the top edge of the strip must
    // lie at 720.
    engine::Rect r = Child("Banner")->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.yMax(), 720, 0.5f) << "the strip touches the top of the screen";
    EXPECT_NEAR(r.width, 1280, 0.5f) << "the strip spans the screen";
    EXPECT_LT(r.height, 120) << "a strip, not a screen";
    auto canvas = sim().view().root()->GetComponent<engine::Canvas>();
    EXPECT_GE(canvas->sortingOrder, 30000) << "drawn over every canvas of the game";
    banner.Hide();
    // The simulation hides the banner at once, but the strip is checked after a frame, when the
    // view has followed.
    Frames(1);
    EXPECT_FALSE(Shown("Banner"));
}

// The label shows rounded seconds: after one frame 4.983 s are left and it says 5, and two seconds
// later 2.983 s read as 3. Cutting off the fraction would give 4 and 2.
TEST_F(ServicesAdsOverlayTest, TheRewardedVideoShowsItsCountdownAndItsCrossClosesIt) {
    engine::RewardedAd ad = LoadedRewarded();
    ad.Show();
    Frames(1);
    ASSERT_TRUE(Shown("FullScreen"));
    EXPECT_EQ(TextOf("FullScreen/Title"), "Test video");
    EXPECT_EQ(TextOf("FullScreen/Countdown"), "Reward in 5");
    Seconds(2);
    EXPECT_EQ(TextOf("FullScreen/Countdown"), "Reward in 3");
    Tap(CentreOf("FullScreen/Close"));
    Frames(1);
    EXPECT_FALSE(sim().overlayShown()) << "the cross closes the video";
    EXPECT_FALSE(Shown("FullScreen"));
    // About 3 s of the video were left, so four more seconds would bring out a reward that was
    // still pending.
    Seconds(4);
    EXPECT_EQ(Join(events), "opening,closed") << "closed early: no reward";
}

// Taps the same screen point with and without the ad. The first tap proves that the point hits the
// collider, so the unchanged count later must be the overlay's doing.
TEST_F(ServicesAdsOverlayTest, AFullScreenAdBlocksGameInputUnderIt) {
    engine::GameObject& thing = Make("Thing");
    thing.AddComponent<engine::BoxCollider2D>();
    PressProbe& probe = thing.AddComponent<PressProbe>();
    const engine::Vector2 at = engine::Camera::WorldToScreen({0, 0, 0}).xy();
    Tap(at);
    ASSERT_EQ(probe.presses, 1) << "the collider takes presses without an overlay";

    engine::InterstitialAd ad(NewAd(AdKind::Interstitial).handle());
    ad.Load({});
    Seconds(1);
    ad.Show();
    Frames(1);
    ASSERT_TRUE(Shown("FullScreen"));
    Tap(at);
    EXPECT_EQ(probe.presses, 1) << "a press on the full-screen ad must not reach the game";
    EXPECT_TRUE(sim().overlayShown()) << "a tap on the ad itself does not close it";
}

// The overlay belongs to the run, not to a scene, and has to come back when its objects are
// destroyed under a showing ad. The whole test takes a few frames, well inside the 5 s of the ad.
TEST_F(ServicesAdsOverlayTest, TheOverlaySurvivesSceneLoadsAndIsBuiltAgainWhenDestroyed) {
    // Accepts any scene index and builds nothing, so LoadNow(1) can clear the old scene without
    // needing content.
    rt->sceneBuilder = [](int) { return true; };
    engine::InterstitialAd ad(NewAd(AdKind::Interstitial).handle());
    ad.Load({});
    Seconds(1);
    ad.Show();
    Frames(1);
    // A Ref turns false once its object is destroyed, so it can be asked after the load whether
    // the same overlay lived on.
    engine::Ref<engine::GameObject> first = sim().view().root();
    ASSERT_TRUE(first);
    rt->LoadNow(1);
    Frames(1);
    EXPECT_TRUE(first) << "a scene load must not take the overlay down";
    EXPECT_TRUE(Shown("FullScreen"));

    engine::Destroy(*first);
    Frames(2);
    EXPECT_FALSE(first);
    ASSERT_TRUE(sim().view().root()) << "the overlay is built again while the ad shows";
    EXPECT_TRUE(Shown("FullScreen"));
    // The rebuilt overlay must have its text filled in again too. An interstitial is titled "Test
    // ad", a rewarded one "Test video".
    EXPECT_EQ(TextOf("FullScreen/Title"), "Test ad");
}

}  // namespace
}  // namespace enginetest
