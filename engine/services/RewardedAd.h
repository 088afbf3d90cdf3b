#pragma once
// A full-screen video that pays a reward when watched to the end. Each load
// gives one showing; showing one that is not loaded reports failedToShow.
#include "engine/services/AdView.h"

namespace engine {

class RewardedAd : public AdView {
public:
    using AdView::AdView;
    bool IsLoaded() const;
    void Show() const;
    void OnFailedToShow(std::function<void(const std::string& error)> fn) const;
    void OnUserEarnedReward(std::function<void(double amount, const std::string& type)> fn) const;
};

}  // namespace engine
