/*
 * Starts the sounds and three independent local-position tweens together. Only car2's tween
 * carries a completion callback, so its length decides when the scene ends; the ambulance (5 s)
 * and car1 (6.5 s) are in place before its 8 s are over.
 */
#include "game/clinic/AmbulanceCutScene.h"

#include "engine/core/SceneManager.h"
#include "engine/tween/DOTween.h"
#include "game/frame/AudioManager.h"
#include "game/frame/LoadingScene.h"

namespace game {

TV_REGISTER(AmbulanceCutScene)

void AmbulanceCutScene::Reflect(engine::TypeBuilder<AmbulanceCutScene>& t) {
    t.Field("car1", &AmbulanceCutScene::car1)
        .Field("car2", &AmbulanceCutScene::car2)
        .Field("ambulance", &AmbulanceCutScene::ambulance);
}

void AmbulanceCutScene::Start() {
    // Both loops run on into the loading scene; the drive takes over the sound.
    if (AudioManager::instance) {
        AudioManager::instance->Play("Main Menu Light Traffic");
        AudioManager::instance->Play("Siren");
    }
    engine::DOLocalMove(car1->transform(), kCar1End, kCar1Seconds);
    engine::DOLocalMove(ambulance->transform(), kAmbulanceEnd, kAmbulanceSeconds);
    // The callback captures nothing, so it doesn't depend on this behaviour. sceneInd has to be
    // set before the loading scene is requested.
    engine::DOLocalMove(car2->transform(), kCar2End, kCar2Seconds).OnComplete([] {
        LoadingScene::sceneInd = kDrive;
        engine::SceneManager::LoadScene(kLoadingScene);
    });
}

}  // namespace game
