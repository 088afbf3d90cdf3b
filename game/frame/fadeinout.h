#pragma once
// A sprite that keeps fading out (a hint glow, a "tap here" shine): from its
// colour to fully transparent over 0.8 s, again and again, until stopped.
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

namespace game {

class fadeinout : public engine::Behaviour {
    TV_CLASS(fadeinout, engine::Behaviour)

    static constexpr float kFadeSeconds = 0.8f;

    fadeinout() = default;
    // A copy has no fade of its own yet; it must never pause the original's.
    fadeinout(const fadeinout& o) : engine::Behaviour(o) {}

    void StartGlide();
    void Just_stop();  // fade held, sprite opaque white
    void StopGlide();  // the same, and the sprite hidden

    static void Reflect(engine::TypeBuilder<fadeinout>& t);

private:
    engine::Tween fade_;
};

}  // namespace game
