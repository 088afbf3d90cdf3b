#include "engine/render/SvgBands.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

namespace engine {
namespace {

struct Attribute {
    std::size_t begin = 0, end = 0;  // the whole ` name="value"` inside the tag
    std::string value;
    bool found = false;
};

bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':'; }

// The attribute `name` of the tag text [from, to): its span and its value.
// Only double- or single-quoted values, as every SVG writer makes them.
Attribute findAttribute(const std::string& s, std::size_t from, std::size_t to, const char* name) {
    Attribute a;
    const std::size_t n = std::strlen(name);
    for (std::size_t i = from; i + n < to; ++i) {
        if (!std::isspace(static_cast<unsigned char>(s[i]))) continue;
        if (s.compare(i + 1, n, name) != 0 || nameChar(s[i + 1 + n])) continue;
        std::size_t j = i + 1 + n;
        while (j < to && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        if (j >= to || s[j] != '=') continue;
        ++j;
        while (j < to && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        if (j >= to || (s[j] != '"' && s[j] != '\'')) return a;
        const char quote = s[j];
        const std::size_t close = s.find(quote, j + 1);
        if (close == std::string::npos || close >= to) return a;
        a.begin = i;
        a.end = close + 1;
        a.value = s.substr(j + 1, close - j - 1);
        a.found = true;
        return a;
    }
    return a;
}

// "1800", "1800px", " 1800.5 " → the number; anything else (%, mm, em) → nothing.
std::optional<double> pixels(const std::string& v) {
    const char* p = v.c_str();
    char* end = nullptr;
    double d = std::strtod(p, &end);
    if (end == p || !(d > 0) || !std::isfinite(d)) return std::nullopt;
    std::string rest(end);
    rest.erase(std::remove_if(rest.begin(), rest.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
               rest.end());
    if (!rest.empty() && rest != "px") return std::nullopt;
    return d;
}

std::optional<std::vector<double>> viewBox(const std::string& v) {
    std::vector<double> out;
    const char* p = v.c_str();
    while (*p) {
        while (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (!*p) break;
        char* end = nullptr;
        double d = std::strtod(p, &end);
        if (end == p || !std::isfinite(d)) return std::nullopt;
        out.push_back(d);
        p = end;
    }
    if (out.size() != 4 || !(out[2] > 0) || !(out[3] > 0)) return std::nullopt;
    return out;
}

std::string number(double d) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.9g", d);
    return buf;
}

}  // namespace

int SvgBandsFor(int w, int h) {
    // Small pictures are quicker whole than the threads cost; a band under
    // about 120 rows gains little.
    const long long area = static_cast<long long>(w) * h;
    if (area < 400'000 || h < 240) return 1;
    return static_cast<int>(std::clamp<long long>(area / 250'000, 2, 4));
}

std::optional<SvgBandPlan> PlanSvgBands(const std::string& svg, int w, int h, int bands) {
    if (bands < 2 || w <= 0 || h < bands) return std::nullopt;
    const std::size_t open = svg.find("<svg");
    if (open == std::string::npos || (open + 4 < svg.size() && nameChar(svg[open + 4]))) return std::nullopt;
    const std::size_t close = svg.find('>', open);
    if (close == std::string::npos) return std::nullopt;

    Attribute box = findAttribute(svg, open, close, "viewBox");
    Attribute width = findAttribute(svg, open, close, "width");
    Attribute height = findAttribute(svg, open, close, "height");
    Attribute aspect = findAttribute(svg, open, close, "preserveAspectRatio");
    if (!box.found || aspect.found) return std::nullopt;
    auto vb = viewBox(box.value);
    if (!vb) return std::nullopt;
    const double vx = (*vb)[0], vy = (*vb)[1], vw = (*vb)[2], vh = (*vb)[3];
    // The whole picture maps its viewBox onto its width and height; only
    // when the two have one shape is that a plain scale, which the bands
    // can repeat exactly.
    if (width.found != height.found) return std::nullopt;
    double W = vw, H = vh;  // the picture's own size, as the rasteriser takes it
    if (width.found) {
        auto pw = pixels(width.value), ph = pixels(height.value);
        if (!pw || !ph) return std::nullopt;
        if (std::abs(*pw / *ph - vw / vh) > 1e-6 * (vw / vh)) return std::nullopt;
        W = *pw, H = *ph;
    }
    // SDL_image keeps the picture's shape: one scale, the smaller of the two
    // asked for, and a surface of the scaled size rounded up (in floats, as
    // it reckons them).
    const float scale = std::min(static_cast<float>(w) / static_cast<float>(W), static_cast<float>(h) / static_cast<float>(H));
    const int outW = static_cast<int>(std::ceil(static_cast<float>(W) * scale));
    const int outH = static_cast<int>(std::ceil(static_cast<float>(H) * scale));
    if (outW <= 0 || outH < bands) return std::nullopt;
    const double k = static_cast<double>(scale) * W / vw;  // pixels per viewBox unit, both ways

    // The root tag without the attributes each band sets itself.
    std::vector<Attribute> drop{box};
    if (width.found) drop.push_back(width), drop.push_back(height);
    std::sort(drop.begin(), drop.end(), [](const Attribute& a, const Attribute& b) { return a.begin > b.begin; });
    std::string head = svg.substr(0, close);
    for (const Attribute& a : drop) head.erase(a.begin, a.end - a.begin);
    const bool selfClosing = !head.empty() && head.back() == '/';
    if (selfClosing) return std::nullopt;  // an empty picture: nothing to gain
    const std::string tail = svg.substr(close);

    SvgBandPlan plan;
    plan.width = outW;
    for (int i = 0; i < bands; ++i) {
        const int y0 = static_cast<int>(static_cast<long long>(outH) * i / bands);
        const int y1 = static_cast<int>(static_cast<long long>(outH) * (i + 1) / bands);
        const int rows = y1 - y0;
        // The band is the picture's rows y0..y1 at scale k: a root of exactly
        // that many pixels whose viewBox (no aspect kept) fills it.
        plan.texts.push_back(head + " width=\"" + std::to_string(outW) + "\" height=\"" + std::to_string(rows) +
                             "\" viewBox=\"" + number(vx) + " " + number(vy + y0 / k) + " " + number(outW / k) + " " +
                             number(rows / k) + "\" preserveAspectRatio=\"none\"" + tail);
        plan.heights.push_back(rows);
    }
    return plan;
}

std::vector<SDL_Surface*> RasteriseSvgBands(const std::string& svg, int w, int h, int bands) {
    auto plan = PlanSvgBands(svg, w, h, bands);
    if (!plan) return {};
    const int n = static_cast<int>(plan->texts.size());
    std::vector<SDL_Surface*> parts(n, nullptr);
    auto draw = [&](int i) {
        SDL_RWops* rw = SDL_RWFromConstMem(plan->texts[i].data(), static_cast<int>(plan->texts[i].size()));
        if (!rw) return;
        parts[i] = IMG_LoadSizedSVG_RW(rw, plan->width, plan->heights[i]);
        SDL_RWclose(rw);
    };
    std::vector<std::thread> threads;
    int inline_from = n;  // bands no thread could be started for are drawn here
    for (int i = 1; i < n; ++i) {
        try {
            threads.emplace_back(draw, i);
        } catch (const std::system_error&) {
            inline_from = i;
            break;
        }
    }
    draw(0);
    for (int i = inline_from; i < n; ++i) draw(i);
    for (auto& t : threads) t.join();

    bool ok = true;
    for (int i = 0; i < n; ++i)
        ok = ok && parts[i] && parts[i]->w == plan->width && parts[i]->h == plan->heights[i] &&
             parts[i]->format->format == parts[0]->format->format && parts[i]->format->BytesPerPixel == 4;
    if (!ok) {
        for (SDL_Surface* part : parts)
            if (part) SDL_FreeSurface(part);
        return {};
    }
    return parts;
}

SDL_Surface* RasteriseSvgInBands(const std::string& svg, int w, int h, int bands) {
    std::vector<SDL_Surface*> parts = RasteriseSvgBands(svg, w, h, bands);
    if (parts.empty()) return nullptr;
    int rows = 0;
    for (SDL_Surface* part : parts) rows += part->h;
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, parts[0]->w, rows, 32, parts[0]->format->format);
    if (whole) {
        int y = 0;
        for (SDL_Surface* part : parts) {
            for (int row = 0; row < part->h; ++row)
                std::memcpy(static_cast<Uint8*>(whole->pixels) + static_cast<std::size_t>(y + row) * whole->pitch,
                            static_cast<const Uint8*>(part->pixels) + static_cast<std::size_t>(row) * part->pitch,
                            static_cast<std::size_t>(part->w) * 4);
            y += part->h;
        }
    }
    for (SDL_Surface* part : parts) SDL_FreeSurface(part);
    return whole;
}

}  // namespace engine
