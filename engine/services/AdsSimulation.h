#pragma once
// The ads SDK in test mode, offline: a simulated network that fills or does
// not (--ads fill|nofill), with test overlays built from engine UI.
//
// Timing is in unscaled time, so it all goes on while the game is paused
// (time scale 0): initialisation completes kInitializeSeconds after
// Initialize, a load reports kLoadSeconds after Load. Every event is
// delivered by Tick, which the frame runs right after rendering; nothing is
// ever reported from inside the call that caused it. Each callback runs
// guarded: an exception in it is logged and the next event still comes.
//
// Overlays: a loaded, unhidden banner is a strip at the top labelled "Test
// ad". A shown interstitial covers the screen until its ✕ or
// kInterstitialSeconds, then reports closed. A shown rewarded ad is a test
// video counting down kRewardedSeconds: watched to the end it reports
// userEarnedReward then closed; its ✕ before the end reports closed only.
// A full-screen overlay blocks all game input under it.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/AdsService.h"

namespace engine {

class AdOverlayView;

class AdsSimulation : public AdsService {
public:
    static constexpr double kInitializeSeconds = 0.5;
    static constexpr double kLoadSeconds = 1.0;
    static constexpr double kInterstitialSeconds = 5.0;
    static constexpr double kRewardedSeconds = 5.0;
    static constexpr std::size_t kKeptRequests = 32;

    AdsSimulation();
    ~AdsSimulation() override;
    AdsSimulation(const AdsSimulation&) = delete;
    AdsSimulation& operator=(const AdsSimulation&) = delete;

    // ---- AdsService -----------------------------------------------------
    void SetMediationConsent(bool gdprConsent) override;
    void SetIOSAppPauseOnBackground(bool pause) override;
    void Initialize(std::function<void()> onComplete) override;
    AdHandle CreateAd(AdKind kind, const std::string& unitId, AdSize size, AdPosition position) override;
    bool IsLive(AdHandle ad) const override;
    void Subscribe(AdHandle ad, const AdCallbacks& callbacks) override;
    void UnsubscribeAll(AdHandle ad) override;
    void Load(AdHandle ad, const AdRequest& request) override;
    bool IsLoaded(AdHandle ad) const override;
    void Show(AdHandle ad) override;
    void Hide(AdHandle ad) override;
    void Destroy(AdHandle ad) override;

    // ---- the simulated network ------------------------------------------
    // No fill: every load fails with "No fill".
    void SetFill(bool fill) { fill_ = fill; }
    bool fill() const { return fill_; }
    // Offline: every load fails for want of a network. The device having no
    // network (--offline) counts as offline too.
    void SetOffline(bool offline) { offline_ = offline; }
    bool offline() const;
    // What a rewarded ad pays.
    void SetReward(double amount, std::string type);
    double rewardAmount() const { return rewardAmount_; }
    const std::string& rewardType() const { return rewardType_; }

    // ---- what the game told the SDK -------------------------------------
    bool mediationConsent() const { return mediationConsent_; }
    bool pauseOnBackground() const { return pauseOnBackground_; }
    int initializeCalls() const { return initializeCalls_; }
    bool initialized() const { return initialized_; }
    // The last kKeptRequests requests, oldest first.
    const std::deque<AdRequest>& requests() const { return requests_; }
    // The latest request; an empty one before the first load.
    AdRequest lastRequest() const { return requests_.empty() ? AdRequest{} : requests_.back(); }
    // The unit id the ad was created with ("" for a dead handle).
    std::string unitId(AdHandle ad) const;

    // ---- overlays -------------------------------------------------------
    // An interstitial or rewarded overlay is up.
    bool overlayShown() const { return overlay_.has_value(); }
    // The kind of the overlay that is up (meaningful only while overlayShown()).
    AdKind overlayKind() const { return overlay_ ? overlay_->kind : AdKind::Banner; }
    // Some loaded banner is showing.
    bool bannerShown() const;
    // Where the showing banner sits (Top when none is showing).
    AdPosition bannerPosition() const;
    // The overlays' objects (none until something was shown).
    const AdOverlayView& view() const { return *view_; }
    // What the full-screen overlay's countdown has left; 0 when none is up.
    float secondsLeft() const;
    // The overlay's ✕.
    void CloseOverlay();
    // A tap on the banner: opening, leavingApplication, then closed.
    void ClickBanner();

    // Delivers what is due and keeps the overlays in step; the frame calls it.
    void Tick();

private:
    enum class Event { Initialized, Loaded, FailedToLoad, Opening, Closed, LeavingApplication, FailedToShow, EarnedReward };
    struct Ad {
        AdKind kind = AdKind::Banner;
        std::string unitId;
        AdSize size = AdSize::SmartBanner;
        AdPosition position = AdPosition::Top;
        AdCallbacks callbacks;
        std::uint32_t generation = 0;  // 0: a free slot
        bool loaded = false;
        bool hidden = false;  // banners: Hide was called after the last Show
    };
    struct Pending {
        double due = 0;
        AdHandle ad;
        Event event = Event::Initialized;
        std::string text;             // error text of the failures
        std::function<void()> onInit;  // Initialized
    };
    struct FullScreen {
        AdHandle ad;
        AdKind kind = AdKind::Interstitial;
        double shownAt = 0;
        double seconds = 0;
    };

    Ad* find(AdHandle ad);
    const Ad* find(AdHandle ad) const;
    void post(AdHandle ad, Event event, double delay, std::string text = {});
    void deliver(Pending p);
    void showFullScreen(AdHandle handle, Ad& ad);
    static double now();

    std::vector<Ad> ads_{1};  // slot 0 is never used
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Pending> pending_;  // in posting order; delivered by due time, ties in that order
    std::optional<FullScreen> overlay_;
    std::deque<AdRequest> requests_;

    bool fill_ = true;
    bool offline_ = false;
    double rewardAmount_ = 1;
    std::string rewardType_ = "Reward";
    bool mediationConsent_ = false;
    bool pauseOnBackground_ = false;
    bool initialized_ = false;
    int initializeCalls_ = 0;

    std::unique_ptr<AdOverlayView> view_;
};

}  // namespace engine
