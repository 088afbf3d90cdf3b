#pragma once
// The smallest area a finger press is read from. A control or collider drawn
// smaller than this still takes a press anywhere in a box of at least this
// size about its centre, so a small picture stays easy to hit; the picture
// and the shape used for contacts are not changed.
//
// The size is kept in units of the play area (a tenth of its height, one
// world unit at the default camera), so it is the same share of the screen
// in the world and on canvases, and follows the play area on every screen
// shape. A press that lands on a target's own shape always goes to it: the
// padding only catches presses that hit no shape at all.
#include "engine/physics/Bounds.h"
#include "engine/ui/Rect.h"

namespace engine {

class TouchArea {
public:
    // 0: no padding (engine tests and tools that measure exact shapes).
    static inline float minSideUnits = 0;

    // The least side in screen pixels on the current screen.
    static float MinPixels();
    // The least side in world units through the main camera.
    static float MinWorld();

    // Grown about its centre to at least the least side each way (empty stays empty).
    static Bounds Grow(const Bounds& world);
    static Rect Grow(const Rect& screen);
};

}  // namespace engine
