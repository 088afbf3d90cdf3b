#pragma once
// The ads SDK as the game's ad facade sees it. Everything the SDK reports —
// initialisation done, each ad event — arrives later, on the main thread,
// from the frame; never inside the call that asked for it.
//
// Ads are named by AdHandle. The typed views (BannerView, InterstitialAd,
// RewardedAd) wrap a handle and are what game code holds; a call through the
// handle of a destroyed ad does nothing, and a destroyed ad's pending events
// never arrive.
#include <functional>
#include <string>

#include "engine/services/AdCallbacks.h"
#include "engine/services/AdHandle.h"
#include "engine/services/AdRequest.h"

namespace engine {

class BannerView;
class InterstitialAd;
class RewardedAd;

enum class AdKind { Banner, Interstitial, Rewarded };
enum class AdSize { SmartBanner, Banner, LargeBanner, MediumRectangle };
enum class AdPosition { Top, Bottom };

const char* AdKindName(AdKind kind);

class AdsService {
public:
    virtual ~AdsService();

    // Consent for the mediated second network (GDPR). Personalisation is
    // asked per request, through the request's extras.
    virtual void SetMediationConsent(bool gdprConsent) = 0;
    virtual void SetIOSAppPauseOnBackground(bool pause) = 0;
    // onComplete runs once the SDK is ready.
    virtual void Initialize(std::function<void()> onComplete) = 0;

    BannerView CreateBanner(const std::string& unitId, AdSize size = AdSize::SmartBanner,
                            AdPosition position = AdPosition::Top);
    InterstitialAd CreateInterstitial(const std::string& unitId);
    RewardedAd CreateRewarded(const std::string& unitId);

    // ---- by handle (what the views call) ---------------------------------
    virtual AdHandle CreateAd(AdKind kind, const std::string& unitId, AdSize size, AdPosition position) = 0;
    virtual bool IsLive(AdHandle ad) const = 0;
    // Sets the members of callbacks that are set, keeping the others.
    virtual void Subscribe(AdHandle ad, const AdCallbacks& callbacks) = 0;
    virtual void UnsubscribeAll(AdHandle ad) = 0;
    virtual void Load(AdHandle ad, const AdRequest& request) = 0;
    virtual bool IsLoaded(AdHandle ad) const = 0;
    virtual void Show(AdHandle ad) = 0;
    virtual void Hide(AdHandle ad) = 0;  // banners only
    virtual void Destroy(AdHandle ad) = 0;
};

}  // namespace engine
