/*
 * Turns world points into the backend's top-left pixel space through a camera's view, or the
 * default view when the context has no camera. FixView stores the three parts of that view in the
 * context; until then each conversion works it out again.
 */
#include "engine/render/Drawable.h"

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"

namespace engine {
namespace {
Camera::View viewOf(const Camera* camera, int w, int h) {
    return camera ? camera->view(w, h) : Camera::DefaultView(w, h);
}
}  // namespace

void DrawContext::FixView() {
    viewFixed_ = false;
    const Camera::View v = viewOf(camera, screenWidth, screenHeight);
    viewCentre_ = v.centre;
    viewPpu_ = v.ppu;
    viewAnchor_ = v.anchor;
    viewFixed_ = true;
}

Vector2 DrawContext::WorldToPixels(Vector3 world) const {
    Camera::View v;
    if (viewFixed_) {
        v.centre = viewCentre_;
        v.ppu = viewPpu_;
        v.anchor = viewAnchor_;
    } else {
        v = viewOf(camera, screenWidth, screenHeight);
    }
    Vector3 s = v.WorldToScreen(world);
    // The view's y runs up from the bottom edge: on a 720-pixel-high screen, 700 becomes 20.
    return {s.x, static_cast<float>(screenHeight) - s.y};
}

float DrawContext::PixelsPerUnit() const { return viewFixed_ ? viewPpu_ : viewOf(camera, screenWidth, screenHeight).ppu; }

int DrawContext::LayerRank(std::string_view layerName) { return SortingLayers::Rank(layerName); }

}  // namespace engine
