/*
 * Leaves the panel open when the start key is missing and writes that key, so a later Start closes
 * it through OnDisablePolicy. Closing also stores a default consent of 1, tried once between
 * resets of isFisrtTime and skipped where a consent value already exists.
 */
#include "game/menus/PrivacyPolicy.h"

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/Statics.h"
#include "engine/prefs/PlayerPrefs.h"

namespace game {

TV_REGISTER(PrivacyPolicy)
TV_RUN_STATE(PrivacyPolicy::ResetStatics)
TV_STATIC(PrivacyPolicy, isFisrtTime)

void PrivacyPolicy::Reflect(engine::TypeBuilder<PrivacyPolicy>& t) {
    t.Handler("OnDisablePolicy", &PrivacyPolicy::OnDisablePolicy)
        .Handler("OnEnablePolicy", &PrivacyPolicy::OnEnablePolicy);
}

void PrivacyPolicy::ResetStatics() { isFisrtTime = true; }

void PrivacyPolicy::Start() {
    if (engine::PlayerPrefs::HasKey(kStartPolicyKey)) {
        OnDisablePolicy();
        return;
    }
    // HasKey tests for presence alone, so the 100 itself is not read here.
    engine::PlayerPrefs::SetInt(kStartPolicyKey, 100);
}

void PrivacyPolicy::OnDisablePolicy() {
    if (isFisrtTime) {
        isFisrtTime = false;
        // Consent defaults to given only where none was ever stored: a
        // stored decline stays a decline.
        if (!engine::PlayerPrefs::HasKey(kConsentKey)) engine::PlayerPrefs::SetInt(kConsentKey, 1);
    }
    gameObject().SetActive(false);
}

void PrivacyPolicy::OnEnablePolicy() { gameObject().SetActive(true); }

}  // namespace game
