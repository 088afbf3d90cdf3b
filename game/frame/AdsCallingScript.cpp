/*
 * Passes the panel's buttons on to MobAdsNetwork and counts rewarded results. Interstitial and
 * banner calls use its static functions, while initialising and rewarded video go through its
 * instance. Each rewarded callback raises one counter, then showCounts() redraws both texts.
 */
#include "game/frame/AdsCallingScript.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/frame/MobAdsNetwork.h"

namespace game {

TV_REGISTER(AdsCallingScript)

void AdsCallingScript::Reflect(engine::TypeBuilder<AdsCallingScript>& t) {
    t.Field("successText", &AdsCallingScript::successText)
        .Field("failText", &AdsCallingScript::failText)
        .Handler("InitializeAds", &AdsCallingScript::InitializeAds)
        .Handler("ShowIntersitial", &AdsCallingScript::ShowIntersitial)
        .Handler("ShowBanner", &AdsCallingScript::ShowBanner)
        .Handler("HideBanner", &AdsCallingScript::HideBanner)
        .Handler("ShowRewardedAd", &AdsCallingScript::ShowRewardedAd);
}

void AdsCallingScript::showCounts() {
    if (successText) successText->text = std::to_string(success);
    if (failText) failText->text = std::to_string(fails);
}

void AdsCallingScript::InitializeAds() {
    success = 0;
    fails = 0;
    showCounts();
    // The counters go back to zero even when there is no network instance to initialise.
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
}

void AdsCallingScript::ShowIntersitial() { MobAdsNetwork::ShowInterstitial(); }
void AdsCallingScript::ShowBanner() { MobAdsNetwork::showBanner(); }
void AdsCallingScript::HideBanner() { MobAdsNetwork::HideBanner(); }

void AdsCallingScript::ShowRewardedAd() {
    // Without an instance neither callback is handed over, so neither counter changes.
    if (!MobAdsNetwork::instance) return;
    // The callbacks hold this reference and check it, so a result that finds no panel any more is
    // dropped.
    engine::Ref<AdsCallingScript> self(this);
    MobAdsNetwork::instance->ShowRewardedAd(
        [self] {
            if (auto* me = self.get()) {
                ++me->success;
                me->showCounts();
            }
        },
        [self] {
            if (auto* me = self.get()) {
                ++me->fails;
                me->showCounts();
            }
        });
}

}  // namespace game
