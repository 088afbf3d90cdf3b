/*
 * Finds sprite files under the content root, works out their native size from the SVG root tag and
 * chooses the pixel size to rasterise them at. NativeSize answers from a cache; on a miss it reads
 * the file, has ParseSvgSize examine it and stores the result. A file that is missing or cannot be
 * parsed gets a placeholder size and one logged error, and its path then counts as broken. The
 * root, the sizes and the reported paths live in one shared state, and changing the root empties
 * the other two.
 */
#include "engine/render/Sprites.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Looked up by a string_view without making a string.
struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct SpriteState {
    std::string root = TINYVET_SOURCE_CONTENT;
    // Every drawn sprite asks each frame: hashed, not a tree of string compares.
    std::unordered_map<std::string, Vector2, PathHash, std::equal_to<>> sizes;  // by ref path
    // Doubles as the list of broken sprites that IsBroken consults.
    std::set<std::string, std::less<>> reported;        // by ref path
};
SpriteState& state() {
    // Built on first use, so it is ready even when called while other static objects are being
    // initialised.
    static SpriteState s;
    return s;
}

// The value of attribute name inside one tag's text, or npos-empty.
bool attribute(std::string_view tag, std::string_view name, std::string& out) {
    std::size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        // The name must follow whitespace and lead to '='. In <svg stroke-width="2" width="40"> a
        // search for width skips the first match, which follows '-', and gives 40. On failure out
        // is left untouched.
        bool startOk = pos > 0 && std::isspace(static_cast<unsigned char>(tag[pos - 1]));
        std::size_t p = pos + name.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (startOk && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                char q = tag[p];
                std::size_t end = tag.find(q, p + 1);
                if (end == std::string_view::npos) return false;
                out = std::string(tag.substr(p + 1, end - p - 1));
                return true;
            }
        }
        pos += name.size();
    }
    return false;
}

// A length such as "120", "120px", "2in" in pixels at 96 per inch; false for
// percentages and anything unreadable.
bool length(const std::string& text, float& out) {
    const char* s = text.c_str();
    char* end = nullptr;
    // Whatever follows the number is the unit: "2in" gives 2 and "in", so 192; "50%" leaves "%"
    // and fails.
    float v = std::strtof(s, &end);
    if (end == s) return false;
    std::string unit(end);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
    float k = 0;
    if (unit.empty() || unit == "px") k = 1;
    else if (unit == "pt") k = 96.0f / 72.0f;
    else if (unit == "pc") k = 16;
    else if (unit == "mm") k = 96.0f / 25.4f;
    else if (unit == "cm") k = 96.0f / 2.54f;
    else if (unit == "in") k = 96;
    else if (unit == "em") k = 16;
    else return false;
    out = v * k;
    // Zero and negative lengths fail too, so callers treat them as not given, though out has been
    // written.
    return out > 0;
}
}  // namespace

void Sprites::SetContentRoot(const std::string& root) {
    auto& s = state();
    s.root = root;
    // Both are keyed by the path relative to the root, so entries from the old root would give
    // wrong sizes and keep errors under the new one quiet.
    s.sizes.clear();
    s.reported.clear();
}

const std::string& Sprites::contentRoot() { return state().root; }

std::string Sprites::FullPath(const SpriteRef& sprite) {
    return (std::filesystem::path(state().root) / "art" / sprite.path).string();
}

bool Sprites::Exists(const SpriteRef& sprite) {
    if (sprite.empty()) return false;
    // With an error code, a failed file query gives false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(FullPath(sprite), ec);
}

bool Sprites::ParseSvgSize(std::string_view svg, Vector2& size, std::string& error) {
    // The root element: the first "<svg" that opens a tag outside a comment.
    std::size_t start = std::string_view::npos;
    for (std::size_t p = svg.find('<'); p != std::string_view::npos; p = svg.find('<', p + 1)) {
        if (svg.compare(p, 4, "<!--") == 0) {
            // Goes on after the comment's end, so an <svg> inside it is not taken for the root; a
            // comment that never closes ends the search.
            p = svg.find("-->", p + 4);
            if (p == std::string_view::npos) break;
            continue;
        }
        if (svg.compare(p, 4, "<svg") != 0) continue;
        // The character after the name must end it, so a tag such as <svgfoo> is not taken for the
        // root.
        char next = p + 4 < svg.size() ? svg[p + 4] : '\0';
        if (std::isspace(static_cast<unsigned char>(next)) || next == '>' || next == '/') {
            start = p;
            break;
        }
    }
    if (start == std::string_view::npos) {
        error = "no <svg> element";
        return false;
    }
    std::size_t end = svg.find('>', start);
    if (end == std::string_view::npos) {
        error = "the <svg> tag is not closed";
        return false;
    }
    std::string_view tag = svg.substr(start, end - start);

    float w = 0, h = 0;
    std::string text;
    // A side counts only if it is present and readable as a length: width="100%" is as good as
    // absent, and the viewBox decides.
    bool haveW = attribute(tag, "width", text) && length(text, w);
    bool haveH = attribute(tag, "height", text) && length(text, h);
    float vbW = 0, vbH = 0;
    bool haveViewBox = false;
    if (attribute(tag, "viewBox", text)) {
        // The four numbers may be separated by commas or spaces; "0,0,64,32" reads like "0 0 64
        // 32".
        for (char& c : text)
            if (c == ',') c = ' ';
        std::istringstream in(text);
        float x = 0, y = 0;
        haveViewBox = static_cast<bool>(in >> x >> y >> vbW >> vbH) && vbW > 0 && vbH > 0;
    }
    if (haveW && haveH) {
        size = {w, h};
        return true;
    }
    if (haveViewBox) {
        // One given side scales the viewBox; none takes it as pixels.
        if (haveW) size = {w, w * vbH / vbW};
        else if (haveH) size = {h * vbW / vbH, h};
        else size = {vbW, vbH};
        return true;
    }
    error = "the <svg> element has neither width and height nor a viewBox";
    return false;
}

Vector2 Sprites::NativeSize(const SpriteRef& sprite) {
    if (sprite.empty()) return {0, 0};
    auto& s = state();
    // Failures are cached as well: a missing file is looked for once and keeps the placeholder
    // size, even if it appears later, until SetContentRoot clears the cache.
    if (auto it = s.sizes.find(sprite.path); it != s.sizes.end()) return it->second;

    Vector2 size = kPlaceholderSize;
    std::ifstream in(FullPath(sprite), std::ios::binary);
    if (!in) {
        ReportOnce(sprite.path, "sprite not found: " + sprite.path + " (looked for " + FullPath(sprite) + ")");
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        Vector2 parsed;
        if (ParseSvgSize(text.str(), parsed, error))
            size = parsed;
        else
            ReportOnce(sprite.path, "sprite " + sprite.path + " cannot be read: " + error);
    }
    s.sizes.emplace(sprite.path, size);
    return size;
}

void Sprites::RasterSize(Vector2 native, Vector2 onScreen, int& width, int& height) {
    if (native.x <= 0 || native.y <= 0) native = kPlaceholderSize;
    // One scale for both sides keeps the shape, and the larger ratio leaves neither side short of
    // pixels: 100×50 shown at 150×100 gives k = 2 and a raster of 200×100.
    float k = std::max(std::fabs(onScreen.x) / native.x, std::fabs(onScreen.y) / native.y);
    // Written as a negation so that NaN is caught along with zero; the picture then gets a tiny
    // raster.
    if (!(k > 0)) k = 1.0f / 64;
    float biggest = std::max(native.x, native.y) * k;
    // Shrinks both sides together until the longer one fits the limit.
    if (biggest > kMaxRaster) k *= kMaxRaster / biggest;
    // Rounds up, but forgives a rounding error: 200.0005 stays 200 instead of becoming 201. A very
    // thin picture still gets one pixel.
    width = std::clamp(static_cast<int>(std::ceil(native.x * k - 1e-3f)), 1, kMaxRaster);
    height = std::clamp(static_cast<int>(std::ceil(native.y * k - 1e-3f)), 1, kMaxRaster);
}

bool Sprites::ReportOnce(const std::string& path, const std::string& message) {
    auto& s = state();
    // True only for a path's first report; later messages for it are dropped, even if they differ.
    if (!s.reported.insert(path).second) return false;
    Log::Error(message);
    return true;
}

// Knows only what has been reported so far: a bad file reads as unbroken until something such as
// NativeSize has tried it.
bool Sprites::IsBroken(const std::string& path) { return state().reported.count(path) > 0; }

}  // namespace engine
