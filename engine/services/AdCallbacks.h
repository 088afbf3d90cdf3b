#pragma once
// The events one ad can send. Every member is optional; an empty one is
// simply not called. Banners and interstitials use the first five, rewarded
// ads all but leavingApplication.
#include <functional>
#include <string>

namespace engine {

struct AdCallbacks {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
    std::function<void(const std::string& error)> failedToShow;
    std::function<void(double amount, const std::string& type)> userEarnedReward;

    // Takes every member that is set in other, keeping the rest.
    void Merge(const AdCallbacks& other) {
        if (other.loaded) loaded = other.loaded;
        if (other.failedToLoad) failedToLoad = other.failedToLoad;
        if (other.opening) opening = other.opening;
        if (other.closed) closed = other.closed;
        if (other.leavingApplication) leavingApplication = other.leavingApplication;
        if (other.failedToShow) failedToShow = other.failedToShow;
        if (other.userEarnedReward) userEarnedReward = other.userEarnedReward;
    }
};

}  // namespace engine
