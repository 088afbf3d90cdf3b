/*
 * Answers a press with a sound and then either a sway or two chained tweens, shrink and delayed
 * regrowth; popped_ stays set until the second ends, so presses in between do nothing, not even
 * sound.
 */
#include "game/frame/Pokeable.h"

#include "engine/core/GameObject.h"
#include "engine/tween/DOTween.h"
#include "game/frame/AudioManager.h"
#include "game/frame/TouchWobble.h"

namespace game {

TV_REGISTER(Pokeable)

void Pokeable::Reflect(engine::TypeBuilder<Pokeable>& t) {
    t.Field("pops", &Pokeable::pops).Field("backAfter", &Pokeable::backAfter).Field("sound", &Pokeable::sound);
}

void Pokeable::OnMouseDown() {
    if (popped_) return;
    bool muted = AudioManager::instance && AudioManager::instance->isSoundMute;
    if (sound && !muted) sound->Play();
    if (!pops) {
        TouchWobble::On(gameObject());
        return;
    }
    popped_ = true;
    engine::Ref<Pokeable> self(this);
    // Read before the shrink starts, because by the time the regrowth needs its target the scale
    // is zero.
    engine::Vector3 full = transform().localScale();
    engine::DOScale(transform(), engine::Vector3{0, 0, 0}, kPopSeconds).OnComplete([self, full] {
        if (!self) return;
        engine::DOScale(self->transform(), full, kGrowSeconds).SetDelay(self->backAfter).OnComplete([self] {
            if (self) self->popped_ = false;
        });
    });
}

}  // namespace game
