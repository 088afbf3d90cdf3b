/*
 * Awake() keeps the first instance across scene loads and destroys the object of a later copy,
 * while ResetStatics() forgets the instance.
 */
#include "game/frame/BgSoundController.h"

#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"

namespace game {

TV_REGISTER(BgSoundController)
TV_RUN_STATE(BgSoundController::ResetStatics)

void BgSoundController::ResetStatics() { instance = nullptr; }

void BgSoundController::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

}  // namespace game
