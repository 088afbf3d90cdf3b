// Every picture of the game is drawn whole inside its own view box: a shape
// that reaches past the box (a mane, an ear, a shadow) is cut with a straight
// edge on screen, because a sprite shows only what its box holds.
//
// Each SVG in content/art is drawn again with its root's box grown by a
// margin on every side (the same picture, more room around it), and any
// visible pixel in that margin is a part the game cuts off.
//
// Some pictures are windows onto something larger and are cut on purpose:
// backdrops (every sprite a scene draws with coverView, which the engine
// continues past its edges), and the few in kWindows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Pictures cut from a larger one by their box, on purpose.
struct Window {
    const char* prefix;  // a path under content/art, or the start of one
    const char* why;
};
const Window kWindows[] = {
    {"factory/piece_", "a puzzle piece: one ninth of the whole picture"},
    {"clinic/swatch_", "a swatch: a square of the wall's or floor's pattern"},
    {"room/icon_floor_", "a swatch: a square of the floor's pattern"},
    {"room/icon_wall_", "a swatch: a square of the wall's pattern"},
    {"patients/head_", "a portrait: head and shoulders in the card's window"},
};

// Every sprite the scenes draw as a backdrop (a SpriteRenderer with coverView).
std::vector<std::string> backdrops() {
    std::vector<std::string> out;
    const std::filesystem::path scenes = std::filesystem::path(TINYVET_SOURCE_CONTENT) / "scenes";
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.value("type", "") == "SpriteRenderer" && j.contains("coverView") && j.contains("sprite") &&
                j["coverView"] != "None")
                out.push_back(j["sprite"].get<std::string>());
            for (auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (auto& v : j) walk(v);
        }
    };
    for (auto& e : std::filesystem::directory_iterator(scenes))
        if (e.path().extension() == ".json") {
            std::ifstream in(e.path());
            walk(nlohmann::json::parse(in, nullptr, true, true));
        }
    return out;
}

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The root element's opening tag: [begin, end) of "<svg ...>".
std::optional<std::pair<std::size_t, std::size_t>> rootTag(const std::string& svg) {
    std::size_t at = 0;
    while ((at = svg.find("<svg", at)) != std::string::npos) {
        char next = at + 4 < svg.size() ? svg[at + 4] : '\0';
        if (next == ' ' || next == '\n' || next == '\t' || next == '\r' || next == '>') {
            std::size_t end = svg.find('>', at);
            if (end == std::string::npos) return std::nullopt;
            return std::make_pair(at, end + 1);
        }
        at += 4;
    }
    return std::nullopt;
}

std::optional<std::string> attribute(const std::string& tag, const std::string& name) {
    std::regex re("\\s" + name + "\\s*=\\s*[\"']([^\"']*)[\"']");
    std::smatch m;
    if (std::regex_search(tag, m, re)) return m[1].str();
    return std::nullopt;
}

// The picture's box in its own units: the viewBox, else 0 0 width height.
std::optional<Box> boxOf(const std::string& tag) {
    if (auto vb = attribute(tag, "viewBox")) {
        std::string v = *vb;
        std::replace(v.begin(), v.end(), ',', ' ');
        Box b;
        if (std::sscanf(v.c_str(), "%lf %lf %lf %lf", &b.x, &b.y, &b.w, &b.h) == 4 && b.w > 0 && b.h > 0) return b;
        return std::nullopt;
    }
    auto w = attribute(tag, "width"), h = attribute(tag, "height");
    if (!w || !h) return std::nullopt;
    Box b;
    b.w = std::atof(w->c_str());
    b.h = std::atof(h->c_str());
    if (b.w > 0 && b.h > 0) return b;
    return std::nullopt;
}

// The same SVG with its root drawing `grown` at wPx × hPx.
std::string withBox(const std::string& svg, std::pair<std::size_t, std::size_t> root, const Box& grown, int wPx, int hPx) {
    std::string tag = svg.substr(root.first, root.second - root.first);
    for (const char* name : {"viewBox", "width", "height", "preserveAspectRatio"})
        tag = std::regex_replace(tag, std::regex("\\s" + std::string(name) + "\\s*=\\s*[\"'][^\"']*[\"']"), "");
    char attrs[256];
    std::snprintf(attrs, sizeof attrs, " width=\"%d\" height=\"%d\" viewBox=\"%g %g %g %g\"", wPx, hPx, grown.x, grown.y,
                  grown.w, grown.h);
    tag.insert(4, attrs);
    return svg.substr(0, root.first) + tag + svg.substr(root.second);
}

struct Overhang {
    int pixels = 0;                  // visible pixels outside the box
    double left = 0, top = 0, right = 0, bottom = 0;  // how far past each edge, in the picture's units
};

// Draws the picture with a margin of half its size around its box and measures what lies in the margin.
std::optional<Overhang> overhangOf(const std::string& svg, std::string& why) {
    auto root = rootTag(svg);
    if (!root) {
        why = "no <svg> root";
        return std::nullopt;
    }
    auto box = boxOf(svg.substr(root->first, root->second - root->first));
    if (!box) {
        why = "no view box or size";
        return std::nullopt;
    }
    const double margin = 0.5;
    Box grown{box->x - box->w * margin, box->y - box->h * margin, box->w * (1 + 2 * margin), box->h * (1 + 2 * margin)};
    // About 480 pixels on the long side: enough to see a few units of overhang on any picture.
    const double k = 480.0 / std::max(grown.w, grown.h);
    const int wPx = std::max(8, static_cast<int>(grown.w * k)), hPx = std::max(8, static_cast<int>(grown.h * k));
    std::string text = withBox(svg, *root, grown, wPx, hPx);
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, wPx, hPx);
    SDL_RWclose(rw);
    if (!raw) {
        why = std::string("cannot draw: ") + IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        why = "cannot convert";
        return std::nullopt;
    }
    const double px = static_cast<double>(s->w) / grown.w, py = static_cast<double>(s->h) / grown.h;
    // The box in pixels, grown by a pixel and a half for antialiasing along its edges.
    const double bx0 = (box->x - grown.x) * px - 1.5, bx1 = (box->x + box->w - grown.x) * px + 1.5;
    const double by0 = (box->y - grown.y) * py - 1.5, by1 = (box->y + box->h - grown.y) * py + 1.5;
    Overhang o;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] >> 24) < 24) continue;  // about invisible
            const double cx = x + 0.5, cy = y + 0.5;
            if (cx >= bx0 && cx <= bx1 && cy >= by0 && cy <= by1) continue;
            ++o.pixels;
            o.left = std::max(o.left, (bx0 - cx) / px);
            o.right = std::max(o.right, (cx - bx1) / px);
            o.top = std::max(o.top, (by0 - cy) / py);
            o.bottom = std::max(o.bottom, (cy - by1) / py);
        }
    }
    SDL_FreeSurface(s);
    return o;
}

TEST(ArtBoundsTest, EveryPictureIsDrawnInsideItsViewBox) {
    const fs::path art = fs::path(TINYVET_SOURCE_CONTENT) / "art";
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(art))
        if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 50u) << "the game's art is under " << art;

    const std::vector<std::string> kept = backdrops();
    ASSERT_FALSE(kept.empty()) << "the scenes' backdrops";
    int cut = 0;
    for (const fs::path& f : files) {
        const std::string name = fs::relative(f, art).string();
        if (std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
        if (std::any_of(std::begin(kWindows), std::end(kWindows),
                        [&](const Window& w) { return name.rfind(w.prefix, 0) == 0; }))
            continue;
        std::string why;
        // Dashes are measured as the solid stroke they lie on: the SVG library now
        // and then draws stray spikes off a dashed stroke, differently from run to run.
        const std::string svg =
            std::regex_replace(readFile(f), std::regex("stroke-dasharray\\s*=\\s*\"[^\"]*\""), "");
        auto o = overhangOf(svg, why);
        if (!o) {
            ADD_FAILURE() << name << ": " << why;
            continue;
        }
        if (o->pixels > 0) {
            ++cut;
            ADD_FAILURE() << name << " is cut by its view box: " << o->pixels << " pixels outside it, reaching "
                          << o->left << " left, " << o->top << " above, " << o->right << " right, " << o->bottom
                          << " below (in its own units)";
        }
    }
    EXPECT_EQ(cut, 0);
}

// The measure itself: a circle hanging over the right edge is found, one inside is not.
TEST(ArtBoundsTest, AShapePastTheBoxIsFoundAndOneInsideIsNot) {
    std::string why;
    auto inside = overhangOf(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50"><circle cx="50" cy="25" r="20" fill="#f80"/></svg>)",
        why);
    ASSERT_TRUE(inside) << why;
    EXPECT_EQ(inside->pixels, 0);
    auto over = overhangOf(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50"><circle cx="95" cy="25" r="20" fill="#f80"/></svg>)",
        why);
    ASSERT_TRUE(over) << why;
    EXPECT_GT(over->pixels, 0);
    EXPECT_NEAR(over->right, 15, 2) << "the circle reaches 15 units past the right edge";
    EXPECT_NEAR(over->left, 0, 1e-9);
}

}  // namespace
