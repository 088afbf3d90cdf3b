#include "game/frame/fadeinout.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"

namespace game {

TV_REGISTER(fadeinout)

void fadeinout::Reflect(engine::TypeBuilder<fadeinout>& t) {
    t.Handler("StartGlide", &fadeinout::StartGlide)
        .Handler("Just_stop", &fadeinout::Just_stop)
        .Handler("StopGlide", &fadeinout::StopGlide);
}

namespace {

// The sprite's alpha as a tween property (the engine tweens UI graphics'
// colours; sprites it leaves to the game).
engine::Tween FadeSprite(engine::SpriteRenderer& sprite, float alpha, float duration) {
    const float to[1] = {alpha};
    return engine::TweenProperty(
        sprite, 1, [](engine::Object* o, float* v) { v[0] = static_cast<engine::SpriteRenderer*>(o)->color.a; },
        [](engine::Object* o, const float* v) { static_cast<engine::SpriteRenderer*>(o)->color.a = v[0]; }, to,
        duration);
}

}  // namespace

void fadeinout::StartGlide() {
    auto sprite = GetComponent<engine::SpriteRenderer>();
    sprite->SetEnabled(true);
    // A held fade from an earlier stop would otherwise linger on the sprite.
    fade_.Kill();
    fade_ = FadeSprite(*sprite, 0, kFadeSeconds).SetLoops(-1, engine::LoopType::Restart);
}

void fadeinout::Just_stop() {
    fade_.Pause();
    GetComponent<engine::SpriteRenderer>()->color = engine::Color::white();
}

void fadeinout::StopGlide() {
    Just_stop();
    GetComponent<engine::SpriteRenderer>()->SetEnabled(false);
}

}  // namespace game
