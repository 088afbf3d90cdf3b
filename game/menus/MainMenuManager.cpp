/*
 * Start sets off two independent sequences: a chain of tweens that ends by switching the menu's
 * buttons on, and a wait for a stored consent answer and a closed policy panel, after which the
 * ads start. Update polls for the second, because nothing here is called back when the consent key
 * is written. The handlers that leave the scene put their target in LoadingScene::sceneInd and
 * then load the loading scene. PlayerPrefs carries the first-launch and daily-reward state from
 * one run to the next, while GameManager::stopEscacpe goes false whenever the policy panel is
 * opened here and true again on its OK.
 */
#include "game/menus/MainMenuManager.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/MobAdsNetwork.h"
#include "game/frame/SettingHandler.h"

namespace game {

TV_REGISTER(MainMenuManager)

void MainMenuManager::Reflect(engine::TypeBuilder<MainMenuManager>& t) {
    t.Field("play", &MainMenuManager::play)
        .Field("SettinBtn", &MainMenuManager::SettinBtn)
        .Field("RateBTN", &MainMenuManager::RateBTN)
        .Field("policyPanel", &MainMenuManager::policyPanel)
        .Field("exitBtn", &MainMenuManager::exitBtn)
        .Field("playPolicyPanel", &MainMenuManager::playPolicyPanel)
        .Field("exitPanel", &MainMenuManager::exitPanel)
        .Field("dailyRewardPop", &MainMenuManager::dailyRewardPop)
        .Field("rewardCanvas", &MainMenuManager::rewardCanvas)
        .Field("wood", &MainMenuManager::wood)
        .Field("titleWord1", &MainMenuManager::titleWord1)
        .Field("titleWord2", &MainMenuManager::titleWord2)
        .Field("titleWord3", &MainMenuManager::titleWord3)
        .Field("ExitPopBg", &MainMenuManager::ExitPopBg)
        .Field("blackTexture", &MainMenuManager::blackTexture)
        .Field("arrayToHideForExit", &MainMenuManager::arrayToHideForExit)
        .Field("roomDecorationScene", &MainMenuManager::roomDecorationScene)
        .Handler("Playbtn", &MainMenuManager::Playbtn)
        .Handler("RateUs", &MainMenuManager::RateUs)
        .Handler("PrivacyPanel", &MainMenuManager::PrivacyPanel)
        .Handler("PolicyOk", &MainMenuManager::PolicyOk)
        .Handler("ExitPopUp", &MainMenuManager::ExitPopUp)
        .Handler("RewardPopUp", &MainMenuManager::RewardPopUp)
        .Handler("RoomDecorationBtn", &MainMenuManager::RoomDecorationBtn);
}

void MainMenuManager::click() {
    if (AudioManager::instance) AudioManager::instance->Play("Click");
}

void MainMenuManager::Start() {
    // The key becomes 1 on the first policy OK (PolicyOk), so the pop-up stays hidden on the first
    // launch until that press and is open from the start on later ones.
    dailyRewardPop->SetActive(engine::PlayerPrefs::GetInt(kShowRewardKey) == 1);
    if (AudioManager::instance) AudioManager::instance->Play("Main Menu Light Traffic");
    engine::Device::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Input::multiTouchEnabled = false;

    // The key is written as the panel opens, not on its OK, so later starts take the else branch.
    if (!engine::PlayerPrefs::HasKey(kAdsPopUpKey)) {
        engine::PlayerPrefs::SetInt(kAdsPopUpKey, 1);
        playPolicyPanel->SetActive(true);
        GameManager::stopEscacpe = false;
        AnalyticsRelay::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::EnterInGame,
                                    "First Time Enter in Game");
    } else {
        GameManager::stopEscacpe = true;
    }

    // The scene data starts them off too; this keeps the invariant whatever
    // a prefab's own button says.
    setIntroButtons(false);
    // Each move starts in the OnComplete of the one before, so the intro lasts 0.1 + 0.2 + 0.3 +
    // 0.4 + 0.5 = 1.5 seconds. The wood and the title words go to world positions; the play
    // button's target is local to its parent.
    engine::DOMove(wood->transform(), {0, -2.46f, 0}, 0.1f).OnComplete([this] {
        engine::DOMove(titleWord1->transform(), {-1.31f, -2.27f, 0}, 0.2f).OnComplete([this] {
            engine::DOMove(titleWord2->transform(), {0.99f, -2.24f, 0}, 0.3f).OnComplete([this] {
                engine::DOMove(titleWord3->transform(), {0.07f, -3.62f, 0}, 0.4f).OnComplete([this] {
                    engine::DOLocalMove(play->transform(), {0, 16, 0}, 0.5f).OnComplete([this] { introDone(); });
                });
            });
        });
    });

    // The consent question is the grown-ups' to answer: nothing is stored
    // for them, and the ads wait for both answers (Update).
    AnalyticsRelay::EventReportAds(analyticsScenes::MainMenu, analyticsAdsEvents::Banner, "Show Banner");
    // On a later launch with consent already stored, the ads start here at once; otherwise Update
    // picks them up.
    if (grownUpsAnswered()) startAds();
}

// Consent counts by the key's presence, not its value, so a refusal is an answer too. The panel
// counts as answered when it is closed or not set.
bool MainMenuManager::grownUpsAnswered() const {
    return engine::PlayerPrefs::HasKey(kConsentKey) && !(playPolicyPanel && playPolicyPanel->activeSelf());
}

// The flag goes up first and stays up even when there is no MobAdsNetwork instance, so Update
// makes no second attempt in this scene.
void MainMenuManager::startAds() {
    adsStarted_ = true;
    engine::Log::Info("The grown-ups' questions are answered: the ads start");
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
    MobAdsNetwork::showBanner();
}

void MainMenuManager::Update() {
    // The flag is tested first, which spares the PlayerPrefs lookup on each frame after the ads
    // have started.
    if (!adsStarted_ && grownUpsAnswered()) startAds();
}

// Passes on changes only, so repeated calls with the same value reach MobAdsNetwork once. The OK
// on the first-launch panel, which Start opens without covering the banner, therefore sends
// nothing.
void MainMenuManager::coverBanner(bool covered) {
    if (covered == coveringBanner_) return;
    coveringBanner_ = covered;
    MobAdsNetwork::CoverBanner(covered);
}

// Leaving the scene with the policy panel still open would otherwise carry the covered state into
// the next scene.
void MainMenuManager::OnDestroy() { coverBanner(false); }

// Runs when the play button's move has ended, so its animator is not switched on while the tween
// is still placing it.
void MainMenuManager::introDone() {
    if (auto animator = play->GetComponent<engine::Animator>()) animator->SetEnabled(true);
    setIntroButtons(true);
}

// Switches the Button components, not the objects, so the buttons stay visible while inert. Unset
// references and objects without a Button are skipped.
void MainMenuManager::setIntroButtons(bool on) {
    for (auto* o : {&play, &SettinBtn, &RateBTN, &policyPanel, &exitBtn})
        if (*o)
            if (auto button = (*o)->GetComponent<engine::Button>()) button->SetEnabled(on);
}

void MainMenuManager::hideForExit() {
    for (auto& o : arrayToHideForExit)
        if (o) o->SetActive(false);
}

void MainMenuManager::Playbtn() {
    // isDrag doubles as a general input lock: the rate and video prompts set it while they are up,
    // and a press on the menu behind them is dropped.
    if (SettingHandler::isDrag) return;
    hideForExit();
    // The destination has to be set before the load: scene 1 is the loading scene, and sceneInd (2
    // here) names the scene wanted after it.
    LoadingScene::sceneInd = kSelectionScene;
    engine::SceneManager::LoadScene(kLoadingScene);
    engine::Log::Info("play pressed");
    if (AudioManager::instance) AudioManager::instance->Play("Playbtn");
    AnalyticsRelay::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::PlayButtonClicked,
                                "MainMenuPlayButton");
}

void MainMenuManager::RateUs() {
    if (SettingHandler::isDrag) return;
    click();
    // The store page is behind the parental gate, which the facade asks.
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->RateUs();
}

void MainMenuManager::PrivacyPanel() {
    if (SettingHandler::isDrag) return;
    // Set back to true by PolicyOk, so the two handlers must stay paired.
    GameManager::stopEscacpe = false;
    playPolicyPanel->SetActive(true);
    coverBanner(true);
    click();
    exitPanel->SetActive(false);
}

void MainMenuManager::PolicyOk() {
    if (SettingHandler::isDrag) return;
    GameManager::stopEscacpe = true;
    playPolicyPanel->SetActive(false);
    coverBanner(false);
    click();
    exitPanel->SetActive(false);
    // A missing key reads as 0, so the first OK opens the daily reward and stores 1. Later OKs
    // read 1 and leave the pop-up alone.
    if (engine::PlayerPrefs::GetInt(kShowRewardKey) == 0) {
        dailyRewardPop->SetActive(true);
        engine::PlayerPrefs::SetInt(kShowRewardKey, 1);
    }
}

void MainMenuManager::ExitPopUp() {
    if (SettingHandler::isDrag) return;
    GameManager::stopEscacpe = true;
    engine::Log::Info("Exit Button Pressed");
    ExitPopBg->SetActive(true);
    blackTexture->SetActive(true);
    click();
    hideForExit();
}

void MainMenuManager::RewardPopUp() {
    click();
    rewardCanvas->SetActive(true);
}

void MainMenuManager::RoomDecorationBtn() {
    if (SettingHandler::isDrag) return;
    click();
    const auto& table = engine::Runtime::current().buildTable();
    // The scene number is scene data (16 by default), so it is looked up in the build's table
    // before anything changes. If it is absent, the handler returns with the menu still whole and
    // no load begun.
    bool built = std::any_of(table.begin(), table.end(),
                             [this](const engine::SceneEntry& e) { return e.index == roomDecorationScene; });
    if (!built) {
        engine::Log::Info("Room decoration scene " + std::to_string(roomDecorationScene) + " is not in this build");
        return;
    }
    hideForExit();
    LoadingScene::sceneInd = roomDecorationScene;
    engine::SceneManager::LoadScene(kLoadingScene);
}

}  // namespace game
