/*
 * Asks the installed ads service, by handle, about loading and showing, and does nothing for an
 * invalid handle. Each handler is subscribed in its own AdCallbacks with just that one field set.
 */
#include "engine/services/RewardedAd.h"

#include "engine/services/AdsService.h"
#include "engine/services/Services.h"

namespace engine {

bool RewardedAd::IsLoaded() const { return handle_.valid() && Services::ads().IsLoaded(handle_); }

void RewardedAd::Show() const {
    if (handle_.valid()) Services::ads().Show(handle_);
}

void RewardedAd::OnFailedToShow(std::function<void(const std::string&)> fn) const {
    AdCallbacks c;
    c.failedToShow = std::move(fn);
    subscribe(c);
}

void RewardedAd::OnUserEarnedReward(std::function<void(double, const std::string&)> fn) const {
    AdCallbacks c;
    c.userEarnedReward = std::move(fn);
    subscribe(c);
}

}  // namespace engine
