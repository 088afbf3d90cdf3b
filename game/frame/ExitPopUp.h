#pragma once
// "Leave the game?": the device's back key opens the pop-up (while no other
// panel owns the screen, see GameManager::stopEscacpe) and hides the buttons
// it would otherwise sit over; yes quits, no puts everything back.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"

namespace game {

class ExitPopUp : public engine::Behaviour {
    TV_CLASS(ExitPopUp, engine::Behaviour)

    engine::Ref<engine::GameObject> ExitPopBg;
    engine::Ref<engine::GameObject> blackTexture;  // dims the scene behind the pop-up
    engine::List<engine::Ref<engine::GameObject>> arrayOfButtonsToHide;

    void Start() override;
    void Update() override;

    void YesButton();
    void NoButton();

    static void Reflect(engine::TypeBuilder<ExitPopUp>& t);

private:
    void setButtonsShown(bool shown);
};

}  // namespace game
