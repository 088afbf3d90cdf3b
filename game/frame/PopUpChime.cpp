/*
 * Plays a sound each time the object is enabled; with no AudioManager instance, effects count as
 * not muted.
 */
#include "game/frame/PopUpChime.h"

#include "game/frame/AudioManager.h"

namespace game {

TV_REGISTER(PopUpChime)

void PopUpChime::Reflect(engine::TypeBuilder<PopUpChime>& t) { t.Field("sound", &PopUpChime::sound); }

void PopUpChime::OnEnable() {
    bool muted = AudioManager::instance && AudioManager::instance->isSoundMute;
    if (sound && !muted) sound->Play();
}

}  // namespace game
