/*
 * Shows lens pages one at a time and leaves the scene once the button passing kRightLens is
 * pressed. LevelIndex decides which page is active, and NextLevelInterface moves it. A right pick
 * in LoadScene sets chosen_, which shuts out further page turns and picks. From there timers alone
 * carry on: Loading pays the coins set in Start, and NextBtn changes scene.
 */
#include "game/treatments/LensSelection.h"

#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/treatments/SceneOps.h"

namespace game {

TV_REGISTER(LensSelection)

void LensSelection::Reflect(engine::TypeBuilder<LensSelection>& t) {
    t.Field("LevelIndex", &LensSelection::LevelIndex)
        .Field("right", &LensSelection::right)
        .Field("left", &LensSelection::left)
        .Field("allButtonsObjects", &LensSelection::allButtonsObjects)
        .Field("cross", &LensSelection::cross)
        .Field("tick", &LensSelection::tick)
        .Field("setBtn", &LensSelection::setBtn)
        .Handler("NextLevelInterface", &LensSelection::NextLevelInterface)
        .Handler("LoadScene", &LensSelection::LoadScene)
        .Handler("DelayText", &LensSelection::DelayText)
        .Handler("Loading", &LensSelection::Loading)
        .Handler("NextBtn", &LensSelection::NextBtn);
}

namespace {

using ops::play;

}  // namespace

void LensSelection::Start() {
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                "Elephant Lens Scene Started ");
    // The lens pick pays its own fixed reward, not the patient's.
    GameManager::coinAmount = kCoins;
    Invoke("DelayText", kArrowsDelay);
}

void LensSelection::DelayText() {
    // A right pick at 1 s runs Loading at 2.5 s, which hides the arrows; without this check they
    // would come back at 3.5 s.
    if (chosen_) return;
    right->SetActive(true);
    left->SetActive(true);
}

void LensSelection::setInteractable(const engine::Ref<engine::GameObject>& arrow, bool on) {
    if (auto button = arrow->GetComponent<engine::Button>()) button->interactable = on;
}

void LensSelection::NextLevelInterface(bool isIncrement) {
    if (SettingHandler::isDrag || chosen_) return;
    cross->SetActive(false);
    play("Click");
    LevelIndex += isIncrement ? 1 : -1;
    // The arrows are switched off at the ends; should a turn still come past
    // an end, the page stays at the end rather than showing no page at all.
    const int last = allButtonsObjects.Count() - 1;
    if (LevelIndex > last) LevelIndex = last;
    if (LevelIndex < 0) LevelIndex = 0;
    for (auto& page : allButtonsObjects) page->SetActive(false);
    // With an empty list last is -1 and LevelIndex ends at 0, so nothing may be indexed.
    if (last >= 0) allButtonsObjects[LevelIndex]->SetActive(true);
    // Written for five pages, 0 to 4. Pages 1 and 3 switch an arrow back on after an end was left;
    // page 2 is reached with both already on. A different page count needs other cases here.
    switch (LevelIndex) {
        case 0: setInteractable(left, false); break;
        case 1: setInteractable(left, true); break;
        case 3: setInteractable(right, true); break;
        case 4: setInteractable(right, false); break;
        default: break;
    }
}

void LensSelection::LoadScene(int sceneIndex) {
    if (SettingHandler::isDrag || chosen_) return;
    // sceneIndex is the number of the pressed lens button, not a scene to load.
    if (sceneIndex == kRightLens) {
        chosen_ = true;
        cross->SetActive(false);
        setInteractable(right, false);
        setInteractable(left, false);
        for (auto& page : allButtonsObjects)
            for (auto& button : page->GetComponentsInChildren<engine::Button>(true)) button->interactable = false;
        tick->SetActive(true);
        Invoke("Loading", kLoadingDelay);
    } else {
        cross->SetActive(true);
    }
    play("SelectLevel");
}

void LensSelection::Loading() {
    // The amount must be read before it is cleared on the next line.
    if (CoinCollectionSystem::instance) CoinCollectionSystem::instance->ShowOnDisplay(GameManager::coinAmount, true);
    GameManager::coinAmount = 0;
    // The scene changes 6.5 s after the pick: 1.5 s up to here and 5 s more.
    Invoke("NextBtn", kNextDelay);
    tick->SetActive(false);
    setBtn->SetActive(false);
    right->SetActive(false);
    left->SetActive(false);
}

void LensSelection::NextBtn() {
    play("Next");
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                " Elephant Lens Scene Completed ");
    setBtn->SetActive(false);
    LoadingScene::sceneInd = kReportCheck;
    engine::SceneManager::LoadScene(kLoadingScene);
}

}  // namespace game
