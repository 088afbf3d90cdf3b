/*
 * Turns tween progress into an eased value for the curves that cost more than a few
 * multiplications. EaseValue works out the linear, quadratic and cubic curves inline and passes
 * the others to EaseCurve, which sends quadratics and cubics back when it is called with them
 * directly. Nothing here keeps state, so a result depends on the curve and t alone.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
// Each in-out half is drawn at half height, so this larger factor keeps its dip near -0.1, about
// what kBack gives InBack.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas that reach 1 where they meet. n is d squared, so the first gets to 1 at t = 1/d,
// where the second starts from 0.25 + 0.75 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float pow2(float x) { return x * x; }

}  // namespace

float EaseCurve(Ease ease, float t) {
    // Written as a negation so that NaN also gives 0. Without the two pins InExpo would start at
    // 2^-10 instead of 0.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float u = 1.0f - t;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
        case Ease::OutQuad:
        case Ease::InOutQuad:
        case Ease::InCubic:
        case Ease::OutCubic:
        // Each curve listed here needs its own case in EaseValue; one that fell to the default
        // there would go back and forth between the two functions without end.
        case Ease::InOutCubic: return EaseValue(ease, t);
        case Ease::InQuart: return pow2(t * t);
        case Ease::OutQuart: return 1.0f - pow2(u * u);
        case Ease::InOutQuart: return t < 0.5f ? 8.0f * pow2(t * t) : 1.0f - 8.0f * pow2(u * u);
        case Ease::InQuint: return t * pow2(t * t);
        case Ease::OutQuint: return 1.0f - u * pow2(u * u);
        case Ease::InOutQuint: return t < 0.5f ? 16.0f * t * pow2(t * t) : 1.0f - 16.0f * u * pow2(u * u);
        case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - u * u);
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                            : (std::sqrt(1.0f - 4.0f * u * u) + 1.0f) * 0.5f;
        case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: return 1.0f - u * u * ((kBack + 1.0f) * u - kBack);
        case Ease::InOutBack:
            return t < 0.5f ? 2.0f * t * t * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)
                            : 1.0f - 2.0f * u * u * ((kBackInOut + 1.0f) * 2.0f * u - kBackInOut);
        case Ease::InElastic:
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * kPi / 3.0f));
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
        case Ease::InOutElastic: {
            // At t = 0.5 the sine is -1, so both halves meet at 0.5.
            const float s = std::sin((20.0f * t - 11.125f) * (2.0f * kPi / 4.5f));
            return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * s) * 0.5f
                            : std::exp2(-20.0f * t + 10.0f) * s * 0.5f + 1.0f;
        }
        case Ease::InBounce: return 1.0f - outBounce(u);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + outBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    return t;
}

}  // namespace engine
