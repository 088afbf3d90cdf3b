/*
 * Decides at Start whether to ask for ad consent: a stored answer starts the ads and hides the
 * panel, a missing one shows it. A first answer is stored directly, while an answer given in a
 * review has to pass the parental gate, whose callback stores it and initializes the ads again.
 * Panel changes go through showPanel, which keeps the banner cover in step.
 */
#include "game/menus/ConcentAndPolicy.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frame/MobAdsNetwork.h"
#include "game/frame/ParentalGate.h"

namespace game {

TV_REGISTER(ConcentAndPolicy)

void ConcentAndPolicy::Reflect(engine::TypeBuilder<ConcentAndPolicy>& t) {
    t.Field("consentPanel", &ConcentAndPolicy::consentPanel)
        .Field("privacyPanel", &ConcentAndPolicy::privacyPanel)
        .Field("closeButton", &ConcentAndPolicy::closeButton)
        .Handler("Accept", &ConcentAndPolicy::Accept)
        .Handler("Decline", &ConcentAndPolicy::Decline)
        .Handler("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
        .Handler("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay)
        .Handler("ReviewConsent", &ConcentAndPolicy::ReviewConsent)
        .Handler("CloseReview", &ConcentAndPolicy::CloseReview);
}

void ConcentAndPolicy::initializeAds() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
}

void ConcentAndPolicy::showPanel(bool shown) {
    consentPanel->SetActive(shown);
    if (closeButton) closeButton->SetActive(shown && reviewing_);
    // CoverBanner is called on a change only, so showing the panel twice covers the banner once
    // and one hide uncovers it.
    if (shown != covering_) {
        covering_ = shown;
        MobAdsNetwork::CoverBanner(shown);
    }
}

void ConcentAndPolicy::Start() {
    // The key's presence counts, not its value: a stored 0, a decline, is an answer too.
    if (engine::PlayerPrefs::HasKey(kConsentKey)) {
        initializeAds();
        showPanel(false);
    } else {
        showPanel(true);
    }
}

void ConcentAndPolicy::OnDestroy() {
    // A panel destroyed while up would otherwise leave the banner covered.
    if (covering_) MobAdsNetwork::CoverBanner(false);
    covering_ = false;
}

void ConcentAndPolicy::store(int consent) {
    engine::PlayerPrefs::SetInt(kConsentKey, consent);
    engine::Log::Info(std::string("Consent answered: ") + (consent == 1 ? "accepted" : "declined"));
    reviewing_ = false;
    showPanel(false);
}

void ConcentAndPolicy::answer(int consent) {
    if (!reviewing_) {
        store(consent);
        return;
    }
    ParentalGate::Ask(consent == 1 ? "Allow ads chosen for you" : "Say no to ads chosen for you",
                      [self = engine::Ref<ConcentAndPolicy>(this), consent](engine::GatePass) {
                          // The gate answers later, when this object may be gone; then nothing is
                          // stored.
                          if (ConcentAndPolicy* me = self.get()) {
                              me->store(consent);
                              initializeAds();
                          }
                      });
}

void ConcentAndPolicy::ReviewConsent() {
    reviewing_ = true;
    showPanel(true);
}

void ConcentAndPolicy::CloseReview() {
    // The first-launch question cannot be closed this way; it needs an answer.
    if (!reviewing_) return;
    reviewing_ = false;
    showPanel(false);
}

void ConcentAndPolicy::Accept() { answer(1); }
void ConcentAndPolicy::Decline() { answer(0); }
void ConcentAndPolicy::ShowPrivacy() { privacyPanel->SetActive(true); }
void ConcentAndPolicy::PrivacyOkay() { privacyPanel->SetActive(false); }

}  // namespace game
