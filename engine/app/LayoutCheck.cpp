#include "engine/app/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprites.h"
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
// A plain translucent colour over more than this much of the screen is meant as a dimmer.
constexpr float kFlatDimmerShare = 0.5f;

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

// The numeric value of attribute `name` in one tag, or nothing.
std::optional<double> numberAttribute(const std::string& tag, const char* name) {
    const std::regex re(std::string("\\s") + name + "\\s*=\\s*[\"']\\s*([-+0-9.eE]+)\\s*(px)?\\s*[\"']");
    std::smatch m;
    if (!std::regex_search(tag, m, re)) return std::nullopt;
    const std::string digits = m[1].str();
    char* end = nullptr;
    const double v = std::strtod(digits.c_str(), &end);
    if (end == digits.c_str() || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool dimmerSprite(const std::string& path) {
    static std::mutex lock;
    static std::map<std::string, bool> known;
    std::lock_guard<std::mutex> guard(lock);
    auto it = known.find(path);
    if (it != known.end()) return it->second;
    std::ifstream in(Sprites::FullPath(SpriteRef{path}), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return known[path] = in && LayoutCheck::IsDimmerArt(text.str());
}

}  // namespace

bool LayoutCheck::IsDimmerArt(const std::string& svg) {
    // Comments say nothing about what is drawn.
    const std::string s = std::regex_replace(svg, std::regex("<!--[\\s\\S]*?-->"), "");
    std::smatch root;
    if (!std::regex_search(s, root, std::regex("<svg\\b[^>]*>"))) return false;
    const std::string rootTag = root.str();
    double vx = 0, vy = 0, vw = 0, vh = 0;
    std::smatch box;
    if (std::regex_search(rootTag, box, std::regex("viewBox\\s*=\\s*[\"']([^\"']*)[\"']"))) {
        std::istringstream nums(std::regex_replace(box[1].str(), std::regex(","), " "));
        if (!(nums >> vx >> vy >> vw >> vh)) return false;
    } else {
        auto w = numberAttribute(rootTag, "width"), h = numberAttribute(rootTag, "height");
        if (!w || !h) return false;
        vw = *w, vh = *h;
    }
    if (!(vw > 0) || !(vh > 0)) return false;
    // Every shape after the root; a dimmer draws exactly one.
    const std::regex shape("<(rect|circle|ellipse|path|polygon|polyline|line|text|image|use)\\b[^>]*>");
    const std::string body = root.suffix().str();
    auto first = std::sregex_iterator(body.begin(), body.end(), shape);
    if (first == std::sregex_iterator() || std::next(first) != std::sregex_iterator()) return false;
    const std::string tag = first->str();
    if ((*first)[1].str() != "rect") return false;
    const double x = numberAttribute(tag, "x").value_or(0), y = numberAttribute(tag, "y").value_or(0);
    const double w = numberAttribute(tag, "width").value_or(0), h = numberAttribute(tag, "height").value_or(0);
    const double tol = 1e-6 * std::max(vw, vh);
    if (x > vx + tol || y > vy + tol || x + w < vx + vw - tol || y + h < vy + vh - tol) return false;
    const double alpha = numberAttribute(tag, "opacity").value_or(1) * numberAttribute(tag, "fill-opacity").value_or(1);
    return alpha > 0 && alpha < 1;  // a clear one is a placeholder: it shows nothing
}

std::optional<std::string> LayoutCheck::ShortDimmer(const Runtime& rt, int width, int height) {
    DrawList list;
    Renderer::Build(rt, list, width, height);
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    for (const DrawItem& item : list.items) {
        if (item.kind != DrawItem::Kind::Triangles || item.vertices.empty()) continue;
        float x0 = item.vertices[0].position.x, x1 = x0, y0 = item.vertices[0].position.y, y1 = y0;
        float alpha = 0, lowest = 1;
        for (const DrawVertex& v : item.vertices) {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
            alpha = std::max(alpha, v.color.a);
            lowest = std::min(lowest, v.color.a);
        }
        if (alpha <= 0.01f) continue;  // faded out: nothing shows
        if (item.sprite.empty()) {
            // A plain translucent colour over most of the screen is a dimmer too.
            const float shown = std::max(0.0f, std::min(x1, W) - std::max(x0, 0.0f)) *
                                std::max(0.0f, std::min(y1, H) - std::max(y0, 0.0f));
            if (item.vertices.size() != 4 || alpha >= 1 || lowest < alpha || shown < kFlatDimmerShare * W * H) continue;
        } else if (!dimmerSprite(item.sprite)) {
            continue;
        }
        // Half a pixel either way is a rounding, not a strip.
        if (x0 <= 0.5f && y0 <= 0.5f && x1 >= W - 0.5f && y1 >= H - 0.5f) continue;
        char where[160];
        std::snprintf(where, sizeof where, "(%.0f,%.0f)-(%.0f,%.0f) of a %dx%d screen", x0, y0, x1, y1, width, height);
        return "the dimmer " + (item.sprite.empty() ? std::string("(a plain colour)") : item.sprite) + " covers only " + where;
    }
    return std::nullopt;
}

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
