#pragma once
// Something to poke while a wait goes on (the loading scene's bubbles and its
// ambulance): a press pops it (it shrinks away and floats back a moment later)
// or, when it does not pop, sways it; either way with its sound. It only
// answers: nothing of the wait itself looks at it.
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace game {

class Pokeable : public engine::Behaviour {
    TV_CLASS(Pokeable, engine::Behaviour)

    bool pops = true;
    float backAfter = 1.2f;  // seconds until a popped one is back
    engine::Ref<engine::AudioSource> sound;

    static constexpr float kPopSeconds = 0.12f;
    static constexpr float kGrowSeconds = 0.35f;

    void OnMouseDown() override;
    bool popped() const { return popped_; }

    static void Reflect(engine::TypeBuilder<Pokeable>& t);

private:
    bool popped_ = false;
};

}  // namespace game
