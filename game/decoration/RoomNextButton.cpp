#include "game/decoration/RoomNextButton.h"

#include "engine/core/SceneManager.h"
#include "game/decoration/RoomDecoration.h"
#include "game/frame/AudioManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"

namespace game {

TV_REGISTER(RoomNextButton)

void RoomNextButton::Reflect(engine::TypeBuilder<RoomNextButton>& t) {
    t.Handler("NextPressed", &RoomNextButton::NextPressed);
}

void RoomNextButton::NextPressed() {
    // A second tap while the load is pending would only replay the click.
    if (SettingHandler::isDrag || leaving) return;
    // Back already chose the way out.
    if (auto room = GetComponent<RoomDecoration>(); room && room->leaving()) return;
    leaving = true;
    if (AudioManager::instance) AudioManager::instance->Play("Next");
    LoadingScene::sceneInd = kUnlockScreen;
    engine::SceneManager::LoadScene(kLoadingScene);
}

}  // namespace game
