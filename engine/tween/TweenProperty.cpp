/*
 * Creates the property tween among the current runtime's tweens and wraps the result in a Tween.
 */
#include "engine/tween/TweenProperty.h"

#include "engine/core/Runtime.h"

namespace engine {

Tween TweenProperty(Object& target, int count, TweenGetter get, TweenSetter set, const float* to, float duration) {
    return Tween(Runtime::current().tweens().CreateProperty(target, count, get, set, to, duration));
}

}  // namespace engine
