#pragma once
// The easing curves a tween maps its progress through. Every curve is exactly
// 0 at 0 and exactly 1 at 1, so a tween that has finished sits exactly on its
// end value whatever its ease. Back and Elastic overshoot in between.
#include "engine/core/TypeInfo.h"

namespace engine {

TV_ENUM(Ease,
        Linear,
        InSine, OutSine, InOutSine,
        InQuad, OutQuad, InOutQuad,
        InCubic, OutCubic, InOutCubic,
        InQuart, OutQuart, InOutQuart,
        InQuint, OutQuint, InOutQuint,
        InExpo, OutExpo, InOutExpo,
        InCirc, OutCirc, InOutCirc,
        InBack, OutBack, InOutBack,
        InElastic, OutElastic, InOutElastic,
        InBounce, OutBounce, InOutBounce)

// The curves that need more than a few multiplications (Ease.cpp).
float EaseCurve(Ease ease, float t);

// The eased value of progress t; t is clamped to [0, 1]. Inline for the
// polynomial curves, which is what nearly every tween uses, every frame.
inline float EaseValue(Ease ease, float t) {
    // The ends are pinned so that a finished tween lands exactly on its end value.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float u = 1.0f - t;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - u * u;
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - u * u * u;
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        default: return EaseCurve(ease, t);
    }
}

}  // namespace engine
