#pragma once
// What every typed ad view shares: its handle, loading, the common events
// and destroying. A view is a plain value; copies name the same ad. A
// default-constructed view names no ad, and every call on it does nothing.
#include <functional>
#include <string>

#include "engine/services/AdCallbacks.h"
#include "engine/services/AdHandle.h"
#include "engine/services/AdRequest.h"

namespace engine {

class AdView {
public:
    AdView() = default;
    explicit AdView(AdHandle handle) : handle_(handle) {}

    AdHandle handle() const { return handle_; }
    // False once the ad is destroyed (or the ads service was replaced).
    bool IsLive() const;

    void Load(const AdRequest& request) const;
    void Destroy() const;

    void OnLoaded(std::function<void()> fn) const;
    void OnFailedToLoad(std::function<void(const std::string& error)> fn) const;
    void OnOpening(std::function<void()> fn) const;
    void OnClosed(std::function<void()> fn) const;
    void UnsubscribeAll() const;

protected:
    void subscribe(const AdCallbacks& callbacks) const;
    AdHandle handle_{};
};

}  // namespace engine
