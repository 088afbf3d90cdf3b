/*
 * Adds the banner-only calls to the shared view: switching goes straight to the ads service by
 * handle, and the extra event is merged in through subscribe.
 */
#include "engine/services/BannerView.h"

#include "engine/services/AdsService.h"
#include "engine/services/Services.h"

namespace engine {

void BannerView::Show() const {
    if (handle_.valid()) Services::ads().Show(handle_);
}

void BannerView::Hide() const {
    if (handle_.valid()) Services::ads().Hide(handle_);
}

void BannerView::OnLeavingApplication(std::function<void()> fn) const {
    AdCallbacks c;
    c.leavingApplication = std::move(fn);
    subscribe(c);
}

}  // namespace engine
