#pragma once
// "Do you like the game?": offered on every few scene starts of the scenes
// that ask for it, never once the player has rated, nor without internet.
// While it is up the game is paused and silent, and the input lock is set.
// Rate goes to the store page through the parental gate.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {
class Image;
}

namespace game {

class RateUsScript : public engine::Behaviour {
    TV_CLASS(RateUsScript, engine::Behaviour)

    static constexpr const char* kRatedKey = "IsWeRated";
    static constexpr float kFadeSeconds = 0.5f;

    static inline engine::Ref<RateUsScript> instance;
    // Scene starts still to skip before the pop-up is offered again.
    static inline int iterationCounter = 2;

    bool isCounterBased = false;
    int afterHowMuchIteration = 2;
    engine::Ref<engine::Image> blackTexture;
    engine::Ref<engine::GameObject> rateUsPopUp;

    void Awake() override;
    void Start() override;

    void ShowRateUsPopUp();
    void HideRateUs();
    void rateUsButton();
    void WillRateUsLaterButton();

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<RateUsScript>& t);

private:
    static void resume();
};

}  // namespace game
