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

Vector2 DrawContext::WorldToPixels(Vector3 world) const {
    Vector3 s = viewOf(camera, screenWidth, screenHeight).WorldToScreen(world);
    return {s.x, static_cast<float>(screenHeight) - s.y};
}

float DrawContext::PixelsPerUnit() const { return viewOf(camera, screenWidth, screenHeight).ppu; }

int DrawContext::LayerRank(std::string_view layerName) { return SortingLayers::Rank(layerName); }

}  // namespace engine
