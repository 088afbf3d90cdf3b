/*
 * Starts the ads SDK and keeps its three kinds of ad supplied. InitializeAds begins the work, and
 * onInitialized then requests the kinds whose flags are set. A closed or failed interstitial or
 * rewarded video drops its handlers and requests its successor, while the banner is requested
 * once, after initialisation. The ad handles are class-wide, but the identifiers, counter and
 * reward actions belong to the object, so callbacks that need those hold a Ref and check it first.
 */
#include "game/frame/MobAdsNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/device/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/AdsService.h"
#include "engine/services/Services.h"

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

// Class-wide values outlive the object, so they are put back here; flags such as initialized go
// with the object itself. The handles are replaced by empty ones, with no Destroy call on the ads
// they held.
void MobAdsNetwork::ResetStatics() {
    instance = nullptr;
    bannerView = {};
    interstitial = {};
    rewardedAd = {};
    outputMessage.clear();
}

void MobAdsNetwork::Awake() {
    // A later copy leaves before it can take over instance, so the first object keeps the counter,
    // actions and flags that pending callbacks refer to.
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    instance = this;
}

void MobAdsNetwork::Start() {
    if (instance.get() != this || initialized) return;  // a copy on its way out says nothing
    // RateUs appends PackageName to the store address, so an empty one would give a link that
    // names no app.
    if (PackageName.empty())
        engine::Log::Error("Enter a valid package name in inspector view!");
    else
        engine::Log::Info("Package Name IS :" + PackageName);
}

// ---- initialisation and requests ---------------------------------------------------

bool MobAdsNetwork::StoredConsent() {
    // Consent means exactly 1: a missing key or any other stored number counts as none.
    return engine::PlayerPrefs::HasKey(kConsentKey) && engine::PlayerPrefs::GetInt(kConsentKey) == 1;
}

engine::AdRequest MobAdsNetwork::CreateAdRequest() {
    engine::AdRequest request;
    request.keywords.push_back("game");
    // The default of 0 treats a missing key as refusal. With 1 stored the request carries no
    // "npa"; with 0 stored, or nothing, it carries "npa" = "1". Preferences are read on each call,
    // so a changed answer applies from the next load.
    if (engine::PlayerPrefs::GetInt(kConsentKey, 0) != 1) request.extras["npa"] = "1";
    request.extras[kChildDirectedExtra] = "1";
    return request;
}

void MobAdsNetwork::InitializeAds() {
    if (initialized || initializing_) return;
    initializing_ = true;
    engine::AdsService& ads = engine::Services::ads();
    // Consent goes to mediation before Initialize. A change made later reaches new ad requests but
    // not this setting, because further calls return at the guard above.
    ads.SetMediationConsent(StoredConsent());
    // The SDK may answer after this object is gone; the Ref lets the callback find that out, where
    // a captured this would dangle.
    engine::Ref<MobAdsNetwork> self(this);
    ads.Initialize([self] {
        if (MobAdsNetwork* me = self.get()) me->onInitialized();
    });
}

void MobAdsNetwork::onInitialized() {
    initializing_ = false;
    initialized = true;
    if (intersitialUsed) RequestInterstitial(0);
    if (bannerUsed) RequestBanner();
    if (rewardedAdUsed) CreateAndLoadRewardedAd();
    // Index 0 was requested above, so the counter now matches it. With two ids, the next
    // LoadNextInterstitial steps to 1.
    interstitialCounter = 0;
    engine::Services::ads().SetIOSAppPauseOnBackground(true);
}

// ---- banner -------------------------------------------------------------------------

void MobAdsNetwork::RequestBanner() {
    bannerView.Destroy();
    bannerView = engine::Services::ads().CreateBanner(BannerID, engine::AdSize::SmartBanner, engine::AdPosition::Top);
    // Handlers are attached before Load so that no event of this banner can come too early to be
    // heard.
    subscribeBanner();
    bannerView.Load(CreateAdRequest());
}

// These handlers only log: unlike the other two kinds, a banner that fails to load is not
// requested again from here.
void MobAdsNetwork::subscribeBanner() {
    bannerView.OnLoaded([] { engine::Log::Info("HandleAdLoaded event received"); });
    bannerView.OnFailedToLoad([](const std::string& message) {
        engine::Log::Info("HandleFailedToReceiveAd event received with message: " + message);
    });
    bannerView.OnOpening([] { engine::Log::Info("HandleAdOpened event received"); });
    bannerView.OnClosed([] { engine::Log::Info("HandleAdClosed event received"); });
    bannerView.OnLeavingApplication([] { engine::Log::Info("HandleAdLeftApplication event received"); });
}

void MobAdsNetwork::showBanner() { bannerView.Show(); }

void MobAdsNetwork::HideBanner() { bannerView.Hide(); }

// ---- interstitials ----------------------------------------------------------------

void MobAdsNetwork::RequestInterstitial(int index) {
    // Without identifiers, "load by index" and "load next" would hand the
    // call to each other for ever.
    if (InterstitialIds.empty()) {
        engine::Log::Info("No interstitial ids: no interstitial is loaded");
        return;
    }
    // An index outside the list falls through to the rotation. That cannot loop, since
    // LoadNextInterstitial passes back only an index inside the list, which is not empty here.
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
    ++interstitialCounter;
    // With three ids the counter runs 0, 1, 2, and the next step to 3 wraps to 0. A counter still
    // negative after the increment also restarts at 0.
    if (interstitialCounter >= 0 && interstitialCounter < InterstitialIds.Count()) {
        RequestInterstitial(interstitialCounter);
    } else {
        interstitialCounter = 0;
        RequestInterstitial(0);
    }
}

void MobAdsNetwork::subscribeInterstitial() {
    engine::Ref<MobAdsNetwork> self(this);
    interstitial.OnLoaded([] { engine::Log::Info("HandleInterstitialLoaded event received"); });
    interstitial.OnFailedToLoad([self](const std::string& message) {
        engine::Log::Info("HandleInterstitialFailedToLoad event received with message: " + message);
        // Unsubscribing comes before the next request replaces the shared handle; afterwards it
        // would strip the new ad's handlers instead.
        interstitial.UnsubscribeAll();
        if (MobAdsNetwork* me = self.get()) me->LoadNextInterstitial();
    });
    interstitial.OnOpening([] { engine::Log::Info("HandleInterstitialOpened event received"); });
    interstitial.OnClosed([self] {
        engine::Log::Info("HandleInterstitialClosed event received");
        interstitial.UnsubscribeAll();
        if (MobAdsNetwork* me = self.get()) me->LoadNextInterstitial();
    });
    interstitial.OnLeavingApplication([] { engine::Log::Info("HandleInterstitialLeftApplication event received"); });
}

void MobAdsNetwork::ShowInterstitial() {
    // Showing does not load a replacement; the OnClosed handler does that once the ad is
    // dismissed.
    if (interstitial.IsLoaded()) interstitial.Show();
}

// ---- rewarded video ---------------------------------------------------------------

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    // The replaced video was unsubscribed already; letting it go keeps a long
    // run without fill from piling up dead ads in the SDK.
    engine::RewardedAd old = rewardedAd;
    rewardedAd = engine::Services::ads().CreateRewarded(RewardedVideoId);
    old.Destroy();
    subscribeRewarded();
    rewardedAd.Load(CreateAdRequest());
}

void MobAdsNetwork::subscribeRewarded() {
    engine::Ref<MobAdsNetwork> self(this);
    rewardedAd.OnLoaded([] { engine::Log::Info("RewardedAdLoaded event received"); });
    rewardedAd.OnOpening([] { engine::Log::Info("RewardedAdOpening event received"); });
    rewardedAd.OnFailedToLoad([self](const std::string& message) {
        rewardedAd.UnsubscribeAll();
        if (MobAdsNetwork* me = self.get()) me->CreateAndLoadRewardedAd();
        engine::Log::Info("RewardedAdFailedToLoad event received with message: " + message);
    });
    rewardedAd.OnFailedToShow([self](const std::string& message) {
        rewardedAd.UnsubscribeAll();
        if (MobAdsNetwork* me = self.get()) {
            // The caller hears of the failure before the replacement is requested.
            if (me->failAction) me->failAction();
            me->CreateAndLoadRewardedAd();
        }
        engine::Log::Info("RewardedAdFailedToShow event received with message: " + message);
    });
    rewardedAd.OnUserEarnedReward([self](double, const std::string&) {
        // Success follows the earned reward, not the closing. A video closed before that runs
        // neither action, so a caller must not wait for one of them.
        if (MobAdsNetwork* me = self.get(); me && me->successAction) me->successAction();
    });
    rewardedAd.OnClosed([self] {
        rewardedAd.UnsubscribeAll();
        if (MobAdsNetwork* me = self.get()) me->CreateAndLoadRewardedAd();
        engine::Log::Info("RewardedAdClosed event received");
    });
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    // Without a live ad the caller's Fail runs directly, and the stored actions stay as they were.
    if (!rewardedAd.IsLive()) {
        if (Fail) Fail();
        return;
    }
    // Stored before Show because the event handlers read these members. They remain until a later
    // call replaces them, so whatever they capture must stay valid that long.
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (rewardedAd.IsLoaded()) {
        rewardedAd.Show();
    } else {
        // Fail was moved from above, so the stored action is the one to call.
        if (failAction) failAction();
        engine::Log::Info("Rewarded ad is not ready yet");
    }
}

// ---- store page -------------------------------------------------------------------

void MobAdsNetwork::RateUs() { engine::Device::OpenURL(std::string(kStoreDetailsUrl) + PackageName); }

}  // namespace game
