#pragma once
// Hides a scene's interactive buttons while an unlock pop-up is up.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"

namespace game {

class EnableDisableItems : public engine::Behaviour {
    TV_CLASS(EnableDisableItems, engine::Behaviour)

    static inline engine::Ref<EnableDisableItems> instance;

    engine::List<engine::Ref<engine::GameObject>> buttonsToDisable;

    void Awake() override;
    void DisableInteractiveItems();
    void EnableInteractiveItems();

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<EnableDisableItems>& t);

private:
    void setShown(bool shown);
};

}  // namespace game
