/*
 * Sways its object by one of two routes chosen in OnEnable(): the renderer's wave flag if there is
 * a sprite, otherwise an endless rotation tween. OnDisable() undoes either.
 */
#include "game/farm/SpriteWave.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"

namespace game {

TV_REGISTER(SpriteWave)

void SpriteWave::Reflect(engine::TypeBuilder<SpriteWave>& t) {
    t.Field("degrees", &SpriteWave::degrees).Field("seconds", &SpriteWave::seconds);
}

void SpriteWave::OnEnable() {
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) {
        sprite->spriteWave = true;
        return;
    }
    sway_.Kill();
    // Starting at one extreme centres the rock on upright: 4 swings between -4 and 4.
    transform().SetLocalEulerZ(-degrees);
    sway_ = engine::DOLocalRotate(transform(), degrees, seconds)
                .SetEase(engine::Ease::InOutSine)
                .SetLoops(-1, engine::LoopType::Yoyo);
}

void SpriteWave::OnDisable() {
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) sprite->spriteWave = false;
    sway_.Kill();
    transform().SetLocalEulerZ(0);
}

}  // namespace game
