/*
 * Turns one minimum side in play-area units into screen pixels, then world units, and widens
 * smaller boxes about their centre.
 */
#include "engine/input/TouchArea.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace engine {

float TouchArea::MinPixels() {
    if (minSideUnits <= 0) return 0;
    return minSideUnits * Camera::DefaultView(Screen::width, Screen::height).ppu;
}

float TouchArea::MinWorld() {
    float px = MinPixels();
    if (px <= 0) return 0;
    const Camera* cam = Camera::main();
    // Without a main camera both scales are the default view's, so the result is minSideUnits
    // itself; a camera with twice that scale halves it.
    float ppu = cam ? cam->pixelsPerUnit() : Camera::DefaultView(Screen::width, Screen::height).ppu;
    return ppu > 0 ? px / ppu : 0;
}

Bounds TouchArea::Grow(const Bounds& world) {
    float side = MinWorld();
    if (world.isEmpty() || side <= 0) return world;
    Vector3 size = world.size();
    return Bounds(world.center, {std::max(size.x, side), std::max(size.y, side), size.z});
}

Rect TouchArea::Grow(const Rect& screen) {
    float side = MinPixels();
    if (side <= 0) return screen;
    float w = std::max(screen.width, side), h = std::max(screen.height, side);
    Vector2 c = screen.center();
    // With a side of 60, a 20 by 100 rect becomes 60 by 100, its left edge 20 further left.
    return {c.x - w / 2, c.y - h / 2, w, h};
}

}  // namespace engine
