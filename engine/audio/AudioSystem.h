#pragma once
// The audio module's one switch: which backend voices go to, and the once-a-
// frame step (right after rendering) that moves the voice clock by the
// frame's unscaled time. Null until the app asks for the device; headless
// runs and tests never do.
#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioSource;

class AudioSystem {
public:
    // Always succeeds. Voices of the previous backend stop.
    static bool UseNull();
    // Opens the sound device; false (logged, the current backend kept) when it cannot.
    static bool UseSdl();
    // Back to null, closing the device: the app calls it before quitting SDL.
    static void Shutdown() { UseNull(); }
    static AudioBackend& backend();

    // Called by the frame once, with Time::unscaledDeltaTime.
    static void Update(float unscaledDt);

    // Engine-internal: live sources, for Update.
    static void Register(AudioSource& source);
    static void Unregister(AudioSource& source);
};

}  // namespace engine
