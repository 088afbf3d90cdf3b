#pragma once
// A soft sway that draws the eye to a logo or a big button while enabled: a
// sprite waves through the renderer's wave effect, a UI element rocks gently.
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

namespace game {

class SpriteWave : public engine::Behaviour {
    TV_CLASS(SpriteWave, engine::Behaviour)
public:
    float degrees = 4;    // UI rocking, each way
    float seconds = 0.8f; // one sway

    SpriteWave() = default;
    SpriteWave(const SpriteWave& o) : engine::Behaviour(o), degrees(o.degrees), seconds(o.seconds) {}

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<SpriteWave>& t);

private:
    engine::Tween sway_;
};

}  // namespace game
