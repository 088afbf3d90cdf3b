/*
 * Switches a list of scene objects off and on together. Other code can reach the object through
 * instance, which Awake sets and ResetStatics clears; both handlers go through setShown.
 */
#include "game/menus/EnableDisableItems.h"

#include "engine/core/RunState.h"

namespace game {

TV_REGISTER(EnableDisableItems)
TV_RUN_STATE(EnableDisableItems::ResetStatics)

void EnableDisableItems::Reflect(engine::TypeBuilder<EnableDisableItems>& t) {
    t.Field("buttonsToDisable", &EnableDisableItems::buttonsToDisable)
        .Handler("DisableInteractiveItems", &EnableDisableItems::DisableInteractiveItems)
        .Handler("EnableInteractiveItems", &EnableDisableItems::EnableInteractiveItems);
}

void EnableDisableItems::ResetStatics() { instance = nullptr; }

// The object that woke last wins; an earlier one is no longer reachable through instance.
void EnableDisableItems::Awake() { instance = this; }

void EnableDisableItems::DisableInteractiveItems() { setShown(false); }

void EnableDisableItems::EnableInteractiveItems() { setShown(true); }

void EnableDisableItems::setShown(bool shown) {
    // Empty entries in the scene's list are skipped.
    for (auto& item : buttonsToDisable)
        if (item) item->SetActive(shown);
}

}  // namespace game
