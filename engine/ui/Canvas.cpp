/*
 * Converts between screen pixels and canvas units. The chosen pixel area gives the scale factor,
 * and both rectangles are divided by that factor. Sizes are worked out again on each call, so a
 * changed field or screen needs no refresh here; only the draw position is stored.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UI.h"

namespace engine {

TV_REGISTER(Canvas)

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("area", &Canvas::area)
        .Field("sortingLayerName", &Canvas::sortingLayerName)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::ScaleFor(Vector2 screen, Vector2 reference, float match) {
    // An empty screen or reference gives 1, which keeps zero out of the divisions and logarithms
    // here and in rect().
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    // Blending the logarithms keeps the scale symmetric: a screen twice as wide
    // and half as high as the reference gives 1 at match 0.5.
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    // 2560×720 against 1280×720 has logarithms 1 and 0; match 0.5 gives 2^0.5, about 1.41.
    return std::exp2(Mathf::Lerp(logW, logH, match));
}

float Canvas::ExpandScaleFor(Vector2 a, Vector2 reference) {
    if (a.x <= 0 || a.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    // 1600×720 against 1280×720 gives min(1.25, 1) = 1, so the canvas is 1600 units wide.
    return std::min(a.x / reference.x, a.y / reference.y);
}

Screen::Area Canvas::pixelArea() const {
    return area == CanvasArea::Safe ? Screen::safeArea() : Screen::contentArea();
}

float Canvas::scaleFactor() const {
    Screen::Area a = pixelArea();
    if (screenMatchMode == ScreenMatchMode::Expand) return ExpandScaleFor({a.w, a.h}, referenceResolution);
    return ScaleFor({a.w, a.h}, referenceResolution, matchWidthOrHeight);
}

Rect Canvas::rect() const {
    float s = scaleFactor();
    Screen::Area a = pixelArea();
    // The offset is scaled too: x = 100 pixels at factor 2 becomes 50 units.
    return {a.x / s, a.y / s, a.w / s, a.h / s};
}

Rect Canvas::screenRect() const {
    float s = scaleFactor();
    return {0, 0, static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}

int Canvas::layerRank() const { return DrawContext::LayerRank(sortingLayerName); }

// Mutable state, since Submit is const; it holds until the next Submit.
void Canvas::Submit(DrawContext& ctx) const { drawPosition_ = ctx.sequence; }

void Canvas::OnAttach() { UI::Install(); }

}  // namespace engine
