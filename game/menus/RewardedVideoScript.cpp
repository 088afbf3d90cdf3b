/*
 * Takes the player from the video button through the prompt to a reward or a notice.
 * VideoAdButtonPressed sets the input lock, hides or disables the scene's buttons and may stop
 * time. That state lasts through YesPressed and the ad, until closeAndRestore undoes it or a
 * reward hands the job to the coin counter. LateUpdate separately keeps the video button in step
 * with shownWith, and holds off while a pop-up is up or a reward's delayed return is pending.
 */
#include "game/menus/RewardedVideoScript.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "game/frame/AudioManager.h"
#include "game/frame/MobAdsNetwork.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"

namespace game {

TV_REGISTER(RewardedVideoScript)

void RewardedVideoScript::Reflect(engine::TypeBuilder<RewardedVideoScript>& t) {
    t.Field("videoAdButton", &RewardedVideoScript::videoAdButton)
        .Field("videoAdPopUp", &RewardedVideoScript::videoAdPopUp)
        .Field("NoInternetPopUp", &RewardedVideoScript::NoInternetPopUp)
        .Field("RewardedVideoNotAvailablePopUp", &RewardedVideoScript::RewardedVideoNotAvailablePopUp)
        .Field("coinsToAward", &RewardedVideoScript::coinsToAward)
        .Field("UiBtns", &RewardedVideoScript::UiBtns)
        .Field("carsInterActable", &RewardedVideoScript::carsInterActable)
        .Field("pauseWhileUp", &RewardedVideoScript::pauseWhileUp)
        .Field("shownWith", &RewardedVideoScript::shownWith)
        .Handler("VideoAdButtonPressed", &RewardedVideoScript::VideoAdButtonPressed)
        .Handler("YesPressed", &RewardedVideoScript::YesPressed)
        .Handler("NoPressed", &RewardedVideoScript::NoPressed)
        .Handler("OkButtonPressedForRewardedVideoNotAvailable",
                 &RewardedVideoScript::OkButtonPressedForRewardedVideoNotAvailable)
        .Handler("OKButtonPressedForNoInternet", &RewardedVideoScript::OKButtonPressedForNoInternet)
        .Handler("VideoBtnDisplay", &RewardedVideoScript::VideoBtnDisplay);
}

namespace {
void click() {
    if (AudioManager::instance) AudioManager::instance->Play("Click");
}
}  // namespace

// UiBtns lose their whole object, while carsInterActable stay visible and just stop reacting.
void RewardedVideoScript::SetSceneButtonsShown(bool shown) {
    // A listed button the scene has since removed is skipped.
    for (auto& button : UiBtns)
        if (button) button->SetActive(shown);
    for (auto& button : carsInterActable)
        if (button) button->interactable = shown;
}

// Does nothing unless the scene asked for pausing, so elsewhere the time scale is left as it is.
// Unpausing writes 1, not an earlier value.
void RewardedVideoScript::setPaused(bool paused) {
    if (pauseWhileUp) engine::Time::timeScale = paused ? 0.0f : 1.0f;
}

void RewardedVideoScript::VideoAdButtonPressed() {
    // The lock may belong to another pop-up, whose own way out clears it; opening the prompt over
    // it would mix the two.
    if (SettingHandler::isDrag) return;
    videoAdButton->SetActive(false);
    click();
    SettingHandler::isDrag = true;
    setPaused(true);
    SetSceneButtonsShown(false);
    videoAdPopUp->SetActive(true);
}

// The prompt stays up while the ad is requested, and the ad's success or failure action closes it.
// Without internet it gives way to the notice at once, with the lock and any pause still held
// until that notice's OK.
void RewardedVideoScript::YesPressed() {
    click();
    if (engine::Device::internetReachability() != engine::NetworkReachability::NotReachable) {
        engine::Log::Info("Rewarded Video Shown");
        // The actions outlive nothing: a scene change destroys this behaviour,
        // and the Ref then reads as none.
        engine::Ref<RewardedVideoScript> self(this);
        auto success = [self] {
            if (self) self->RewardSuccessfull();
        };
        auto fail = [self] {
            if (self) self->RewardFailed();
        };
        if (MobAdsNetwork::instance) {
            MobAdsNetwork::instance->ShowRewardedAd(success, fail);
        } else {
            // No ads facade in this scene: the same as no video being ready.
            RewardFailed();
        }
        return;
    }
    videoAdPopUp->SetActive(false);
    NoInternetPopUp->SetActive(true);
}

void RewardedVideoScript::RewardSuccessfull() {
    engine::Log::Info("Rewarded Video Successfull");
    videoAdPopUp->SetActive(false);
    setPaused(false);  // the award's animation runs on game time
    // With a coin counter present, the scene's buttons and the lock are deliberately left as they
    // are here; they come back when the award ends.
    if (CoinCollectionSystem::instance) {
        CoinCollectionSystem::instance->ShowOnDisplay(coinsToAward, true);
    } else {
        // Without a wallet the award's end never comes to give the scene back.
        SetSceneButtonsShown(true);
        SettingHandler::isDrag = false;
    }
    // Keeps LateUpdate from showing the video button again on the next frame, now that the prompt
    // is closed. VideoBtnDisplay clears it after 3 seconds.
    returning = true;
    Invoke("VideoBtnDisplay", kButtonReturnSeconds);
}

// Changes only which pop-up is up. The lock, the hidden buttons and any pause last until the
// notice's OK reaches closeAndRestore.
void RewardedVideoScript::RewardFailed() {
    engine::Log::Info("Rewarded Video Failed");
    videoAdPopUp->SetActive(false);
    RewardedVideoNotAvailablePopUp->SetActive(true);
}

// Shows the button even if shownWith has been hidden meanwhile; with returning cleared, the next
// LateUpdate hides it again.
void RewardedVideoScript::VideoBtnDisplay() {
    returning = false;
    videoAdButton->SetActive(true);
}

// Without shownWith the button is left entirely to the handlers. While a pop-up is up it returns
// early, or it would bring back the button that VideoAdButtonPressed has just hidden.
void RewardedVideoScript::LateUpdate() {
    if (!shownWith || returning) return;
    for (auto* up : {&videoAdPopUp, &NoInternetPopUp, &RewardedVideoNotAvailablePopUp})
        if (*up && (*up)->activeSelf()) return;
    // activeInHierarchy also turns false when a parent of shownWith is hidden, which activeSelf
    // would miss. SetActive is then called only on a difference, not on each frame.
    const bool offered = shownWith->activeInHierarchy();
    if (videoAdButton->activeSelf() != offered) videoAdButton->SetActive(offered);
}

// The shared way out for the decline and both notices. It undoes each step of
// VideoAdButtonPressed, so a new step added there needs its reverse here and on the reward path.
void RewardedVideoScript::closeAndRestore(engine::Ref<engine::GameObject>& popUp) {
    popUp->SetActive(false);
    click();
    SetSceneButtonsShown(true);
    SettingHandler::isDrag = false;
    setPaused(false);
    videoAdButton->SetActive(true);
}

void RewardedVideoScript::NoPressed() { closeAndRestore(videoAdPopUp); }

void RewardedVideoScript::OkButtonPressedForRewardedVideoNotAvailable() {
    closeAndRestore(RewardedVideoNotAvailablePopUp);
}

void RewardedVideoScript::OKButtonPressedForNoInternet() { closeAndRestore(NoInternetPopUp); }

}  // namespace game
