#include "engine/audio/NullAudioBackend.h"

namespace engine {

// All the null backend does is the clock every backend shares; it adds no device.
const char* NullAudioBackend::name() const { return "null"; }

}  // namespace engine
