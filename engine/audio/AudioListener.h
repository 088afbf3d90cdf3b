#pragma once
// The ears of the scene. Its statics are the game's master controls: volume
// scales every source that does not ignore it, pause holds every voice.
// The component itself carries nothing; scenes put one on the main camera.
#include "engine/core/Behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
    TV_CLASS(AudioListener, Behaviour)

    static inline float volume = 1;   // 0..1
    static inline bool pause = false;

    static void ResetStatics() {
        volume = 1;
        pause = false;
    }
};

}  // namespace engine
