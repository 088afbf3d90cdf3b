/*
 * Starts the ads with the scene, then waits for Play, which stores its destination and loads scene
 * 1.
 */
#include "game/frame/TitleScreen.h"

#include "engine/core/SceneManager.h"
#include "game/frame/AudioManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/MobAdsNetwork.h"

namespace game {

TV_REGISTER(TitleScreen)

void TitleScreen::Reflect(engine::TypeBuilder<TitleScreen>& t) {
    t.Field("playScene", &TitleScreen::playScene).Handler("PlayPressed", &TitleScreen::PlayPressed);
}

void TitleScreen::Start() {
    // Only InitializeAds needs the instance; showBanner is static and is called either way.
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
    MobAdsNetwork::showBanner();
}

void TitleScreen::PlayPressed() {
    if (AudioManager::instance) AudioManager::instance->Play("Playbtn");
    LoadingScene::sceneInd = playScene;
    engine::SceneManager::LoadScene(1);
}

}  // namespace game
