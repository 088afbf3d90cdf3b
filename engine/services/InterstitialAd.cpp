/*
 * Asks the installed ads service, by handle, whether the ad is loaded or to show it; an invalid
 * handle reads as not loaded and shows nothing.
 */
#include "engine/services/InterstitialAd.h"

#include "engine/services/AdsService.h"
#include "engine/services/Services.h"

namespace engine {

bool InterstitialAd::IsLoaded() const { return handle_.valid() && Services::ads().IsLoaded(handle_); }

void InterstitialAd::Show() const {
    if (handle_.valid()) Services::ads().Show(handle_);
}

void InterstitialAd::OnLeavingApplication(std::function<void()> fn) const {
    AdCallbacks c;
    c.leavingApplication = std::move(fn);
    subscribe(c);
}

}  // namespace engine
