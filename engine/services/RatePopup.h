#pragma once
// The "rate this game" pop-up of the farm chain: five stars and "Later".
// Four or five stars ask for the store page through onStoreWanted, where the
// game puts its parental gate (the engine cannot leave the game on its own;
// with nobody listening, nothing opens); fewer stars, or "Later", just close
// it. Either way the pop-up hides and then tells onRated / onLater, guarded.
//
// Its objects, built when it shows and built again if they were destroyed,
// are kept across scene loads:
//   RatePopup                      a canvas over the game (under the ad overlays)
//     Dim                          blocks all input under the pop-up
//       Panel / Title, Star1..Star5, Later
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class RatePopup {
public:
    static constexpr int kStars = 5;
    static constexpr int kStoreStars = 4;  // this many stars or more go to the store
    static constexpr const char* kRootName = "RatePopup";

    void Show(std::string storeUrl);
    bool shown() const { return shown_; }
    const std::string& storeUrl() const { return storeUrl_; }
    // The stars of the last rating (0 before the first).
    int stars() const { return stars_; }
    int timesShown() const { return timesShown_; }
    // The game tells the package of its own significant events (the farm
    // view counts one each time it opens); the package keeps the count.
    void CountCustomEvent() { ++customEvents_; }
    int customEvents() const { return customEvents_; }

    // What the star buttons and the Later button do.
    void Rate(int stars);
    void Later();

    std::function<void(const std::string& storeUrl)> onStoreWanted;
    std::function<void(int stars)> onRated;
    std::function<void()> onLater;

    // Keeps the objects in step with the state; the frame calls it.
    void Sync();
    Ref<GameObject> root() const { return root_; }

private:
    bool intact() const;
    void build();

    bool shown_ = false;
    std::string storeUrl_;
    int stars_ = 0;
    int timesShown_ = 0;
    int customEvents_ = 0;
    Ref<GameObject> root_;
    Ref<GameObject> dim_;
};

}  // namespace engine
