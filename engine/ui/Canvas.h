#pragma once
// A screen-space overlay: everything under it is laid out in canvas units and
// drawn over the world. The canvas covers the whole screen; one canvas unit is
// scaleFactor() pixels, chosen so that referenceResolution fits the screen by
// width, by height, or (matchWidthOrHeight between 0 and 1) in between on a
// logarithmic scale, so 1280×720 content fills a 1920×1080 screen at 1.5.
//
// Canvases draw and are hit by sorting layer, then sortingOrder, then
// hierarchy order; what is under a canvas draws in hierarchy order (later
// siblings and children on top).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Drawable.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas : public Behaviour, public Drawable {
    TV_CLASS(Canvas, Behaviour)

    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;  // 0: match width, 1: match height
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Pixels per canvas unit on the current screen.
    float scaleFactor() const;
    static float ScaleFor(Vector2 screen, Vector2 reference, float match);
    // The screen in canvas units, as the rect its children lay out in (min corner 0,0).
    Rect rect() const;
    // Index of sortingLayerName among the sorting layers.
    int layerRank() const;

    // Submits nothing: the renderer reaches the canvas just before what is under
    // it, and the widgets take the canvas's place in the walk as their draw key.
    void Submit(DrawContext& ctx) const override;
    int drawPosition() const { return drawPosition_; }

    void OnAttach() override;

    static void Reflect(TypeBuilder<Canvas>& t);

private:
    mutable int drawPosition_ = 0;
};

}  // namespace engine
