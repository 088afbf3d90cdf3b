#pragma once
// The video button of a level or unlock screen: the prompt that asks whether
// to watch, the two failure notices, and the hand-over of the reward to the
// coin wallet. While the prompt or a notice is up the scene's other buttons
// are hidden (UiBtns) or not interactable (carsInterActable) and the input
// lock is set; the wallet and the unlock screens use the same two lists
// around their own pop-ups.
//
// Invariant: every way out (reward, decline, either notice's OK) gives the
// buttons back and clears the lock; a reward does it when its coins land.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"

namespace engine {
class Button;
}

namespace game {

class RewardedVideoScript : public engine::Behaviour {
    TV_CLASS(RewardedVideoScript, engine::Behaviour)

    // The button comes back this long after a reward.
    static constexpr float kButtonReturnSeconds = 3.0f;

    engine::Ref<engine::GameObject> videoAdButton;
    engine::Ref<engine::GameObject> videoAdPopUp;
    engine::Ref<engine::GameObject> NoInternetPopUp;
    engine::Ref<engine::GameObject> RewardedVideoNotAvailablePopUp;
    int coinsToAward = 50;
    engine::List<engine::Ref<engine::GameObject>> UiBtns;
    engine::List<engine::Ref<engine::Button>> carsInterActable;
    // Scene data: the level waits (time scale 0) while the prompt or a notice
    // is up, for a scene whose play goes on by itself (the drive's traffic
    // would otherwise crash into the ambulance behind the prompt).
    bool pauseWhileUp = false;
    // Scene data, optional: the video button is offered only while this
    // object (the level's settings button) is shown. Levels hide their gear
    // when they end; a scene that then leaves by itself would otherwise load
    // the next one in the middle of a video's coin award.
    engine::Ref<engine::GameObject> shownWith;

    void LateUpdate() override;

    void VideoAdButtonPressed();
    void YesPressed();
    void NoPressed();
    void OkButtonPressedForRewardedVideoNotAvailable();
    void OKButtonPressedForNoInternet();
    void VideoBtnDisplay();

    // The ads facade's two actions.
    void RewardSuccessfull();
    void RewardFailed();

    // Hide or give back UiBtns and carsInterActable (the wallet and unlock screens use these too).
    void SetSceneButtonsShown(bool shown);

    static void Reflect(engine::TypeBuilder<RewardedVideoScript>& t);

private:
    void closeAndRestore(engine::Ref<engine::GameObject>& popUp);
    bool returning = false;  // a reward was paid; the button comes back by itself
    void setPaused(bool paused);
};

}  // namespace game
