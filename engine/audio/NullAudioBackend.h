#pragma once
// No device: voices are kept on the engine clock only, so a clip "plays" for
// exactly its length and then stops, as it would be heard. Headless runs and
// tests use it, and it is what the audio system starts with.
#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    const char* name() const override;
};

}  // namespace engine
