/*
 * Holds all services in one function-local state. Ads and analytics are created on first use and
 * sit in slots that keep a replaced object alive until the next replacement. The others are
 * created with the state, and Reset assigns fresh values into them in place, so references to them
 * stay valid.
 */
#include "engine/services/Services.h"

#include "engine/core/RunState.h"
#include "engine/services/AdsSimulation.h"
#include "engine/services/DailyRewardCalendar.h"
#include "engine/services/OfflineAnalytics.h"
#include "engine/services/RatePopup.h"
#include "engine/services/VirtualInput.h"

namespace engine {
namespace {

// A service replaced from inside one of its own callbacks must outlive that
// call: the one replaced last is parked here until the next replacement.
template <class T>
struct Slot {
    std::unique_ptr<T> current;
    std::unique_ptr<T> retired;
    void Set(std::unique_ptr<T> next) {
        // The order matters: overwriting current first would destroy a service that may still be
        // running its callback. After setting A, B and C, C is current, B is retired and A is
        // destroyed.
        retired = std::move(current);
        current = std::move(next);
    }
};

struct State {
    Slot<AdsService> ads;
    Slot<AnalyticsService> analytics;
    std::unique_ptr<VirtualInput> virtualInput = std::make_unique<VirtualInput>();
    std::unique_ptr<DailyRewardCalendar> dailyRewards = std::make_unique<DailyRewardCalendar>();
    std::unique_ptr<RatePopup> ratePopup = std::make_unique<RatePopup>();
};

State& state() {
    // Built on the first call, so static initialisers in other files can use it whatever their
    // order.
    static State s;
    return s;
}

}  // namespace

AdsService& Services::ads() {
    auto& slot = state().ads;
    if (!slot.current) slot.Set(std::make_unique<AdsSimulation>());
    return *slot.current;
}

// Goes through ads(), so merely asking creates the default simulation when nothing is installed
// yet.
AdsSimulation* Services::adsSimulation() { return dynamic_cast<AdsSimulation*>(&ads()); }

void Services::SetAds(std::unique_ptr<AdsService> ads) {
    state().ads.Set(ads ? std::move(ads) : std::make_unique<AdsSimulation>());
}

AnalyticsService& Services::analytics() {
    auto& slot = state().analytics;
    if (!slot.current) slot.Set(std::make_unique<OfflineAnalytics>());
    return *slot.current;
}

OfflineAnalytics* Services::offlineAnalytics() { return dynamic_cast<OfflineAnalytics*>(&analytics()); }

void Services::SetAnalytics(std::unique_ptr<AnalyticsService> analytics) {
    state().analytics.Set(analytics ? std::move(analytics) : std::make_unique<OfflineAnalytics>());
}

VirtualInput& Services::virtualInput() { return *state().virtualInput; }
DailyRewardCalendar& Services::dailyRewards() { return *state().dailyRewards; }
RatePopup& Services::ratePopup() { return *state().ratePopup; }

void Services::Reset() {
    SetAds(nullptr);
    SetAnalytics(nullptr);
    *state().virtualInput = VirtualInput{};
    *state().dailyRewards = DailyRewardCalendar{};
    *state().ratePopup = RatePopup{};
}

TV_RUN_STATE(&Services::Reset)

}  // namespace engine
