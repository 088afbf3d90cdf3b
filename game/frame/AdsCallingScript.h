#pragma once
// A test panel for the ads facade: buttons that initialise, show and hide
// the ads, and two counters of the rewarded video's outcomes.
#include "engine/core/Behaviour.h"

namespace engine {
class Text;
}

namespace game {

class AdsCallingScript : public engine::Behaviour {
    TV_CLASS(AdsCallingScript, engine::Behaviour)

    engine::Ref<engine::Text> successText;
    engine::Ref<engine::Text> failText;
    int success = 0;
    int fails = 0;

    void InitializeAds();
    void ShowIntersitial();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd();

    static void Reflect(engine::TypeBuilder<AdsCallingScript>& t);

private:
    void showCounts();
};

}  // namespace game
