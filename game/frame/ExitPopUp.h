#pragma once
// "Leave the game?": the device's back key opens the pop-up (while no other
// panel owns the screen, see GameManager::stopEscacpe) and hides the buttons
// it would otherwise sit over; yes quits, no puts everything back.
//
// While the pop-up the back key opened is up, the level waits behind it: the
// input lock is held and the clock stands still (a drive would crash, a
// treatment tool could be picked up under it); "no" gives both back as it
// found them.
#include <vector>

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
    // Left with the pop-up up (a tap that leaves the level in the frame the
    // back key came): the next scene gets the lock and the clock as found.
    void OnDestroy() override;

    void YesButton();
    void NoButton();

    static void Reflect(engine::TypeBuilder<ExitPopUp>& t);

private:
    void setButtonsShown(bool shown);
    void giveBack();  // the lock and the clock as the pop-up found them
    std::vector<engine::Ref<engine::GameObject>> hidden_;  // what the back key's opening hid
    bool keyOpened_ = false;
    bool holding = false;  // this pop-up holds the lock and the clock
    bool lockBefore = false;
    float timeBefore = 1;
};

}  // namespace game
