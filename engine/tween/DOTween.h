#pragma once
// The tween library's front door: sequences, tweens of plain values, and
// killing or counting everything of the current runtime. Including this
// header brings the whole library (Tween, Sequence, the Transform shortcuts
// and TweenProperty).
//
// Tweens follow scaled time (Time::timeScale 0 freezes them) unless
// SetUpdate(true); a new tween is first stepped in the tween step of the
// frame it was made in. The default ease is Ease::OutQuad.
#include <functional>

#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenProperty.h"

namespace engine {

struct DOTween {
    // An empty sequence, ready to be filled before it starts.
    static engine::Sequence Sequence();
    // A float reached only through game code. getter and setter run as the
    // behaviour that made the tween, and the tween dies with that behaviour.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    // A plain float with no object. Made from a behaviour, the tween dies
    // with it (the float is most likely one of its members).
    static Tween To(float* value, float to, float duration);
    // Every tween whose target is target; how many.
    static int Kill(const Object& target, bool complete = false);
    // Every tween and sequence; how many.
    static int KillAll(bool complete = false);
    // Tweens and sequences (not counting what is inside sequences) running and not paused.
    static int TotalPlaying();
};

// Kills every tween whose target is target (a Transform, a SpriteRenderer...),
// inside sequences too; complete: jump to their end values and fire OnComplete.
inline int DOKill(const Object& target, bool complete = false) { return DOTween::Kill(target, complete); }

}  // namespace engine
