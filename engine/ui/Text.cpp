/*
 * Turns a label into one text draw item, with its box in pixels and its font scaled to the screen.
 * Empty, fully transparent or zero-sized text adds no item.
 */
#include "engine/ui/Text.h"

#include <cmath>

namespace engine {

TV_REGISTER(Text)

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("wrap", &Text::wrap);
}

void Text::AlignmentAxes(TextAnchor a, int& x, int& y) {
    int i = static_cast<int>(a);
    // An out-of-range value falls back to upper left. Otherwise the index reads as a 3 by 3 grid:
    // 5 (MiddleRight) gives x = 1, y = 0.
    if (i < 0 || i > 8) i = 0;
    x = i % 3 - 1;
    y = i / 3 - 1;
}

void Text::Populate(DrawContext& ctx, const RectTransform::Layout& layout, const DrawKey& key) const {
    Color c = drawColor();
    if (text.empty() || c.a <= 0 || fontSize <= 0) return;
    Rect box = RectTransform::ScreenBox(layout);
    const Affine2D& m = layout.toScreen;
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.key = key;
    item.text = text;
    // With no rotation and a vertical scale of 2, c is 0 and d is 2, so size 24 becomes 48. Taking
    // the length keeps the size unchanged under rotation.
    item.fontPixels = static_cast<float>(fontSize) * std::sqrt(m.c * m.c + m.d * m.d);
    item.textColor = c;
    item.textMin = ToPixels(ctx, {box.xMin(), box.yMax()});
    item.textMax = ToPixels(ctx, {box.xMax(), box.yMin()});
    AlignmentAxes(alignment, item.alignX, item.alignY);
    item.wrap = wrap;
    item.bold = bold;
    ctx.Add(std::move(item));
}

}  // namespace engine
