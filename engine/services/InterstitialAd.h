#pragma once
// A full-screen ad between scenes. Each load gives one showing.
#include "engine/services/AdView.h"

namespace engine {

class InterstitialAd : public AdView {
public:
    using AdView::AdView;
    bool IsLoaded() const;
    void Show() const;
    void OnLeavingApplication(std::function<void()> fn) const;
};

}  // namespace engine
