/*
 * Maps a bank entry's five scene-data fields to their names; the runtime audio source stays
 * unlisted.
 */
#include "game/frame/Sound.h"

namespace game {

void Sound::Reflect(engine::StructBuilder<Sound>& s) {
    s.Field("name", &Sound::name)
        .Field("clip", &Sound::clip)
        .Field("volum", &Sound::volum)
        .Field("loop", &Sound::loop)
        .Field("playOnAwake", &Sound::playOnAwake);
}

}  // namespace game
