#pragma once
// Blinks between two sprites (or one sprite on and off) every `speed`
// seconds while _playEffect holds; clearing it ends the blink on `first`.
#include "engine/core/Behaviour.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class BlinkingEffect : public engine::Behaviour {
    TV_CLASS(BlinkingEffect, engine::Behaviour)

    engine::Ref<engine::SpriteRenderer> first;
    engine::Ref<engine::SpriteRenderer> second;  // optional
    float speed = 0.5f;
    bool _playEffect = true;

    void PlayEffect();

    static void Reflect(engine::TypeBuilder<BlinkingEffect>& t);
};

}  // namespace game
