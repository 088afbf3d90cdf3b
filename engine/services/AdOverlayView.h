#pragma once
// The test overlays of the simulated ads network, as engine UI objects kept
// across scene loads:
//   AdsOverlay                      a canvas over everything the game draws
//     Banner / Label                the "Test ad" strip (takes no taps)
//     FullScreen                    the test ad or test video; blocks all input under it
//       Title, Countdown            "Test ad" / "Test video" and the seconds left
//       Close / Label               the ✕
// Sync shows, hides and updates them to match the simulation. Nothing is
// built until something is to be shown; whatever was destroyed is built again.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class AdsSimulation;
class RectTransform;
class Text;

class AdOverlayView {
public:
    static constexpr const char* kRootName = "AdsOverlay";
    // The banner's height in reference units, at the top of the safe area; the
    // game's layout keeps this strip free (Screen::bannerStripUnits).
    static constexpr float kBannerHeight = 64;

    void Sync(const AdsSimulation& sim);
    // The root object, once built (none before).
    Ref<GameObject> root() const { return root_; }

private:
    bool intact() const;
    void build();

    Ref<GameObject> root_;
    Ref<RectTransform> banner_;
    Ref<GameObject> fullScreen_;
    Ref<Text> title_;
    Ref<Text> countdown_;
};

}  // namespace engine
