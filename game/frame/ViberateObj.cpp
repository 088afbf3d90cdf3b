/*
 * Ties an endless rotation shake to the enabled state.
 */
#include "game/frame/ViberateObj.h"

#include "engine/tween/DOTween.h"

namespace game {

TV_REGISTER(ViberateObj)

void ViberateObj::OnEnable() {
    shake_.Kill();
    shake_ = engine::DOShakeRotation(transform(), kPeriodSeconds, kDegrees).SetLoops(-1);
}

void ViberateObj::OnDisable() {
    shake_.Kill();
    // After the kill, so no later shake step tilts it again.
    transform().SetLocalEulerZ(0);
}

}  // namespace game
