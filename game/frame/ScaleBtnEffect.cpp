/*
 * Runs an endless yoyo scale tween on the object's own transform; the two start handlers differ
 * only in depth.
 */
#include "game/frame/ScaleBtnEffect.h"

#include "engine/tween/DOTween.h"

namespace game {

TV_REGISTER(ScaleBtnEffect)

void ScaleBtnEffect::Reflect(engine::TypeBuilder<ScaleBtnEffect>& t) {
    t.Field("a", &ScaleBtnEffect::a)
        .Handler("startTween", &ScaleBtnEffect::startTween)
        .Handler("startTween_dust", &ScaleBtnEffect::startTween_dust)
        .Handler("stopGlide", &ScaleBtnEffect::stopGlide);
}

void ScaleBtnEffect::pulse(float by) {
    engine::Vector3 s = transform().localScale();
    // The target is relative to the scale at the call: from 1, startTween goes to 0.8 and back.
    engine::DOScale(transform(), engine::Vector3{s.x - by, s.y - by, 0}, a).SetLoops(-1, engine::LoopType::Yoyo);
}

void ScaleBtnEffect::startTween() { pulse(0.2f); }
void ScaleBtnEffect::startTween_dust() { pulse(0.1f); }

void ScaleBtnEffect::stopGlide() {
    // Killed first, since a live tween would write over the reset.
    engine::DOKill(transform());
    transform().SetLocalScale(engine::Vector3{1, 1, 1});
}

}  // namespace game
