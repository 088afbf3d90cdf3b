// Dashed outlines come out the same at every rasterisation, with no stray
// ink outside the stroke, and pictures the fault does not touch keep every
// pixel.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/SvgDashes.h"

namespace {
using namespace engine;

// A pink dashed spot mark: a 180×70 picture, the ellipse's stroke reaching
// 87 × 31 units from its centre.
const std::string kSpot =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="180" height="70" viewBox="0 0 180 70">)"
    R"(<ellipse cx="90" cy="35" rx="84" ry="28" fill="#ffd6e8" stroke="#ff8fb1" stroke-width="6" stroke-dasharray="14 10"/></svg>)";

std::vector<Uint8> pixelsOf(SDL_Surface* s) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    std::vector<Uint8> out;
    for (int y = 0; y < rgba->h; ++y) {
        auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        out.insert(out.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

// Pixels with real ink (alpha over 60) outside the stroke's outer edge grown by 1.5 pixels.
int strayInk(SDL_Surface* s) {
    const std::vector<Uint8> px = pixelsOf(s);
    const double k = std::min(s->w / 180.0, s->h / 70.0);
    int stray = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            if (px[(static_cast<std::size_t>(y) * s->w + x) * 4 + 3] <= 60) continue;
            const double m = 1.5 / k;
            const double dx = ((x + 0.5) / k - 90) / (87 + m), dy = ((y + 0.5) / k - 35) / (31 + m);
            stray += dx * dx + dy * dy > 1;
        }
    return stray;
}

TEST(RenderSvgDashesTest, ADashedEllipseHasNoStrayInkAndIsTheSameEachTime) {
    // Sizes the spot mark is drawn at on the factory floor's screens, and a few around them.
    for (int w : {60, 73, 75, 83, 96, 112, 114, 124, 134, 180}) {
        const int h = static_cast<int>(std::ceil(w * 70.0 / 180.0)) + 3;
        std::vector<Uint8> first;
        for (int round = 0; round < 3; ++round) {
            // Other pictures drawn in between leave the heap as a game's would be.
            SDL_Surface* other = RasteriseSvgText(kSpot, w * 2, h * 2);
            ASSERT_NE(other, nullptr);
            SDL_FreeSurface(other);
            SDL_Surface* s = RasteriseSvgText(kSpot, w, h);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(strayInk(s), 0) << "asked " << w << "x" << h << ", round " << round;
            if (round == 0)
                first = pixelsOf(s);
            else
                EXPECT_EQ(pixelsOf(s), first) << "asked " << w << "x" << h << ", round " << round;
            SDL_FreeSurface(s);
        }
    }
}

TEST(RenderSvgDashesTest, PicturesTheFaultDoesNotTouchKeepEveryPixel) {
    // A 280-unit outline dashed 10 on, 10 off ends in a gap: no last dash to mend.
    const std::string gapEnded =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60" viewBox="0 0 120 60">)"
        R"(<rect x="10" y="10" width="100" height="40" fill="#cfe3ee" stroke="#7fa4b8" stroke-width="6" stroke-dasharray="10 10"/></svg>)";
    const std::string plain =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60" viewBox="0 0 120 60">)"
        R"(<circle cx="60" cy="30" r="24" fill="#ffe27a" stroke="#ffb703" stroke-width="6"/></svg>)";
    EXPECT_EQ(PrimeDashedStrokes(plain), plain);
    for (const std::string* svg : {&gapEnded, &plain}) {
        SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()));
        SDL_Surface* unprimed = IMG_LoadSizedSVG_RW(rw, 120, 60);
        SDL_RWclose(rw);
        SDL_Surface* primed = RasteriseSvgText(*svg, 120, 60);
        ASSERT_NE(unprimed, nullptr);
        ASSERT_NE(primed, nullptr);
        EXPECT_EQ(pixelsOf(primed), pixelsOf(unprimed));
        SDL_FreeSurface(unprimed);
        SDL_FreeSurface(primed);
    }
}

TEST(RenderSvgDashesTest, TheClearCopyComesJustBeforeEachDashedShape) {
    const std::string svg =
        R"(<svg viewBox="0 0 10 10"><g><rect id="r" x="1" y="1" width="8" height="8" fill="#fff" stroke="#f00" )"
        R"(stroke-width="2" stroke-dasharray="3 2" stroke-dashoffset="1"/></g>)"
        R"(<path d="M1 1 L9 9 M1 9 L9 1" stroke="#00f" stroke-dasharray="1 1"/></svg>)";
    EXPECT_EQ(PrimeDashedStrokes(svg),
              R"(<svg viewBox="0 0 10 10"><g><rect x="1" y="1" width="8" height="8" stroke="#f00" stroke-width="2" )"
              R"(fill="none" stroke-opacity="0"/><rect id="r" x="1" y="1" width="8" height="8" fill="#fff" stroke="#f00" )"
              R"(stroke-width="2" stroke-dasharray="3 2" stroke-dashoffset="1"/></g>)"
              R"(<path d="M1 1 L9 9 M1 9 L9 1" stroke="#00f" stroke-dasharray="1 1"/></svg>)")
        << "a path of two subpaths is left alone";
}

}  // namespace
