/*
 * Simulates an ads network with a table of ads and a queue of timed events. Calls such as Load,
 * Show and CloseOverlay change the table or the overlay at once but only queue their reports
 * through post; Tick, run from a frame hook, ends an expired overlay, hands due events to deliver
 * one by one and then syncs the view. Handles are resolved through find on each use, because
 * callbacks may create or destroy ads and so move or reuse table slots.
 */
#include "engine/services/AdsSimulation.h"

#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/services/AdOverlayView.h"
#include "engine/services/Services.h"

namespace engine {
namespace {

// Frames step time in float sixtieths: a due time must not be missed by the
// rounding of a sum of them.
constexpr double kTimeSlack = 1e-4;

// Shared by all instances, so a replacement service does not repeat numbers. On wrapping past
// 4294967295 the counter skips 0, which marks a free slot, and goes on at 1.
std::uint32_t nextGeneration() {
    static std::uint32_t g = 0;
    if (++g == 0) ++g;
    return g;
}

// Asks for the current simulation each frame, so the one registered hook also serves a simulation
// installed later.
void tickHook(Runtime&) {
    if (AdsSimulation* sim = Services::adsSimulation()) sim->Tick();
}

// The variable is never read; its initialiser exists to register the hook at program start, with
// the comma expression supplying the value true.
[[maybe_unused]] const bool tv_ads_hook = (Runtime::AddFrameHook(Runtime::FramePhase::AfterRender, &tickHook), true);

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// AdOverlayView, and unique_ptr needs the complete type to delete it.
AdsSimulation::AdsSimulation() : view_(std::make_unique<AdOverlayView>()) {}
AdsSimulation::~AdsSimulation() = default;

double AdsSimulation::now() { return Time::unscaledTime; }

// ---- setup --------------------------------------------------------------------

void AdsSimulation::SetMediationConsent(bool gdprConsent) { mediationConsent_ = gdprConsent; }
void AdsSimulation::SetIOSAppPauseOnBackground(bool pause) { pauseOnBackground_ = pause; }

bool AdsSimulation::offline() const {
    return offline_ || Device::internetReachability() == NetworkReachability::NotReachable;
}

void AdsSimulation::SetReward(double amount, std::string type) {
    rewardAmount_ = amount;
    rewardType_ = std::move(type);
}

// Each call queues its own completion, so calling twice runs both callbacks. Called at time 2.0,
// the completion falls due at 2.5.
void AdsSimulation::Initialize(std::function<void()> onComplete) {
    ++initializeCalls_;
    Log::Info(std::string("ads: initialise (mediation consent ") + (mediationConsent_ ? "given" : "not given") + ")");
    Pending p;
    p.due = now() + kInitializeSeconds;
    p.event = Event::Initialized;
    p.onInit = std::move(onComplete);
    pending_.push_back(std::move(p));
}

// ---- the ad table -------------------------------------------------------------

AdsSimulation::Ad* AdsSimulation::find(AdHandle ad) {
    // Slot 0 is rejected along with indexes past the table. The generation check then catches a
    // reused slot: a handle {3, 7} finds nothing once slot 3 holds generation 9. The returned
    // pointer lasts only until ads_ grows, so do not keep it across a callback or CreateAd.
    if (!ad.valid() || ad.index == 0 || ad.index >= ads_.size()) return nullptr;
    Ad& a = ads_[ad.index];
    return a.generation == ad.generation ? &a : nullptr;
}

const AdsSimulation::Ad* AdsSimulation::find(AdHandle ad) const {
    return const_cast<AdsSimulation*>(this)->find(ad);
}

AdHandle AdsSimulation::CreateAd(AdKind kind, const std::string& unitId, AdSize size, AdPosition position) {
    std::uint32_t index;
    // The slot freed last is reused first; its new generation keeps old handles from matching the
    // new ad.
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(ads_.size());
        ads_.emplace_back();
    }
    Ad& a = ads_[index];
    a = Ad{};
    a.kind = kind;
    a.unitId = unitId;
    a.size = size;
    a.position = position;
    a.generation = nextGeneration();
    return AdHandle{index, a.generation};
}

bool AdsSimulation::IsLive(AdHandle ad) const { return find(ad) != nullptr; }

std::string AdsSimulation::unitId(AdHandle ad) const {
    const Ad* a = find(ad);
    return a ? a->unitId : std::string();
}

void AdsSimulation::Subscribe(AdHandle ad, const AdCallbacks& callbacks) {
    if (Ad* a = find(ad)) a->callbacks.Merge(callbacks);
}

// Queued events stay queued and still update the loaded flag on delivery; they just find no
// callback unless one is subscribed by then.
void AdsSimulation::UnsubscribeAll(AdHandle ad) {
    if (Ad* a = find(ad)) a->callbacks = AdCallbacks{};
}

// Resetting the slot sets its generation to 0, which kills outstanding handles. Queued events are
// dropped and a showing overlay is taken down without a closed event.
void AdsSimulation::Destroy(AdHandle ad) {
    Ad* a = find(ad);
    if (!a) return;
    *a = Ad{};
    freeSlots_.push_back(ad.index);
    std::erase_if(pending_, [&](const Pending& p) { return p.ad == ad; });
    if (overlay_ && overlay_->ad == ad) overlay_.reset();
}

// ---- loading and showing ------------------------------------------------------

void AdsSimulation::Load(AdHandle ad, const AdRequest& request) {
    Ad* a = find(ad);
    if (!a) {
        Log::Warning("ads: load of an ad that was destroyed");
        return;
    }
    // The ads log: one line per request, with everything the request says.
    std::string line = std::string("ads: request ") + AdKindName(a->kind) + " \"" + a->unitId + "\"";
    for (const auto& k : request.keywords) line += " keyword=" + k;
    for (const auto& [key, value] : request.extras) line += " " + key + "=" + value;
    Log::Info(line);
    requests_.push_back(request);
    while (requests_.size() > kKeptRequests) requests_.pop_front();
    // The outcome is fixed here, not at delivery, so a later SetFill or SetOffline does not change
    // a load under way. Being offline takes precedence over no fill. The ad's loaded flag keeps
    // its old value until the result arrives.
    if (offline())
        post(ad, Event::FailedToLoad, kLoadSeconds, "Network error: no internet connection");
    else if (!fill_)
        post(ad, Event::FailedToLoad, kLoadSeconds, "No fill");
    else
        post(ad, Event::Loaded, kLoadSeconds);
}

bool AdsSimulation::IsLoaded(AdHandle ad) const {
    const Ad* a = find(ad);
    return a && a->loaded;
}

void AdsSimulation::Show(AdHandle handle) {
    Ad* a = find(handle);
    if (!a) return;
    switch (a->kind) {
        case AdKind::Banner:
            // Allowed before the banner has loaded; it then appears on loading.
            a->hidden = false;
            return;
        case AdKind::Interstitial:
            if (!a->loaded) {
                Log::Warning("ads: interstitial \"" + a->unitId + "\" shown before it loaded");
                return;
            }
            if (overlay_) {
                Log::Warning("ads: interstitial \"" + a->unitId + "\" shown while another ad is showing");
                return;
            }
            showFullScreen(handle, *a);
            return;
        case AdKind::Rewarded:
            // A refused rewarded ad reports failedToShow, whereas a refused interstitial above
            // only logs a warning.
            if (!a->loaded)
                post(handle, Event::FailedToShow, 0, "Ad is not ready");
            else if (overlay_)
                post(handle, Event::FailedToShow, 0, "Another ad is showing");
            else
                showFullScreen(handle, *a);
            return;
    }
}

void AdsSimulation::showFullScreen(AdHandle handle, Ad& ad) {
    ad.loaded = false;  // one load, one showing
    double seconds = ad.kind == AdKind::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
    // The overlay is up from this moment, before the opening event is delivered, so a second Show
    // in the same frame is refused.
    overlay_ = FullScreen{handle, ad.kind, now(), seconds};
    post(handle, Event::Opening, 0);
}

void AdsSimulation::Hide(AdHandle ad) {
    Ad* a = find(ad);
    if (!a) return;
    if (a->kind != AdKind::Banner) {
        Log::Error(std::string("ads: Hide is for banners, not for the ") + AdKindName(a->kind) + " \"" + a->unitId + "\"");
        return;
    }
    a->hidden = true;
}

bool AdsSimulation::bannerShown() const {
    // Free slots and slot 0 have generation 0 and are skipped. bannerPosition and ClickBanner use
    // the same test and take the first match in slot order, so they agree on the banner.
    for (const Ad& a : ads_)
        if (a.generation != 0 && a.kind == AdKind::Banner && a.loaded && !a.hidden) return true;
    return false;
}

AdPosition AdsSimulation::bannerPosition() const {
    for (const Ad& a : ads_)
        if (a.generation != 0 && a.kind == AdKind::Banner && a.loaded && !a.hidden) return a.position;
    return AdPosition::Top;
}

float AdsSimulation::secondsLeft() const {
    if (!overlay_) return 0;
    // Shown at 10 for 5 seconds, the overlay has 2.5 left at 12.5; past 15 the result is clamped
    // to 0.
    double left = overlay_->seconds - (now() - overlay_->shownAt);
    return static_cast<float>(std::max(0.0, left));
}

void AdsSimulation::CloseOverlay() {
    if (!overlay_) return;
    FullScreen o = *overlay_;
    overlay_.reset();
    // The ✕ can be tapped after the time ran out but before Tick has noticed, and the reward is
    // still due then. Closed at 3 of 5 seconds, the ad reports closed only.
    if (o.kind == AdKind::Rewarded && now() - o.shownAt + kTimeSlack >= o.seconds) post(o.ad, Event::EarnedReward, 0);
    post(o.ad, Event::Closed, 0);
}

void AdsSimulation::ClickBanner() {
    for (std::size_t i = 1; i < ads_.size(); ++i) {
        const Ad& a = ads_[i];
        if (a.generation == 0 || a.kind != AdKind::Banner || !a.loaded || a.hidden) continue;
        AdHandle h{static_cast<std::uint32_t>(i), a.generation};
        post(h, Event::Opening, 0);
        post(h, Event::LeavingApplication, 0);
        post(h, Event::Closed, 0);
        return;
    }
}

// ---- delivery -----------------------------------------------------------------

void AdsSimulation::post(AdHandle ad, Event event, double delay, std::string text) {
    Pending p;
    p.due = now() + delay;
    p.ad = ad;
    p.event = event;
    p.text = std::move(text);
    // Appending matters: events with equal due times are delivered in this order, which keeps
    // opening before closed and the reward before closed.
    pending_.push_back(std::move(p));
}

void AdsSimulation::Tick() {
    if (overlay_) {
        const FullScreen o = *overlay_;
        // A sum of float frame steps may reach 4.99999 instead of 5; the slack lets it pass now
        // rather than a frame later.
        if (now() - o.shownAt + kTimeSlack >= o.seconds) {
            overlay_.reset();
            if (o.kind == AdKind::Rewarded) post(o.ad, Event::EarnedReward, 0);
            post(o.ad, Event::Closed, 0);
        }
    }
    // One at a time, earliest first: a callback may post, destroy or load,
    // and what it posts for now is delivered in this same tick.
    for (;;) {
        // The scan restarts after each delivery because a callback can change pending_ and
        // invalidate iterators. The strict comparison of due times keeps the earliest posted among
        // ties.
        auto due = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it)
            if (it->due <= now() + kTimeSlack && (due == pending_.end() || it->due < due->due)) due = it;
        if (due == pending_.end()) break;
        Pending p = std::move(*due);
        // Removed before delivery, so the callback sees a queue without this event.
        pending_.erase(due);
        deliver(std::move(p));
    }
    // Synced last, so the view reflects what this tick's callbacks changed.
    view_->Sync(*this);
}

void AdsSimulation::deliver(Pending p) {
    if (p.event == Event::Initialized) {
        // Set before the callback, which may ask initialized(). This event carries no ad handle,
        // so it must return before the lookup below.
        initialized_ = true;
        if (p.onInit) Guarded(nullptr, "ads initialisation callback", p.onInit);
        return;
    }
    Ad* a = find(p.ad);
    if (!a) return;  // destroyed meanwhile: its events die with it
    const AdCallbacks& cb = a->callbacks;
    std::string call = std::string("ads ") + AdKindName(a->kind) + " \"" + a->unitId + "\" ";
    // Each callback is copied out first: it may destroy or create ads, which
    // moves the table under it.
    switch (p.event) {
        case Event::Initialized: break;
        case Event::Loaded: {
            // Set before the callback, so game code can call Show from inside it.
            a->loaded = true;
            if (auto fn = cb.loaded) Guarded(nullptr, (call + "loaded").c_str(), fn);
            break;
        }
        case Event::FailedToLoad: {
            // A failed reload also discards an ad that was loaded earlier.
            a->loaded = false;
            if (auto fn = cb.failedToLoad) Guarded(nullptr, (call + "failedToLoad").c_str(), [&] { fn(p.text); });
            break;
        }
        case Event::Opening:
            if (auto fn = cb.opening) Guarded(nullptr, (call + "opening").c_str(), fn);
            break;
        case Event::Closed:
            if (auto fn = cb.closed) Guarded(nullptr, (call + "closed").c_str(), fn);
            break;
        case Event::LeavingApplication:
            if (auto fn = cb.leavingApplication) Guarded(nullptr, (call + "leavingApplication").c_str(), fn);
            break;
        case Event::FailedToShow:
            if (auto fn = cb.failedToShow) Guarded(nullptr, (call + "failedToShow").c_str(), [&] { fn(p.text); });
            break;
        case Event::EarnedReward: {
            // Copied so that a SetReward inside the callback cannot change the values it was
            // given.
            double amount = rewardAmount_;
            std::string type = rewardType_;
            if (auto fn = cb.userEarnedReward)
                Guarded(nullptr, (call + "userEarnedReward").c_str(), [&] { fn(amount, type); });
            break;
        }
    }
}

}  // namespace engine
