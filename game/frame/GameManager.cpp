/*
 * Keeps game-wide values in statics, so they don't depend on one scene object, and offers a
 * component for handlers to call. ResetStatics() restores the starting values, and Instance()
 * returns the current holder or creates one.
 */
#include "game/frame/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/Statics.h"

namespace game {

TV_REGISTER(GameManager)
TV_RUN_STATE(GameManager::ResetStatics)
TV_STATIC(GameManager, coinAmount)
TV_STATIC(GameManager, patientReward)
TV_STATIC(GameManager, gameSpeed)
TV_STATIC(GameManager, homeBtn)
TV_STATIC(GameManager, showAds)
TV_STATIC(GameManager, sceneCounter)
TV_STATIC(GameManager, maxSceneCounter)
TV_STATIC(GameManager, stopEscacpe)
TV_STATIC(GameManager, buttonIndex)
TV_STATIC(GameManager, cameraAspect)

void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
    t.Handler("ShowAdsOnScene", &GameManager::ShowAdsOnScene);
}

void GameManager::ResetStatics() {
    coinAmount = 0;
    patientReward = 0;
    gameSpeed = 0.5f;
    homeBtn = false;
    showAds = false;
    sceneCounter = 0;
    maxSceneCounter = 2;
    stopEscacpe = true;
    buttonIndex = 0;
    cameraAspect = 1.7708334f;
    instance = nullptr;
}

// The latest holder to wake takes over; an earlier one is not destroyed.
void GameManager::Awake() { instance = this; }

GameManager& GameManager::Instance() {
    if (GameManager* current = instance.get()) return *current;
    auto& holder = engine::GameObject::Create("GameManager").AddComponent<GameManager>();
    // Awake may wait for a build scope to close; the caller needs the holder now.
    instance = holder;
    return holder;
}

void GameManager::ShowAdsOnScene() {
    // With the starting limit of 2, calls one and two raise the counter to 1 and 2, and the third
    // sets showAds and starts over. In this class only ResetStatics() lowers showAds again.
    if (sceneCounter == maxSceneCounter) {
        showAds = true;
        sceneCounter = 0;
    } else {
        ++sceneCounter;
    }
}

}  // namespace game
