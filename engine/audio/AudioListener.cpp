/*
 * Hands the listener type, its reset function and its two static controls to the engine's macros.
 */
#include "engine/audio/AudioListener.h"

#include "engine/core/RunState.h"
#include "engine/core/Statics.h"

namespace engine {

TV_REGISTER(AudioListener)
TV_RUN_STATE(AudioListener::ResetStatics)
TV_STATIC(AudioListener, volume)
TV_STATIC(AudioListener, pause)

}  // namespace engine
