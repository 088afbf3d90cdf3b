#pragma once
// A text label laid out in its rect: font size in canvas units, aligned to a
// corner, an edge's middle or the centre, wrapped at the rect's width unless
// wrap is off. Not a raycast target unless asked: a label on a button lets
// the press through to the button's image.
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

    // -1 left / top, 0 centre, 1 right / bottom, as the draw list has it.
    static void AlignmentAxes(TextAnchor a, int& x, int& y);

    static void Reflect(TypeBuilder<Text>& t);

protected:
    void Populate(DrawContext& ctx, const RectTransform::Layout& layout, const DrawKey& key) const override;
};

}  // namespace engine
