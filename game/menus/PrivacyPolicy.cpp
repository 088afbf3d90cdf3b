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
    // Closing the policy answers nothing about ads: the consent question is
    // the grown-ups' own, and stays open until they answer it.
    if (isFisrtTime) isFisrtTime = false;
    gameObject().SetActive(false);
}

void PrivacyPolicy::OnEnablePolicy() { gameObject().SetActive(true); }

}  // namespace game
