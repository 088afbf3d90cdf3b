#pragma once
// Tweening any property of any Object: the one entry point every DO* shortcut
// is built on, and the way a module adds its own in a few lines. A property
// is 1 to 4 floats, read and written through two plain functions of the
// target (no allocation, no std::function):
//
//   Tween DOFade(SpriteRenderer& r, float alpha, float duration) {
//       const float to[1] = {alpha};
//       return TweenProperty(r, 1,
//           [](Object* o, float* v) { v[0] = static_cast<SpriteRenderer*>(o)->color.a; },
//           [](Object* o, const float* v) { static_cast<SpriteRenderer*>(o)->color.a = v[0]; },
//           to, duration);
//   }
//
// - The target is held by handle. Once it is destroyed the tween is dropped at
//   its next step without a word: no callbacks, no writes.
// - get reads the start values when the tween starts (after its delay); every
//   step then writes the eased values with set. get and set receive the target
//   itself (never null) and must not throw; they are engine code, not game code.
// - Tweens run whether the target's object is active or not.
// - DOKill(target) kills every tween of that target.
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {

// A tween of count floats (1–4) of target from what get reads to to[0..count).
Tween TweenProperty(Object& target, int count, TweenGetter get, TweenSetter set, const float* to, float duration);

}  // namespace engine
