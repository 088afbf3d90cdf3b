#pragma once
// A banner: a strip at the top (or bottom) of the screen. Once loaded it
// shows unless Hide was called; Show and Hide switch it on and off.
#include "engine/services/AdView.h"

namespace engine {

class BannerView : public AdView {
public:
    using AdView::AdView;
    void Show() const;
    void Hide() const;
    void OnLeavingApplication(std::function<void()> fn) const;
};

}  // namespace engine
