#pragma once
// A handle to one tween (see TweenHandle for what it offers). Made by the
// DO* shortcuts, DOTween::To and TweenProperty; a default Tween is none.
#include "engine/tween/TweenHandle.h"

namespace engine {

class Tween : public TweenHandle<Tween> {
public:
    using TweenHandle::TweenHandle;
};

}  // namespace engine
