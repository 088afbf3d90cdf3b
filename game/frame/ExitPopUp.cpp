#include "game/frame/ExitPopUp.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/GameManager.h"
#include "game/frame/MobAdsNetwork.h"
#include "game/frame/ParentalGate.h"
#include "game/frame/SettingHandler.h"

namespace game {

TV_REGISTER(ExitPopUp)

void ExitPopUp::Reflect(engine::TypeBuilder<ExitPopUp>& t) {
    t.Field("ExitPopBg", &ExitPopUp::ExitPopBg)
        .Field("blackTexture", &ExitPopUp::blackTexture)
        .Field("arrayOfButtonsToHide", &ExitPopUp::arrayOfButtonsToHide)
        .Handler("YesButton", &ExitPopUp::YesButton)
        .Handler("NoButton", &ExitPopUp::NoButton);
}

// Both objects must be assigned, as they are used without a check, unlike the buttons.
void ExitPopUp::Start() {
    ExitPopBg->SetActive(false);
    blackTexture->SetActive(false);
}

void ExitPopUp::Update() {
    // Closed some other way than No (a scene's own code hiding it): the
    // level must not stay locked and frozen behind a pop-up that is gone.
    if (holding && !ExitPopBg->activeSelf()) giveBack();
    if (!GameManager::stopEscacpe || !engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (ParentalGate::IsUp()) return;  // the key closes the gate, nothing more
    if (MobAdsNetwork::fullScreenUp) return;  // a full-screen ad's, not the level's
    if (ExitPopBg->activeSelf()) return;
    engine::Log::Info("Exit Button Pressed");
    ExitPopBg->SetActive(true);
    blackTexture->SetActive(true);
    setButtonsShown(false);
    if (!holding) {
        holding = true;
        lockBefore = SettingHandler::isDrag;
        timeBefore = engine::Time::timeScale;
    }
    SettingHandler::isDrag = true;
    engine::Time::timeScale = 0;
}

void ExitPopUp::OnDestroy() { giveBack(); }

void ExitPopUp::setButtonsShown(bool shown) {
    // A button the scene has since removed is simply skipped.
    if (!shown) {
        hidden_.clear();
        keyOpened_ = true;
        for (auto& button : arrayOfButtonsToHide)
            if (button && button->activeSelf()) {
                hidden_.push_back(button);
                button->SetActive(false);
            }
        return;
    }
    // Opened by the back key, only what it hid comes back: a button the
    // level had already put away (a gear hidden at the level's end) stays
    // away. Opened by other code (the menu's exit button), the whole list.
    if (keyOpened_)
        for (auto& button : hidden_) {
            if (button) button->SetActive(true);
        }
    else
        for (auto& button : arrayOfButtonsToHide)
            if (button) button->SetActive(true);
    hidden_.clear();
    keyOpened_ = false;
}

void ExitPopUp::YesButton() {
    AnalyticsRelay::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::QuitedGame, "Quit Game From Main Menu");
    engine::Device::Quit();
}

void ExitPopUp::NoButton() {
    ExitPopBg->SetActive(false);
    blackTexture->SetActive(false);
    setButtonsShown(true);
    giveBack();
}

void ExitPopUp::giveBack() {
    if (!holding) return;
    holding = false;
    SettingHandler::isDrag = lockBefore;
    engine::Time::timeScale = timeBefore;
}

}  // namespace game
