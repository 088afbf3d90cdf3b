/*
 * Alternates the sprites through PlayEffect(), which schedules its own next call; the first call
 * has to come from outside.
 */
#include "game/frame/BlinkingEffect.h"

#include "engine/render/SpriteRenderer.h"

namespace game {

TV_REGISTER(BlinkingEffect)

void BlinkingEffect::Reflect(engine::TypeBuilder<BlinkingEffect>& t) {
    t.Field("first", &BlinkingEffect::first)
        .Field("second", &BlinkingEffect::second)
        .Field("speed", &BlinkingEffect::speed)
        .Field("_playEffect", &BlinkingEffect::_playEffect)
        .Handler("PlayEffect", &BlinkingEffect::PlayEffect);
}

void BlinkingEffect::PlayEffect() {
    // A cleared flag takes hold at the next call, which queues no further one.
    if (!_playEffect) {
        first->SetEnabled(true);
        if (second) second->SetEnabled(false);
        return;
    }
    // second takes the old state of first, so from here on exactly one of them is enabled.
    bool firstWasShown = first->enabled();
    first->SetEnabled(!firstWasShown);
    if (second) second->SetEnabled(firstWasShown);
    Invoke("PlayEffect", speed);
}

}  // namespace game
