#pragma once
// A small procedural clip: what one animator state (or a SimpleAnimation)
// does to the drawing over time. Every periodic clip starts and ends a cycle
// at rest, so switching clips never jumps.
#include <vector>

#include "engine/anim/VisualOffset.h"
#include "engine/core/Assets.h"
#include "engine/core/TypeInfo.h"

namespace engine {

// Idle: nothing. Pulse: scale up and down. Wobble: rotation sway. Bob: up and
// down. Blink: fade out and back. Shake: a quick jitter. FrameSwap: cycles
// through sprites.
TV_ENUM(ClipKind, Idle, Pulse, Wobble, Bob, Blink, Shake, FrameSwap)

struct AnimationClip {
    ClipKind kind = ClipKind::Idle;
    float speed = 1;      // cycles per second; frame swap: frames per second
    float amplitude = 0;  // scale fraction, degrees, world units or alpha; <= 0: the kind's usual amount
    bool loop = true;     // false: one cycle (frame swap: one pass), then the end is held
    std::vector<SpriteRef> frames;  // frame swap

    // Seconds of one cycle (one pass for frame swap); 0 when the clip never
    // changes anything (idle, speed <= 0, no frames).
    float length() const;
    float effectiveAmplitude() const;
    static float DefaultAmplitude(ClipKind kind);
    // The offset time seconds into the clip.
    VisualOffset Evaluate(float time) const;
    bool operator==(const AnimationClip&) const = default;
};

}  // namespace engine
