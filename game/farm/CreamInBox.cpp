#include "game/farm/CreamInBox.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/RunState.h"
#include "engine/core/Statics.h"

namespace game {

TV_REGISTER(CreamInBox)
TV_RUN_STATE(CreamInBox::ResetStatics)
TV_STATIC(CreamInBox, counter)

void CreamInBox::ResetStatics() { counter = 0; }

// The cream's pour sound stops with the stream.
void CreamInBox::streamDone() {
    if (auto sound = layer->GetComponent<engine::AudioSource>()) sound->SetEnabled(false);
}

}  // namespace game
