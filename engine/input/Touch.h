#pragma once
// One finger on the screen, as seen this frame. A touch that ended is still
// reported (phase Ended) in the frame it lifted, and gone the frame after.
#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"

namespace engine {

TV_ENUM(TouchPhase, Began, Moved, Stationary, Ended)

struct Touch {
    int fingerId = 0;
    Vector2 position;  // screen pixels, origin bottom-left
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
