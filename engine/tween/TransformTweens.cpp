/*
 * Builds tweens that move, scale, turn or shake a Transform by pairing a getter and a setter with
 * a target value and a curve. Each DO* function goes through a small helper to make, which
 * registers the tween with the current runtime's manager and wraps the id it gets back. No start
 * value is read here: the manager calls the getter when the tween starts and the setter on the
 * steps after that. The args arrays must keep the layout that TweenManager's capture and write
 * read for each curve.
 */
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// The cast is unchecked. It holds because make takes a Transform as the target, so these accessors
// must not be paired with another kind of object.
Transform& tf(Object* o) { return *static_cast<Transform*>(o); }

void getPosition(Object* o, float* v) {
    Vector3 p = tf(o).position();
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
}
void setPosition(Object* o, const float* v) { tf(o).SetPosition({v[0], v[1], v[2]}); }
void getLocalPosition(Object* o, float* v) {
    Vector3 p = tf(o).localPosition();
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
}
void setLocalPosition(Object* o, const float* v) { tf(o).SetLocalPosition({v[0], v[1], v[2]}); }

void getX(Object* o, float* v) { v[0] = tf(o).position().x; }
// Reads the position afresh on every step and replaces x alone, so an x tween and a y tween can
// run on the same Transform together.
void setX(Object* o, const float* v) {
    Vector3 p = tf(o).position();
    p.x = v[0];
    tf(o).SetPosition(p);
}
void getY(Object* o, float* v) { v[0] = tf(o).position().y; }
void setY(Object* o, const float* v) {
    Vector3 p = tf(o).position();
    p.y = v[0];
    tf(o).SetPosition(p);
}
void getLocalX(Object* o, float* v) { v[0] = tf(o).localPosition().x; }
void setLocalX(Object* o, const float* v) {
    Vector3 p = tf(o).localPosition();
    p.x = v[0];
    tf(o).SetLocalPosition(p);
}
void getLocalY(Object* o, float* v) { v[0] = tf(o).localPosition().y; }
void setLocalY(Object* o, const float* v) {
    Vector3 p = tf(o).localPosition();
    p.y = v[0];
    tf(o).SetLocalPosition(p);
}

void getScale(Object* o, float* v) {
    Vector3 s = tf(o).localScale();
    v[0] = s.x, v[1] = s.y, v[2] = s.z;
}
void setScale(Object* o, const float* v) { tf(o).SetLocalScale(Vector3{v[0], v[1], v[2]}); }
void getScaleX(Object* o, float* v) { v[0] = tf(o).localScale().x; }
void setScaleX(Object* o, const float* v) {
    Vector3 s = tf(o).localScale();
    s.x = v[0];
    tf(o).SetLocalScale(s);
}
void getScaleY(Object* o, float* v) { v[0] = tf(o).localScale().y; }
void setScaleY(Object* o, const float* v) {
    Vector3 s = tf(o).localScale();
    s.y = v[0];
    tf(o).SetLocalScale(s);
}

void getEuler(Object* o, float* v) { v[0] = tf(o).eulerZ(); }
void setEuler(Object* o, const float* v) { tf(o).SetEulerZ(v[0]); }
void getLocalEuler(Object* o, float* v) { v[0] = tf(o).localEulerZ(); }
void setLocalEuler(Object* o, const float* v) { tf(o).SetLocalEulerZ(v[0]); }

using Curve = TweenManager::Curve;

// count must match the number of floats that get writes and set reads, since the manager fills in
// just that many before it calls set. CreateProperty copies to and args before it returns, so
// callers can pass local arrays, but args must have four entries when given.
Tween make(Transform& t, int count, TweenGetter get, TweenSetter set, const float* to, float duration,
           Curve curve = Curve::Straight, const float* args = nullptr) {
    return Tween(Runtime::current().tweens().CreateProperty(t, count, get, set, to, duration, curve, args));
}

Tween vector3(Transform& t, Vector3 to, float duration, TweenGetter get, TweenSetter set) {
    const float v[3] = {to.x, to.y, to.z};
    return make(t, 3, get, set, v, duration);
}

Tween scalar(Transform& t, float to, float duration, TweenGetter get, TweenSetter set) {
    const float v[1] = {to};
    return make(t, 1, get, set, v, duration);
}

// v is only a placeholder, as capture works out the real end value once the start angle is known.
// Fast from 350 to 10 runs towards 370, and the last step then writes args[0], a plain 10.
// FastBeyond360 runs from 350 straight down to 10.
Tween rotate(Transform& t, float degrees, float duration, RotateMode mode, TweenGetter get, TweenSetter set) {
    const float v[1] = {degrees};
    const float args[4] = {degrees, mode == RotateMode::FastBeyond360 ? 1.0f : 0.0f, 0, 0};
    return make(t, 1, get, set, v, duration, Curve::Angle, args);
}

Tween jump(Transform& t, Vector3 end, float power, int numJumps, float duration, TweenGetter get, TweenSetter set) {
    // With 0 jumps the arc term would stay at 0 and the tween would be a plain move.
    if (numJumps < 1) {
        Log::Error("DOJump: " + std::to_string(numJumps) + " jumps on \"" + t.gameObject().name + "\", using 1");
        numJumps = 1;
    }
    const float v[3] = {end.x, end.y, end.z};
    // Power 2 with 3 jumps at half progress gives 0.5 * 3 = 1.5, the middle of the second arc,
    // which adds 2 * 4 * 0.5 * 0.5 = 2 to y.
    const float args[4] = {power, static_cast<float>(numJumps), 0, 0};
    return make(t, 3, get, set, v, duration, Curve::Jump, args);
}

}  // namespace

Tween DOMove(Transform& t, Vector3 to, float duration) { return vector3(t, to, duration, getPosition, setPosition); }
Tween DOMoveX(Transform& t, float x, float duration) { return scalar(t, x, duration, getX, setX); }
Tween DOMoveY(Transform& t, float y, float duration) { return scalar(t, y, duration, getY, setY); }
Tween DOLocalMove(Transform& t, Vector3 to, float duration) {
    return vector3(t, to, duration, getLocalPosition, setLocalPosition);
}
Tween DOLocalMoveX(Transform& t, float x, float duration) { return scalar(t, x, duration, getLocalX, setLocalX); }
Tween DOLocalMoveY(Transform& t, float y, float duration) { return scalar(t, y, duration, getLocalY, setLocalY); }

Tween DOScale(Transform& t, float s, float duration) { return vector3(t, {s, s, s}, duration, getScale, setScale); }
Tween DOScale(Transform& t, Vector3 to, float duration) { return vector3(t, to, duration, getScale, setScale); }
Tween DOScaleX(Transform& t, float x, float duration) { return scalar(t, x, duration, getScaleX, setScaleX); }
Tween DOScaleY(Transform& t, float y, float duration) { return scalar(t, y, duration, getScaleY, setScaleY); }

Tween DORotate(Transform& t, float degrees, float duration, RotateMode mode) {
    return rotate(t, degrees, duration, mode, getEuler, setEuler);
}
Tween DOLocalRotate(Transform& t, float degrees, float duration, RotateMode mode) {
    return rotate(t, degrees, duration, mode, getLocalEuler, setLocalEuler);
}

Tween DOJump(Transform& t, Vector3 end, float power, int numJumps, float duration) {
    return jump(t, end, power, numJumps, duration, getPosition, setPosition);
}
Tween DOLocalJump(Transform& t, Vector3 end, float power, int numJumps, float duration) {
    return jump(t, end, power, numJumps, duration, getLocalPosition, setLocalPosition);
}

Tween DOShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness) {
    // The shake curve adds its offset to the start angle and never reads this end value.
    const float v[1] = {0};
    // args[1] is a rate until capture multiplies it by the duration: 10 a second over 0.5 s makes
    // 5 segments. Randomness 90 becomes 0.5, so with strength 90 the first swing peaks between 90
    // * 0.8 * 0.5 = 36 and 72 degrees.
    const float args[4] = {strength, static_cast<float>(std::max(vibrato, 1)), std::clamp(randomness, 0.0f, 180.0f) / 180.0f, 0};
    Tween tw = make(t, 1, getLocalEuler, setLocalEuler, v, duration, Curve::Shake, args);
    // The offset follows eased progress, so another ease would bunch the swings together in time.
    // A caller can still set one on the returned handle.
    tw.SetEase(Ease::Linear);
    return tw;
}

}  // namespace engine
