#pragma once
// A component that animates how its object is drawn (Animator,
// SimpleAnimation). VisualOffset::Of asks every enabled one on an object.
#include "engine/anim/VisualOffset.h"

namespace engine {

class VisualAnimation {
public:
    virtual ~VisualAnimation() = default;
    // What the animation does to the drawing right now; identity when idle.
    virtual VisualOffset visualOffset() const = 0;
};

}  // namespace engine
