/*
 * Shows the consent question only while no answer is stored. Start either starts the ads straight
 * away or leaves that to answer(), which Accept and Decline both reach with 1 or 0. The privacy
 * panel opens and closes on its own and changes neither the answer nor the ads.
 */
#include "game/menus/ConcentAndPolicy.h"

#include "engine/prefs/PlayerPrefs.h"
#include "game/frame/MobAdsNetwork.h"

namespace game {

TV_REGISTER(ConcentAndPolicy)

void ConcentAndPolicy::Reflect(engine::TypeBuilder<ConcentAndPolicy>& t) {
    t.Field("consentPanel", &ConcentAndPolicy::consentPanel)
        .Field("privacyPanel", &ConcentAndPolicy::privacyPanel)
        .Handler("Accept", &ConcentAndPolicy::Accept)
        .Handler("Decline", &ConcentAndPolicy::Decline)
        .Handler("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
        .Handler("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
}

void ConcentAndPolicy::initializeAds() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
}

void ConcentAndPolicy::Start() {
    // The key's presence decides, not its value, so a stored decline (0) also skips the question.
    if (engine::PlayerPrefs::HasKey(kConsentKey)) {
        initializeAds();
        consentPanel->SetActive(false);
    } else {
        consentPanel->SetActive(true);
    }
}

void ConcentAndPolicy::answer(int consent) {
    // Stored before initializeAds() so that the answer is already in the prefs when the ads start.
    engine::PlayerPrefs::SetInt(kConsentKey, consent);
    consentPanel->SetActive(false);
    initializeAds();
}

void ConcentAndPolicy::Accept() { answer(1); }
void ConcentAndPolicy::Decline() { answer(0); }
void ConcentAndPolicy::ShowPrivacy() { privacyPanel->SetActive(true); }
void ConcentAndPolicy::PrivacyOkay() { privacyPanel->SetActive(false); }

}  // namespace game
