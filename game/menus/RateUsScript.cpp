/*
 * Counts scene starts in a static that outlives the scene, and fades in a rating offer when the
 * count reaches zero. Showing it takes the input lock first and stops time and sound only when the
 * fade is done; the two answer buttons undo this through resume and HideRateUs. A rating is
 * remembered in PlayerPrefs, and from then on the offer returns early.
 */
#include "game/menus/RateUsScript.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/RunState.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/GraphicTweens.h"
#include "engine/ui/Image.h"
#include "game/frame/AudioManager.h"
#include "game/frame/MobAdsNetwork.h"
#include "game/frame/SettingHandler.h"

namespace game {

TV_REGISTER(RateUsScript)
TV_RUN_STATE(RateUsScript::ResetStatics)
TV_STATIC(RateUsScript, iterationCounter)

void RateUsScript::Reflect(engine::TypeBuilder<RateUsScript>& t) {
    t.Field("isCounterBased", &RateUsScript::isCounterBased)
        .Field("afterHowMuchIteration", &RateUsScript::afterHowMuchIteration)
        .Field("blackTexture", &RateUsScript::blackTexture)
        .Field("rateUsPopUp", &RateUsScript::rateUsPopUp)
        .Handler("ShowRateUsPopUp", &RateUsScript::ShowRateUsPopUp)
        .Handler("HideRateUs", &RateUsScript::HideRateUs)
        .Handler("rateUsButton", &RateUsScript::rateUsButton)
        .Handler("WillRateUsLaterButton", &RateUsScript::WillRateUsLaterButton);
}

// Puts the statics back to their initial values, so a new run does not begin with an old instance
// or count.
void RateUsScript::ResetStatics() {
    instance = nullptr;
    iterationCounter = 2;
}

void RateUsScript::Awake() { instance = this; }

void RateUsScript::Start() {
    if (!isCounterBased) return;
    // From the initial 2, the first two counted starts bring it to 1 and 0, and the third shows
    // the pop-up. The count then stays at 0, so the offer repeats on each counted start until
    // Later resets it.
    if (iterationCounter == 0)
        ShowRateUsPopUp();
    else
        --iterationCounter;
}

void RateUsScript::ShowRateUsPopUp() {
    if (engine::PlayerPrefs::GetInt(kRatedKey) != 0) return;
    if (engine::Device::internetReachability() == engine::NetworkReachability::NotReachable) return;
    SettingHandler::isDrag = true;
    // The overlay catches presses from the first moment of the fade, before the pop-up itself is
    // active.
    blackTexture->raycastTarget = true;
    engine::DOColor(*blackTexture, engine::Color(1, 1, 1, 0.5f), kFadeSeconds).OnComplete([this] {
        rateUsPopUp->SetActive(true);
        engine::Time::timeScale = 0;
        engine::AudioListener::volume = 0;
    });
}

// Writes fixed values and does not restore earlier ones: time scale and volume both return to 1.
void RateUsScript::resume() {
    engine::Time::timeScale = 1;
    engine::AudioListener::volume = 1;
}

void RateUsScript::rateUsButton() {
    if (AudioManager::instance) AudioManager::instance->Play("Click");
    resume();
    // Hidden first: the parental gate comes up in its place. Only a store
    // page that really opened counts as rated; a child's tap that the gate
    // turned away leaves the offer to come again.
    HideRateUs();
    if (MobAdsNetwork::instance)
        MobAdsNetwork::instance->OpenStorePage([] { engine::PlayerPrefs::SetInt(kRatedKey, 1); });
}

void RateUsScript::WillRateUsLaterButton() {
    if (AudioManager::instance) AudioManager::instance->Play("Click");
    resume();
    // With the default of 2, two more counted starts are skipped before the next offer.
    iterationCounter = afterHowMuchIteration;
    HideRateUs();
}

// Leaves time and volume alone; both answer buttons call resume before it.
void RateUsScript::HideRateUs() {
    SettingHandler::isDrag = false;
    blackTexture->raycastTarget = false;
    engine::DOFade(*blackTexture, 0, kFadeSeconds);
    rateUsPopUp->SetActive(false);
}

}  // namespace game
