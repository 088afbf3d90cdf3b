#pragma once
// A screen-space overlay: everything under it is laid out in canvas units and
// drawn over the world.
//
// A canvas lays its children out in one area of the screen (Screen.h): the
// content area (the default: inside the safe area, below the banner strip) or
// the whole safe area (the services' own screens, the banner among them). One
// canvas unit is scaleFactor() pixels. With screenMatchMode Expand (the
// default) the reference resolution is fitted whole into the area, by the
// smaller of the two factors, and the area's extra length on the long side is
// extra canvas: a 4:3 screen's canvas is taller than 720 units, a 20:9 one
// wider than 1280. Children anchored to an edge or a corner follow it; those
// anchored to the middle keep their distance from the middle, so what is laid
// out for 1280×720 is never cropped. MatchWidthOrHeight blends the two
// factors on a logarithmic scale (matchWidthOrHeight 0: width, 1: height).
//
// A rect directly under a canvas (or under objects without a rect between it
// and the canvas) that stretches over all of it (anchors 0,0 and 1,1: a
// dimmer, a pop-up's backdrop) covers the whole screen, notch and banner strip
// included; its own children still lay out in the canvas's area.
//
// Canvases draw and are hit by sorting layer, then sortingOrder, then
// hierarchy order; what is under a canvas draws in hierarchy order (later
// siblings and children on top).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Drawable.h"
#include "engine/render/Screen.h"
#include "engine/ui/Rect.h"

namespace engine {

TV_ENUM(ScreenMatchMode, Expand, MatchWidthOrHeight)
TV_ENUM(CanvasArea, Content, Safe)

class Canvas : public Behaviour, public Drawable {
    TV_CLASS(Canvas, Behaviour)

    Vector2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.5f;  // 0: match width, 1: match height
    CanvasArea area = CanvasArea::Content;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Pixels per canvas unit on the current screen.
    float scaleFactor() const;
    static float ScaleFor(Vector2 screen, Vector2 reference, float match);
    static float ExpandScaleFor(Vector2 area, Vector2 reference);
    // The canvas's area in canvas units, as the rect its children lay out in
    // (the screen's bottom-left corner is 0,0).
    Rect rect() const;
    // The whole screen in canvas units.
    Rect screenRect() const;
    // The canvas's area in screen pixels.
    Screen::Area pixelArea() const;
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
