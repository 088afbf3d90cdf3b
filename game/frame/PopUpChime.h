#pragma once
// A pop-up that offers something (coins for a video, a present, a thing to
// unlock) says so with a sound as it opens, besides its pictures: the chime
// plays each time its object is shown, unless effects are switched off.
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace game {

class PopUpChime : public engine::Behaviour {
    TV_CLASS(PopUpChime, engine::Behaviour)

    engine::Ref<engine::AudioSource> sound;

    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<PopUpChime>& t);
};

}  // namespace game
