#include "engine/app/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMeasure.h"

namespace engine {
namespace {

struct Box {
    float x0, y0, x1, y1;
};

// Letters closer than this may touch (antialiasing, a tight line).
constexpr float kSlack = 2;
// A quad covering this much of the screen is a dimmer or a backdrop: what it
// dims is still seen. A smaller one (a pop-up's board, a ribbon) hides what lies under it.
constexpr float kDimmerShare = 0.9f, kBoardAlpha = 0.9f;

std::optional<Box> inkOf(const DrawItem& item) {
    if (item.text.empty() || item.textColor.a <= 0.05f) return std::nullopt;
    const int px = static_cast<int>(std::lround(item.fontPixels));
    if (px < 1) return std::nullopt;
    const float boxW = item.textMax.x - item.textMin.x, boxH = item.textMax.y - item.textMin.y;
    auto size = TextMeasure::Size(item.text, px, item.bold, item.wrap ? std::max(1, static_cast<int>(std::floor(boxW))) : 0);
    if (!size) return std::nullopt;
    const float x = item.alignX < 0 ? item.textMin.x : item.alignX > 0 ? item.textMax.x - size->x
                                                                       : item.textMin.x + (boxW - size->x) / 2;
    const float y = item.alignY < 0 ? item.textMin.y : item.alignY > 0 ? item.textMax.y - size->y
                                                                       : item.textMin.y + (boxH - size->y) / 2;
    // Trim the font's line spacing above and below the letters a little.
    const float pad = static_cast<float>(px) * 0.12f;
    return Box{x, y + pad, x + size->x, y + size->y - pad};
}

// Whether a quad drawn over a part of the screen hides it: a board (not a
// screen-wide dimmer) whose box holds that part.
bool hides(const DrawItem& item, const Box& label, int w, int h) {
    if (item.kind != DrawItem::Kind::Triangles || item.vertices.empty()) return false;
    float x0 = item.vertices[0].position.x, x1 = x0, y0 = item.vertices[0].position.y, y1 = y0;
    float alpha = 1;
    for (auto& v : item.vertices) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        alpha = std::min(alpha, v.color.a);
    }
    const float shown = std::max(0.0f, std::min(x1, static_cast<float>(w)) - std::max(x0, 0.0f)) *
                        std::max(0.0f, std::min(y1, static_cast<float>(h)) - std::max(y0, 0.0f));
    if (alpha < kBoardAlpha || shown >= kDimmerShare * static_cast<float>(w) * static_cast<float>(h)) return false;
    return x0 <= label.x0 && x1 >= label.x1 && y0 <= label.y0 && y1 >= label.y1;
}

}  // namespace

std::optional<std::string> LayoutCheck::Touch(Vector2 p, const std::string& what) {
    Screen::Area safe = Screen::safeArea();
    if (p.x >= safe.x && p.y >= safe.y && p.x <= safe.xMax() && p.y <= safe.yMax()) return std::nullopt;
    return what + " is outside the safe area";
}

std::optional<std::string> LayoutCheck::TextOverlaps(const Runtime& rt, int width, int height) {
    DrawList list;
    Renderer::Build(rt, list, width, height);
    struct Label {
        std::size_t at;
        Box box;
        const std::string* text;
    };
    std::vector<Label> labels;
    for (std::size_t i = 0; i < list.items.size(); ++i)
        if (list.items[i].kind == DrawItem::Kind::Text)
            if (auto b = inkOf(list.items[i])) labels.push_back({i, *b, &list.items[i].text});
    for (std::size_t a = 0; a < labels.size(); ++a)
        for (std::size_t b = a + 1; b < labels.size(); ++b) {
            const Box& p = labels[a].box;
            const Box& q = labels[b].box;
            const float ox = std::min(p.x1, q.x1) - std::max(p.x0, q.x0);
            const float oy = std::min(p.y1, q.y1) - std::max(p.y0, q.y0);
            if (ox <= kSlack || oy <= kSlack) continue;
            // Where the two meet; hidden when a board drawn between them covers it.
            const Box meet{std::max(p.x0, q.x0), std::max(p.y0, q.y0), std::min(p.x1, q.x1), std::min(p.y1, q.y1)};
            bool hidden = false;
            for (std::size_t c = labels[a].at + 1; c < labels[b].at && !hidden; ++c)
                hidden = hides(list.items[c], meet, width, height);
            if (hidden) continue;
            return "the labels \"" + *labels[a].text + "\" and \"" + *labels[b].text + "\" overlap on screen";
        }
    return std::nullopt;
}

}  // namespace engine
