/*
 * Pages through patient cards by index and starts the treatment chain for the card picked.
 * NextLevelInterface moves LevelIndex, shows that one card and switches the arrows near the ends.
 * LoadScene writes the reward and the choice into static state that outlives this scene and
 * requests the loading scene. Both ignore input while the shared lock is set.
 */
#include "game/menus/SelectionManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/ui/Button.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"

namespace game {

TV_REGISTER(SelectionManager)
TV_RUN_STATE(SelectionManager::ResetStatics)
TV_STATIC(SelectionManager, selectedAnimal)

void SelectionManager::ResetStatics() { selectedAnimal = 0; }

void SelectionManager::Reflect(engine::TypeBuilder<SelectionManager>& t) {
    t.Field("LevelIndex", &SelectionManager::LevelIndex)
        .Field("allButtonsObjects", &SelectionManager::allButtonsObjects)
        .Field("left", &SelectionManager::left)
        .Field("right", &SelectionManager::right)
        .Field("setBtn", &SelectionManager::setBtn)
        .Field("coinRewardedOnCompletion", &SelectionManager::coinRewardedOnCompletion)
        .Handler("NextLevelInterface", &SelectionManager::NextLevelInterface)
        .Handler("LoadScene", &SelectionManager::LoadScene);
}

void SelectionManager::Start() {
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                "Selection Scene Started ");
}

void SelectionManager::setInteractable(const engine::Ref<engine::GameObject>& arrow, bool on) {
    if (auto button = arrow->GetComponent<engine::Button>()) button->interactable = on;
}

void SelectionManager::NextLevelInterface(bool isIncrement) {
    if (SettingHandler::isDrag) return;
    if (AudioManager::instance) AudioManager::instance->Play("Click");
    // The index is used unchecked below, and Start does not set the arrows, so their state in the
    // scene must fit the starting LevelIndex: at 0 the left one must already be off.
    LevelIndex += isIncrement ? 1 : -1;
    for (const auto& card : allButtonsObjects) card->SetActive(false);
    allButtonsObjects[LevelIndex]->SetActive(true);
    // Only the arrows next to an end change; the middle patient leaves both as they are.
    switch (LevelIndex) {
        // Stepping from 3 to 4 turns the right arrow off, and going back to 3 turns it on again; 0
        // and 1 do the same for the left.
        case kFirstPatient: setInteractable(left, false); break;
        case kFirstPatient + 1: setInteractable(left, true); break;
        case kLastPatient - 1: setInteractable(right, true); break;
        case kLastPatient: setInteractable(right, false); break;
        default: break;
    }
}

void SelectionManager::LoadScene(int sceneIndex) {
    if (SettingHandler::isDrag) return;
    // sceneIndex is a patient index, not a scene number. It picks the coins here and the card's
    // name below, so both lists need an entry for it.
    GameManager::coinAmount = coinRewardedOnCompletion[sceneIndex];
    GameManager::patientReward = GameManager::coinAmount;
    // Nothing else can be pressed while the loading scene comes up.
    setBtn->SetActive(false);
    right->SetActive(false);
    left->SetActive(false);
    LoadingScene::sceneInd = kClinicDecoration;
    engine::SceneManager::LoadScene(kLoadingScene);
    if (AudioManager::instance) AudioManager::instance->Play("SelectLevel");
    selectedAnimal = sceneIndex;
    const std::string text = allButtonsObjects[sceneIndex]->name + " Selected ";
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted, text);
    engine::Log::Info(text);
}

}  // namespace game
