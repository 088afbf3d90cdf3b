/*
 * Forwards each call on a view to the current ads service, naming the ad by its handle. The
 * service is looked up per call and not stored, and the lookup is skipped for a handle that was
 * never set.
 */
#include "engine/services/AdView.h"

#include "engine/services/AdsService.h"
#include "engine/services/Services.h"

namespace engine {

bool AdView::IsLive() const { return handle_.valid() && Services::ads().IsLive(handle_); }

void AdView::Load(const AdRequest& request) const {
    if (handle_.valid()) Services::ads().Load(handle_, request);
}

void AdView::Destroy() const {
    if (handle_.valid()) Services::ads().Destroy(handle_);
}

void AdView::subscribe(const AdCallbacks& callbacks) const {
    if (handle_.valid()) Services::ads().Subscribe(handle_, callbacks);
}

void AdView::OnLoaded(std::function<void()> fn) const {
    // Only one member is set, so the service's merge keeps the ad's other callbacks. Subscribing
    // to the same event again replaces the earlier function.
    AdCallbacks c;
    c.loaded = std::move(fn);
    subscribe(c);
}

void AdView::OnFailedToLoad(std::function<void(const std::string&)> fn) const {
    AdCallbacks c;
    c.failedToLoad = std::move(fn);
    subscribe(c);
}

void AdView::OnOpening(std::function<void()> fn) const {
    AdCallbacks c;
    c.opening = std::move(fn);
    subscribe(c);
}

void AdView::OnClosed(std::function<void()> fn) const {
    AdCallbacks c;
    c.closed = std::move(fn);
    subscribe(c);
}

void AdView::UnsubscribeAll() const {
    if (handle_.valid()) Services::ads().UnsubscribeAll(handle_);
}

}  // namespace engine
