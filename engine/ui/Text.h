#pragma once
// A text label laid out in its rect: font size in canvas units, aligned to a
// corner, an edge's middle or the centre, wrapped at the rect's width unless
// wrap is off. A label that would not fit its rect at its size is drawn
// smaller, down to minFontFraction of it (bestFit, on unless turned off), so
// text never runs out of its button or over its neighbour on any screen.
// Not a raycast target unless asked: a label on a button lets the press
// through to the button's image.
#include <optional>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

TV_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
        LowerCenter, LowerRight)

class Text : public Graphic {
    TV_CLASS(Text, Graphic)

    Text() {
        color = {0.2f, 0.2f, 0.2f, 1};
        raycastTarget = false;
    }

    std::string text;
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;
    bool bestFit = true;
    float minFontFraction = 0.5f;

    // Where the label's letters are on screen (pixels, origin bottom-left): its
    // size as drawn, placed in its rect by the alignment; nothing when empty or
    // when no font can be opened.
    std::optional<Rect> InkScreenRect() const;

    // -1 left / top, 0 centre, 1 right / bottom, as the draw list has it.
    static void AlignmentAxes(TextAnchor a, int& x, int& y);

    static void Reflect(TypeBuilder<Text>& t);

protected:
    // The pixel size the label is drawn at in this layout.
    int drawnPixels(const RectTransform::Layout& layout) const;
    void Populate(DrawContext& ctx, const RectTransform::Layout& layout, const DrawKey& key) const override;
};

}  // namespace engine
