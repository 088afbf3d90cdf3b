/*
 * Runs three kinds of ad from one object kept across scenes, with the ad handles in statics that
 * the SDK callbacks read back. InitializeAds waits for a stored consent answer, then onInitialized
 * sends the first requests. After that the callbacks keep things moving: closing a full-screen ad
 * loads its successor, and a failed full-screen load sets a due time that Update polls. Handlers
 * are attached between creating an ad and loading it, so its first report finds them in place.
 * Banner visibility follows from a wish and a count of covers, combined in applyBanner.
 */
#include "game/frame/MobAdsNetwork.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/AdsService.h"
#include "engine/services/Services.h"
#include "game/frame/ParentalGate.h"

namespace game {

TV_REGISTER(MobAdsNetwork)
TV_RUN_STATE(MobAdsNetwork::ResetStatics)
TV_STATIC(MobAdsNetwork, outputMessage)

namespace {

constexpr const char* kConsentKey = "ConsentSet";

}  // namespace

void MobAdsNetwork::Reflect(engine::TypeBuilder<MobAdsNetwork>& t) {
    t.Field("BannerID", &MobAdsNetwork::BannerID)
        .Field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId)
        .Field("InterstitialIds", &MobAdsNetwork::InterstitialIds)
        .Field("PackageName", &MobAdsNetwork::PackageName)
        .Field("interstitialCounter", &MobAdsNetwork::interstitialCounter)
        .Field("initialized", &MobAdsNetwork::initialized)
        .Field("bannerUsed", &MobAdsNetwork::bannerUsed)
        .Field("intersitialUsed", &MobAdsNetwork::intersitialUsed)
        .Field("rewardedAdUsed", &MobAdsNetwork::rewardedAdUsed)
        .Handler("InitializeAds", &MobAdsNetwork::InitializeAds)
        .Handler("RateUs", &MobAdsNetwork::RateUs);
}

void MobAdsNetwork::ResetStatics() {
    instance = nullptr;
    bannerView = {};
    interstitial = {};
    rewardedAd = {};
    outputMessage.clear();
    fullScreenUp = false;
    bannerCovers_ = 0;
    bannerWanted_ = true;
}

void MobAdsNetwork::Awake() {
    // The first object to wake wins. A later copy returns before it is made persistent or takes
    // over instance, and Start and Update repeat the test so that it stays silent should they
    // still run.
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    instance = this;
}

void MobAdsNetwork::Start() {
    if (instance.get() != this || initialized) return;  // a copy on its way out says nothing
    if (PackageName.empty())
        engine::Log::Error("Enter a valid package name in inspector view!");
    else
        engine::Log::Info("Package Name IS :" + PackageName);
}

// ---- initialisation and requests ---------------------------------------------------

bool MobAdsNetwork::StoredConsent() {
    // No key means not asked yet, 1 means agreed, another value means refused. InitializeAds tests
    // the key alone, so a refusal starts the ads too and only changes the flag handed to
    // mediation.
    return engine::PlayerPrefs::HasKey(kConsentKey) && engine::PlayerPrefs::GetInt(kConsentKey) == 1;
}

// StoredConsent plays no part here: the answer reaches the SDK through SetMediationConsent, while
// both extras are the same on every request.
engine::AdRequest MobAdsNetwork::CreateAdRequest() {
    engine::AdRequest request;
    request.keywords.push_back("game");
    // Children get general ads only: a grown-up's consent does not make
    // them personalised.
    request.extras["npa"] = "1";
    request.extras[kChildDirectedExtra] = "1";
    return request;
}

void MobAdsNetwork::InitializeAds() {
    // initializing_ covers the time between the request and its callback, initialized the time
    // after. The return for a missing consent answer comes before either is set, so the call can
    // be repeated once there is one.
    if (initialized || initializing_) return;
    if (!engine::PlayerPrefs::HasKey(kConsentKey)) {
        engine::Log::Info("Ads wait for the grown-ups' answer to the consent question");
        return;
    }
    initializing_ = true;
    // Taken now because Update stays idle until initialisation ends: offline here and online at
    // the first working Update counts as the network coming back.
    wasOffline_ = engine::Device::internetReachability() == engine::NetworkReachability::NotReachable;
    engine::AdsService& ads = engine::Services::ads();
    ads.SetMediationConsent(StoredConsent());
    engine::Ref<MobAdsNetwork> self(this);
    ads.Initialize([self] {
        if (MobAdsNetwork* me = self.get()) me->onInitialized();
    });
}

void MobAdsNetwork::onInitialized() {
    initializing_ = false;
    initialized = true;
    // Asking for index 0 directly leaves interstitialCounter untouched; it is set to 0 below so
    // that the next LoadNextInterstitial moves on to index 1.
    if (intersitialUsed) RequestInterstitial(0);
    bannerWanted_ = true;  // the first banner shows itself, as the SDK's do
    if (bannerUsed) RequestBanner();
    if (rewardedAdUsed) CreateAndLoadRewardedAd();
    interstitialCounter = 0;
    engine::Services::ads().SetIOSAppPauseOnBackground(true);
}

// ---- banner -------------------------------------------------------------------------

void MobAdsNetwork::RequestBanner() {
    bannerView.Destroy();
    bannerView = engine::Services::ads().CreateBanner(BannerID, engine::AdSize::SmartBanner, engine::AdPosition::Top);
    subscribeBanner();
    bannerFailed_ = false;
    applyBanner();  // a cover, or a hide since the last show, keeps the new one hidden
    bannerView.Load(CreateAdRequest());
}

void MobAdsNetwork::subscribeBanner() {
    engine::Ref<MobAdsNetwork> self(this);
    bannerView.OnLoaded([] { engine::Log::Info("HandleAdLoaded event received"); });
    bannerView.OnFailedToLoad([self](const std::string& message) {
        engine::Log::Info("HandleFailedToReceiveAd event received with message: " + message);
        // A banner has no timed retry: the flag waits until retryNow sees the network return, and
        // RequestBanner clears it.
        if (MobAdsNetwork* me = self.get()) me->bannerFailed_ = true;
    });
    bannerView.OnOpening([] { engine::Log::Info("HandleAdOpened event received"); });
    bannerView.OnClosed([] { engine::Log::Info("HandleAdClosed event received"); });
    bannerView.OnLeavingApplication([] { engine::Log::Info("HandleAdLeftApplication event received"); });
}

void MobAdsNetwork::applyBanner() {
    if (bannerWanted_ && bannerCovers_ == 0) bannerView.Show();
    else bannerView.Hide();
}

void MobAdsNetwork::showBanner() {
    bannerWanted_ = true;
    applyBanner();
}

void MobAdsNetwork::HideBanner() {
    bannerWanted_ = false;
    applyBanner();
}

void MobAdsNetwork::CoverBanner(bool covered) {
    // A count, not a flag, since pop-ups can overlap: with two up it reaches 2, the first to go
    // leaves 1 and the banner stays hidden, the second brings it to 0. The floor stops a surplus
    // false from cancelling a later cover.
    bannerCovers_ = std::max(0, bannerCovers_ + (covered ? 1 : -1));
    applyBanner();
}

// ---- retries ------------------------------------------------------------------------

void MobAdsNetwork::scheduleRetry(Retry& retry, const char* what) {
    // The current pause is used first and doubled afterwards, giving 1, 2, 4 and so on to 256
    // seconds; the next doubling, 512, is cut to 300 and stays there.
    retry.due = engine::Time::unscaledTime + retry.nextDelay;
    engine::Log::Info(std::string(what) + " load failed: next try in " + std::to_string(static_cast<int>(retry.nextDelay)) +
                      " s");
    retry.nextDelay = std::min(retry.nextDelay * 2, kMaxRetrySeconds);
}

void MobAdsNetwork::retryNow() {
    engine::Log::Info("Network is back: ads are asked for again");
    // Both pauses go back to one second, but only a kind that is already waiting is made due, so a
    // load in progress or a filled ad is not disturbed.
    for (Retry* r : {&interstitialRetry_, &rewardedRetry_}) {
        r->nextDelay = kFirstRetrySeconds;
        if (r->waiting()) r->due = engine::Time::unscaledTime;
    }
    if (bannerFailed_ && bannerUsed) RequestBanner();
}

void MobAdsNetwork::Update() {
    if (instance.get() != this || !initialized) return;
    const bool offline = engine::Device::internetReachability() == engine::NetworkReachability::NotReachable;
    // Comes before the due times are checked: retryNow sets them to the current time, so a waiting
    // load starts in this same frame.
    if (wasOffline_ && !offline) retryNow();
    wasOffline_ = offline;
    const double now = engine::Time::unscaledTime;
    if (interstitialRetry_.waiting() && now >= interstitialRetry_.due) {
        // Cleared before the load, since a failure reported during the call sets a new due time
        // that clearing afterwards would lose.
        interstitialRetry_.due = -1;
        LoadNextInterstitial();
    }
    if (rewardedRetry_.waiting() && now >= rewardedRetry_.due) {
        rewardedRetry_.due = -1;
        CreateAndLoadRewardedAd();
    }
}

// ---- interstitials ----------------------------------------------------------------

void MobAdsNetwork::RequestInterstitial(int index) {
    // Without identifiers, "load by index" and "load next" would hand the
    // call to each other for ever.
    if (InterstitialIds.empty()) {
        engine::Log::Info("No interstitial ids: no interstitial is loaded");
        return;
    }
    // An index outside the list falls back to the rotation. LoadNextInterstitial passes on only
    // indices inside the list, so the hand-over ends there.
    if (index < 0 || index >= InterstitialIds.Count()) {
        LoadNextInterstitial();
        return;
    }
    interstitial.Destroy();
    interstitial = engine::Services::ads().CreateInterstitial(InterstitialIds[index]);
    subscribeInterstitial();
    interstitial.Load(CreateAdRequest());
}

void MobAdsNetwork::LoadNextInterstitial() {
    if (InterstitialIds.empty()) {
        engine::Log::Info("No interstitial ids: no interstitial is loaded");
        return;
    }
    // With three ids the counter runs 0, 1, 2, then reaches 3 and wraps to 0. From its starting
    // value of -1 the first step leads to 0.
    ++interstitialCounter;
    if (interstitialCounter >= 0 && interstitialCounter < InterstitialIds.Count()) {
        RequestInterstitial(interstitialCounter);
    } else {
        interstitialCounter = 0;
        RequestInterstitial(0);
    }
}

void MobAdsNetwork::subscribeInterstitial() {
    engine::Ref<MobAdsNetwork> self(this);
    interstitial.OnLoaded([self] {
        engine::Log::Info("HandleInterstitialLoaded event received");
        if (MobAdsNetwork* me = self.get()) me->interstitialRetry_ = {};
    });
    // The next identifier is tried after a pause, not at once: without a
    // network, "at once" asks about once a second for as long as the game runs.
    interstitial.OnFailedToLoad([self](const std::string& message) {
        engine::Log::Info("HandleInterstitialFailedToLoad event received with message: " + message);
        interstitial.UnsubscribeAll();
        if (MobAdsNetwork* me = self.get()) me->scheduleRetry(me->interstitialRetry_, "Interstitial");
    });
    interstitial.OnOpening([] {
        engine::Log::Info("HandleInterstitialOpened event received");
        fullScreenUp = true;
    });
    interstitial.OnClosed([self] {
        engine::Log::Info("HandleInterstitialClosed event received");
        fullScreenUp = false;
        interstitial.UnsubscribeAll();
        if (MobAdsNetwork* me = self.get()) me->LoadNextInterstitial();
    });
    interstitial.OnLeavingApplication([] { engine::Log::Info("HandleInterstitialLeftApplication event received"); });
}

void MobAdsNetwork::ShowInterstitial() {
    if (interstitial.IsLoaded()) interstitial.Show();
}

// ---- rewarded video ---------------------------------------------------------------

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    // The replaced video was unsubscribed already; letting it go keeps a long
    // run without fill from piling up dead ads in the SDK.
    engine::RewardedAd old = rewardedAd;
    // The copy in old keeps the earlier ad reachable once the static is overwritten, so it can be
    // destroyed after its successor exists.
    rewardedAd = engine::Services::ads().CreateRewarded(RewardedVideoId);
    old.Destroy();
    subscribeRewarded();
    rewardedAd.Load(CreateAdRequest());
}

void MobAdsNetwork::subscribeRewarded() {
    engine::Ref<MobAdsNetwork> self(this);
    rewardedAd.OnLoaded([self] {
        engine::Log::Info("RewardedAdLoaded event received");
        if (MobAdsNetwork* me = self.get()) me->rewardedRetry_ = {};
    });
    rewardedAd.OnOpening([] {
        engine::Log::Info("RewardedAdOpening event received");
        fullScreenUp = true;
    });
    rewardedAd.OnFailedToLoad([self](const std::string& message) {
        rewardedAd.UnsubscribeAll();
        engine::Log::Info("RewardedAdFailedToLoad event received with message: " + message);
        if (MobAdsNetwork* me = self.get()) me->scheduleRetry(me->rewardedRetry_, "Rewarded video");
    });
    rewardedAd.OnFailedToShow([self](const std::string& message) {
        rewardedAd.UnsubscribeAll();
        if (MobAdsNetwork* me = self.get()) {
            // The caller hears of the failure first; then a new video is requested at once,
            // without the pause that a failed load gets.
            if (me->failAction) me->failAction();
            me->CreateAndLoadRewardedAd();
        }
        engine::Log::Info("RewardedAdFailedToShow event received with message: " + message);
    });
    rewardedAd.OnUserEarnedReward([self](double, const std::string&) {
        if (MobAdsNetwork* me = self.get(); me && me->successAction) me->successAction();
    });
    rewardedAd.OnClosed([self] {
        fullScreenUp = false;
        rewardedAd.UnsubscribeAll();
        if (MobAdsNetwork* me = self.get()) me->CreateAndLoadRewardedAd();
        engine::Log::Info("RewardedAdClosed event received");
    });
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    // With no live ad the caller is told through its own argument, and the actions stored by an
    // earlier call are left as they were.
    if (!rewardedAd.IsLive()) {
        if (Fail) Fail();
        return;
    }
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (rewardedAd.IsLoaded()) {
        rewardedAd.Show();
    } else {
        if (failAction) failAction();
        engine::Log::Info("Rewarded ad is not ready yet");
    }
}

// ---- store page -------------------------------------------------------------------

void MobAdsNetwork::RateUs() { OpenStorePage({}); }

void MobAdsNetwork::OpenStorePage(std::function<void()> opened) {
    // The address is built now and copied into the callback, which runs only once the gate is
    // passed. opened needs OpenURL to report success as well; a wrong answer or a closed question
    // ends without a call.
    std::string url = std::string(kStoreDetailsUrl) + PackageName;
    ParentalGate::Ask("Open the game's page in the store", [url, opened](engine::GatePass pass) {
        if (engine::Device::OpenURL(std::move(pass), url) && opened) opened();
    });
}

}  // namespace game
