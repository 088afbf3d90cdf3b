#pragma once
// Tweens of a Transform: position (world or local), scale, rotation about z,
// jumps and shakes. Each is a TweenProperty on the Transform, so DOKill(t)
// stops them and destroying the object drops them.
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/RotateMode.h"
#include "engine/tween/Tween.h"

namespace engine {

Tween DOMove(Transform& t, Vector3 to, float duration);
Tween DOMoveX(Transform& t, float x, float duration);
Tween DOMoveY(Transform& t, float y, float duration);
Tween DOLocalMove(Transform& t, Vector3 to, float duration);
Tween DOLocalMoveX(Transform& t, float x, float duration);
Tween DOLocalMoveY(Transform& t, float y, float duration);

// Local scale: all three axes to s, or to a vector.
Tween DOScale(Transform& t, float s, float duration);
Tween DOScale(Transform& t, Vector3 to, float duration);
Tween DOScaleX(Transform& t, float x, float duration);
Tween DOScaleY(Transform& t, float y, float duration);

// Euler z in degrees, world or local. Fast goes the shortest way round and
// ends reading exactly degrees; FastBeyond360 turns by the plain difference.
Tween DORotate(Transform& t, float degrees, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& t, float degrees, float duration, RotateMode mode = RotateMode::Fast);

// Moves to end with the tween's ease and, on y, adds numJumps equal arcs of
// height power over the tween's plain (uneased) progress; ends exactly at end.
Tween DOJump(Transform& t, Vector3 end, float power, int numJumps, float duration);
Tween DOLocalJump(Transform& t, Vector3 end, float power, int numJumps, float duration);

// Shakes the local z rotation around its start value: about vibrato swings a
// second, each up to strength degrees, shrinking to nothing; randomness
// (0–180) lets each swing come out up to that share smaller. Ends exactly on
// the start value. Linear unless eased otherwise.
Tween DOShakeRotation(Transform& t, float duration, float strength = 90, int vibrato = 10, float randomness = 90);

}  // namespace engine
