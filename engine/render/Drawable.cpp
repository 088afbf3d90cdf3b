/*
 * Converts world positions and lengths to screen pixels; both conversions read one view, taken
 * from the context's camera or from fixed defaults, so they agree on scale.
 */
#include "engine/render/Drawable.h"

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"

namespace engine {
namespace {
struct View {
    Vector3 position;
    float size;
    float aspect;
};
View viewOf(const Camera* camera) {
    if (camera) return {camera->transform().position(), camera->orthographicSize, camera->effectiveAspect()};
    return {Vector3{}, 5.0f, Screen::aspect()};
}
}  // namespace

Vector2 DrawContext::WorldToPixels(Vector3 world) const {
    View v = viewOf(camera);
    float worldH = 2 * v.size, worldW = worldH * v.aspect;
    // A view with no extent maps to the screen centre instead of dividing by zero. With size 5 and
    // 720 rows, a point 5 above the camera gets t = 1, which is row 0.
    float u = worldW != 0 ? (world.x - v.position.x) / worldW + 0.5f : 0.5f;
    float t = worldH != 0 ? (world.y - v.position.y) / worldH + 0.5f : 0.5f;
    return {u * static_cast<float>(screenWidth), (1.0f - t) * static_cast<float>(screenHeight)};
}

float DrawContext::PixelsPerUnit() const {
    View v = viewOf(camera);
    return v.size > 0 ? static_cast<float>(screenHeight) / (2 * v.size) : 0.0f;
}

int DrawContext::LayerRank(std::string_view layerName) { return SortingLayers::Rank(layerName); }

}  // namespace engine
