/*
 * Turns a clip's settings and a time in seconds into the offset to draw with. Evaluate first asks
 * length whether the clip moves at all, then takes one of two paths: frame swap picks a sprite by
 * index, while the periodic kinds feed a phase from 0 to 1 into sine or cosine. Nothing is stored
 * between calls, so the caller owns the clock and may ask for times in any order.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>

namespace engine {

float AnimationClip::DefaultAmplitude(ClipKind k) {
    switch (k) {
        case ClipKind::Pulse: return 0.1f;   // ±10 % scale
        case ClipKind::Wobble: return 10.0f; // ±10°
        case ClipKind::Bob: return 0.1f;     // ±0.1 world units
        case ClipKind::Blink: return 1.0f;   // fades all the way out
        case ClipKind::Shake: return 0.08f;  // world units
        case ClipKind::Idle:
        case ClipKind::FrameSwap: return 0.0f;
    }
    return 0.0f;
}

float AnimationClip::effectiveAmplitude() const { return amplitude > 0 ? amplitude : DefaultAmplitude(kind); }

float AnimationClip::length() const {
    if (kind == ClipKind::Idle || speed <= 0) return 0;
    // Here speed counts frames, so 2 frames at speed 8 last 0.25 s.
    if (kind == ClipKind::FrameSwap) return frames.empty() ? 0 : static_cast<float>(frames.size()) / speed;
    return 1.0f / speed;
}

VisualOffset AnimationClip::Evaluate(float time) const {
    VisualOffset v;
    float len = length();
    // Past this point speed is above 0 and a frame swap has at least one frame, which the modulo
    // and the division-based timing below rely on.
    if (len <= 0) {
        if (kind == ClipKind::FrameSwap && !frames.empty()) v.sprite = frames.front();
        return v;
    }
    // A negative float cast to size_t would be undefined.
    if (time < 0) time = 0;
    bool ended = !loop && time >= len;
    if (kind == ClipKind::FrameSwap) {
        std::size_t n = frames.size();
        // With 3 looping frames at speed 8, time 0.5 gives floor(4) % 3, frame 1.
        std::size_t i = ended ? n - 1 : static_cast<std::size_t>(std::floor(time * speed)) % n;
        v.sprite = frames[i];
        return v;
    }
    if (ended) return v;  // a periodic clip ends its cycle at rest

    constexpr float kTau = 2 * Mathf::PI;
    float phase = std::fmod(time * speed, 1.0f);
    float a = effectiveAmplitude();
    switch (kind) {
        case ClipKind::Pulse: v.scale = 1 + a * std::sin(kTau * phase); break;
        case ClipKind::Wobble: v.rotation = a * std::sin(kTau * phase); break;
        case ClipKind::Bob: v.position.y = a * std::sin(kTau * phase); break;
        // The cosine term runs 0, 1, 0 over a cycle, so alpha is lowest, 1 - a, at phase 0.5; the
        // clamp covers amplitudes above 1.
        case ClipKind::Blink: v.alpha = Mathf::Clamp01(1 - a * (0.5f - 0.5f * std::cos(kTau * phase))); break;
        case ClipKind::Shake: {
            // Whole numbers of jitters per cycle, so a cycle ends at rest; a
            // single shake dies down over its cycle.
            float fade = loop ? 1.0f : 1.0f - phase;
            v.position.x = a * fade * std::sin(kTau * 7 * phase);
            v.position.y = a * fade * 0.6f * std::sin(kTau * 11 * phase);
            break;
        }
        case ClipKind::Idle:
        case ClipKind::FrameSwap: break;
    }
    return v;
}

}  // namespace engine
