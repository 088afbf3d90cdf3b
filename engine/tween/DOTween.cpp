/*
 * Passes each call to the tween manager of the current runtime. Creating a tween or sequence goes
 * through Runtime::current(), while killing and counting accept that there is no manager and
 * return 0.
 */
#include "engine/tween/DOTween.h"

#include "engine/core/Runtime.h"

namespace engine {

// The return type is qualified because inside DOTween the plain name Sequence means this method.
engine::Sequence DOTween::Sequence() { return engine::Sequence(Runtime::current().tweens().CreateSequence()); }

Tween DOTween::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    return Tween(Runtime::current().tweens().CreateFunction(std::move(getter), std::move(setter), to, duration));
}

Tween DOTween::To(float* value, float to, float duration) {
    return Tween(Runtime::current().tweens().CreateFloat(value, to, duration));
}

int DOTween::Kill(const Object& target, bool complete) {
    TweenManager* m = TweenManager::current();
    return m ? m->KillTarget(target, complete) : 0;
}

int DOTween::KillAll(bool complete) {
    TweenManager* m = TweenManager::current();
    return m ? m->KillAll(complete) : 0;
}

int DOTween::TotalPlaying() {
    TweenManager* m = TweenManager::current();
    return m ? m->TotalPlaying() : 0;
}

}  // namespace engine
