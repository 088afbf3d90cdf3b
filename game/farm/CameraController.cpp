/*
 * Lines the camera's view up with the left edge of the background, then starts the cans pulsing.
 * Awake fills in a missing camera or transform before it measures, and Start follows once the view
 * is placed. The button handlers, bound by name in Reflect, pass sound and settings to MainMenu's
 * static toggles and load the next scene themselves.
 */
#include "game/farm/CameraController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Screen.h"
#include "engine/services/RatePopup.h"
#include "engine/services/Services.h"
#include "game/farm/MainMenu.h"
#include "game/farm/Selection_menu.h"
#include "game/frame/ScaleBtnEffect.h"

namespace game {

TV_REGISTER(CameraController)

void CameraController::Reflect(engine::TypeBuilder<CameraController>& t) {
    t.Field("myCamera", &CameraController::myCamera)
        .Field("bg", &CameraController::bg)
        .Field("bgTransform", &CameraController::bgTransform)
        .Field("minimum_CameraX", &CameraController::minimum_CameraX)
        .Field("SoundOn", &CameraController::SoundOn)
        .Field("SoundOff", &CameraController::SoundOff)
        .Field("Home", &CameraController::Home)
        .Field("settingBtn", &CameraController::settingBtn)
        .Field("cans", &CameraController::cans)
        .Handler("MusicBtnClicked", &CameraController::MusicBtnClicked)
        .Handler("SettingBtnClicked", &CameraController::SettingBtnClicked)
        .Handler("OnClickHome", &CameraController::OnClickHome)
        .Handler("OnCLickNext", &CameraController::OnCLickNext);
}

void CameraController::Awake() {
    if (!myCamera) myCamera = engine::Camera::main();
    if (bg && !bgTransform) bgTransform = engine::Ref<engine::Transform>(&bg->transform());
    // Without a camera or background the camera stays put and minimum_CameraX keeps the value it
    // had.
    if (!myCamera || !bg || !bgTransform) return;
    // How far the view reaches left of the camera's centre (the play area and what the screen adds).
    const float halfView = myCamera->transform().position().x - myCamera->ViewRect().xMin;
    const float bgWidth = bg->bounds().size().x;
    // Left edge of the picture plus the view's left reach: 40 wide, centred on x 0, with a reach
    // of 9 gives -20 + 9 = -11. This needs bgTransform at the centre of bg's bounds.
    minimum_CameraX = bgTransform->position().x - bgWidth / 2 + halfView;
    engine::Log::Info(std::to_string(minimum_CameraX));
    // Only x changes, so the camera keeps its height and depth.
    engine::Vector3 p = myCamera->transform().position();
    p.x = minimum_CameraX;
    myCamera->transform().SetPosition(p);
}

void CameraController::Start() {
    engine::Services::ratePopup().CountCustomEvent();
    for (auto& can : cans)
        if (can)
            if (auto pulse = can->GetComponent<ScaleBtnEffect>()) pulse->startTween();
}

void CameraController::MusicBtnClicked() { MainMenu::ToggleSound(SoundOn, SoundOff); }

void CameraController::SettingBtnClicked() { MainMenu::ToggleStrip(SoundOn, SoundOff, Home, settingBtn); }

void CameraController::OnClickHome() {
    // Static, so it outlives this scene's objects.
    Selection_menu::count = 1;
    engine::SceneManager::LoadScene(kSelectionScene);
}

void CameraController::OnCLickNext() { engine::SceneManager::LoadScene(kCowScene); }

}  // namespace game
