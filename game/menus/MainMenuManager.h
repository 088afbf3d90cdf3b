#pragma once
// Scene 0: the title intro, the first-launch privacy policy, the ads start,
// and the menu's buttons (play, rate, privacy, daily reward, exit, room).
//
// Invariants: the intro's buttons stay inert (their Button components off)
// until the last intro move has ended. The ads start only once the
// grown-ups have answered both first-launch questions (the privacy panel's
// OK and the consent question): until then nothing is asked of the ads SDK.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"

namespace game {

class MainMenuManager : public engine::Behaviour {
    TV_CLASS(MainMenuManager, engine::Behaviour)

    static constexpr const char* kShowRewardKey = "ShowRewardPopUp";
    static constexpr const char* kAdsPopUpKey = "AdsPopUp";
    static constexpr const char* kConsentKey = "ConsentSet";
    static constexpr int kSelectionScene = 2;
    static constexpr int kLoadingScene = 1;

    engine::Ref<engine::GameObject> play;  // with an animator switched on after the intro
    engine::Ref<engine::GameObject> SettinBtn;
    engine::Ref<engine::GameObject> RateBTN;
    engine::Ref<engine::GameObject> policyPanel;  // the privacy button
    engine::Ref<engine::GameObject> exitBtn;
    engine::Ref<engine::GameObject> playPolicyPanel;
    engine::Ref<engine::GameObject> exitPanel;
    engine::Ref<engine::GameObject> dailyRewardPop;
    engine::Ref<engine::GameObject> rewardCanvas;
    engine::Ref<engine::GameObject> wood;
    engine::Ref<engine::GameObject> titleWord1, titleWord2, titleWord3;
    engine::Ref<engine::GameObject> ExitPopBg;
    engine::Ref<engine::GameObject> blackTexture;
    engine::List<engine::Ref<engine::GameObject>> arrayToHideForExit;
    // The room decoration scene; the button logs and stays put while the
    // build has no such scene.
    int roomDecorationScene = 16;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Playbtn();
    void RateUs();
    void PrivacyPanel();
    void PolicyOk();
    void ExitPopUp();
    void RewardPopUp();
    void RoomDecorationBtn();

    static void Reflect(engine::TypeBuilder<MainMenuManager>& t);

private:
    // Both first-launch questions have their answers.
    bool grownUpsAnswered() const;
    void startAds();
    void coverBanner(bool covered);
    void introDone();
    void setIntroButtons(bool on);
    void hideForExit();
    static void click();

    bool adsStarted_ = false;
    bool coveringBanner_ = false;
};

}  // namespace game
