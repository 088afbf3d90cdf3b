#pragma once
// The finished room's Next button: on to the unlock screen (the treatments
// that coins unlock, and the way to the patients) through the loading scene.
#include "engine/core/Behaviour.h"

namespace game {

class RoomNextButton : public engine::Behaviour {
    TV_CLASS(RoomNextButton, engine::Behaviour)

    static constexpr int kUnlockScreen = 17;
    static constexpr int kLoadingScene = 1;

    void NextPressed();

    static void Reflect(engine::TypeBuilder<RoomNextButton>& t);

private:
    bool leaving = false;
};

}  // namespace game
