#pragma once
// Keeps whatever audio its object carries playing across scene loads: the
// first one lives for the run, a copy in a later scene removes itself.
#include "engine/core/Behaviour.h"

namespace game {

class BgSoundController : public engine::Behaviour {
    TV_CLASS(BgSoundController, engine::Behaviour)

    static inline engine::Ref<BgSoundController> instance;
    static BgSoundController* Instance() { return instance.get(); }

    void Awake() override;

    static void ResetStatics();
};

}  // namespace game
