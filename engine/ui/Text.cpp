/*
 * Draws a label and works out where its letters land on screen. Populate and InkScreenRect both
 * take their pixel size from drawnPixels, so the measured ink matches what is queued for drawing.
 * Both place the text in the upright screen box around the rect, not in the turned rect itself.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/render/TextMeasure.h"

namespace engine {

TV_REGISTER(Text)

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("wrap", &Text::wrap)
        .Field("bestFit", &Text::bestFit)
        .Field("minFontFraction", &Text::minFontFraction);
}

void Text::AlignmentAxes(TextAnchor a, int& x, int& y) {
    // Relies on TextAnchor listing three rows of three: MiddleRight is 5, giving x = 5 % 3 - 1 = 1
    // and y = 5 / 3 - 1 = 0. Values out of range count as UpperLeft.
    int i = static_cast<int>(a);
    if (i < 0 || i > 8) i = 0;
    x = i % 3 - 1;
    y = i / 3 - 1;
}

int Text::drawnPixels(const RectTransform::Layout& layout) const {
    const Affine2D& m = layout.toScreen;
    // The length of (c, d) is the scale without the rotation: size 24 under a uniform scale of 1.5
    // gives 36 pixels.
    const int px = static_cast<int>(std::lround(static_cast<float>(fontSize) * std::sqrt(m.c * m.c + m.d * m.d)));
    if (!bestFit || px <= 1) return px;
    Rect box = RectTransform::ScreenBox(layout);
    // Rounded up, so 25 pixels at a fraction of 0.5 may shrink to 13, not 12.
    const int minPx = static_cast<int>(std::ceil(static_cast<float>(px) * Mathf::Clamp01(minFontFraction)));
    return TextMeasure::FitPixels(text, px, minPx, bold, wrap, {std::floor(box.width), box.height});
}

std::optional<Rect> Text::InkScreenRect() const {
    if (text.empty() || fontSize <= 0) return std::nullopt;
    RectTransform::Layout layout = RectTransform::LayoutOf(gameObject());
    Rect box = RectTransform::ScreenBox(layout);
    const int px = drawnPixels(layout);
    // Zero is passed for no wrapping, so a box under a pixel wide must still pass 1.
    auto size = TextMeasure::Size(text, px, bold, wrap ? std::max(1, static_cast<int>(std::floor(box.width))) : 0);
    if (!size) return std::nullopt;
    int ax = 0, ay = 0;
    AlignmentAxes(alignment, ax, ay);
    // ay: -1 top, 1 bottom, in the backend's y-down sense.
    float x = ax < 0 ? box.xMin() : ax > 0 ? box.xMax() - size->x : box.xMin() + (box.width - size->x) / 2;
    float y = ay < 0 ? box.yMax() - size->y : ay > 0 ? box.yMin() : box.yMin() + (box.height - size->y) / 2;
    return Rect{x, y, size->x, size->y};
}

void Text::Populate(DrawContext& ctx, const RectTransform::Layout& layout, const DrawKey& key) const {
    Color c = drawColor();
    if (text.empty() || c.a <= 0 || fontSize <= 0) return;
    Rect box = RectTransform::ScreenBox(layout);
    DrawItem item = ctx.NewItem();
    item.kind = DrawItem::Kind::Text;
    item.key = key;
    item.text = text;
    item.fontPixels = static_cast<float>(drawnPixels(layout));
    item.textColor = c;
    item.textMin = ToPixels(ctx, {box.xMin(), box.yMax()});
    item.textMax = ToPixels(ctx, {box.xMax(), box.yMin()});
    AlignmentAxes(alignment, item.alignX, item.alignY);
    item.wrap = wrap;
    item.bold = bold;
    ctx.Add(std::move(item));
}

}  // namespace engine
