/*
 * Rewrites SVG text by regular expression, without an XML parser, and hands the result to
 * SDL_image; the rasterising call runs the rewrite itself, so it takes the raw SVG.
 */
#include "engine/render/SvgDashes.h"

#include <SDL.h>
#include <SDL_image.h>

#include <regex>

namespace engine {
namespace {

// ` name="value"` (or single quotes) inside a tag.
std::regex attributeNamed(const char* name) {
    return std::regex(std::string("\\s") + name + "\\s*=\\s*(\"[^\"]*\"|'[^']*')");
}

// Counts the move commands in the d attribute: "M0 0H9M0 5H9" has two and gives false, while a tag
// without d, such as a rect, gives true.
bool oneSubpath(const std::string& tag) {
    std::smatch d;
    if (!std::regex_search(tag, d, std::regex("\\sd\\s*=\\s*(\"[^\"]*\"|'[^']*')"))) return true;
    const std::string data = d[1].str();
    int moves = 0;
    for (char c : data) moves += c == 'M' || c == 'm';
    return moves <= 1;
}

}  // namespace

std::string PrimeDashedStrokes(const std::string& svg) {
    if (svg.find("stroke-dasharray") == std::string::npos) return svg;
    static const std::regex shape("<(rect|circle|ellipse|line|polyline|polygon|path)(\\s[^>]*?)(/?)>");
    static const std::regex dashed = attributeNamed("stroke-dasharray");
    // The copy ends with its own fill and stroke-opacity, and an XML tag may not repeat an
    // attribute; a second id would clash with the original's.
    static const std::regex dropped[] = {
        dashed,
        attributeNamed("stroke-dashoffset"),
        attributeNamed("fill"),
        attributeNamed("fill-opacity"),
        attributeNamed("stroke-opacity"),
        attributeNamed("id"),
    };
    std::string out;
    out.reserve(svg.size() * 2);
    auto from = svg.cbegin();
    for (std::sregex_iterator it(svg.begin(), svg.end(), shape), end; it != end; ++it) {
        const std::smatch& m = *it;
        const std::string attributes = m[2].str();
        out.append(from, m[0].first);
        // The next span starts at the tag itself, not after it, so the original follows its copy
        // and skipped shapes survive the continue.
        from = m[0].first;
        if (!std::regex_search(attributes, dashed) || !oneSubpath(attributes)) continue;
        std::string clear = attributes;
        for (const std::regex& r : dropped) clear = std::regex_replace(clear, r, "");
        out += "<" + m[1].str() + clear + " fill=\"none\" stroke-opacity=\"0\"/>";
    }
    out.append(from, svg.cend());
    return out;
}

SDL_Surface* RasteriseSvgText(const std::string& svg, int w, int h) {
    const std::string text = PrimeDashedStrokes(svg);
    // The stream reads text in place, so text has to outlive it.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return surface;
}

}  // namespace engine
