// Big sprites drawn in bands on several threads: the joined picture is the
// whole one, pixel for pixel within rounding, for the game's own large art
// and for shapes that cross the seams; and pictures the bands could not
// repeat exactly are left whole.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/SvgBands.h"

namespace {
using namespace engine;

std::string readArt(const std::string& name) {
    std::ifstream in(std::string(TINYVET_SOURCE_CONTENT) + "/art/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

SDL_Surface* whole(const std::string& svg, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}

// The share of channel values that differ by more than `by`, 0-255.
double shareDiffering(SDL_Surface* a, SDL_Surface* b, int by) {
    long long differing = 0, all = 0;
    for (int y = 0; y < a->h; ++y) {
        auto* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        auto* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * 4; ++x, ++all) differing += std::abs(ra[x] - rb[x]) > by;
    }
    return static_cast<double>(differing) / static_cast<double>(all);
}

TEST(RenderSvgBandsTest, TheJoinedBandsAreTheWholePicture) {
    const std::string seams =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="900px" height="600px" viewBox="-50 20 900 600">)svg"
        R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff0000"/>)svg"
        R"svg(<stop offset="1" stop-color="#0000ff"/></linearGradient></defs>)svg"
        R"svg(<rect x="-50" y="20" width="900" height="600" fill="url(#g)"/>)svg"
        R"svg(<circle cx="400" cy="320" r="250" fill="#ffee00" stroke="#222222" stroke-width="13" opacity="0.7"/>)svg"
        R"svg(<path d="M-40 30 L840 610" stroke="#00aa00" stroke-width="3"/></svg>)svg";
    struct Case {
        const char* what;
        std::string svg;
        int w, h;
    } cases[] = {
        {"menu background at its raster size", readArt("menu/background.svg"), 1514, 841},
        {"menu background at the screen's size", readArt("menu/background.svg"), 1280, 711},
        {"a full-screen dimmer", readArt("menu/dim.svg"), 1280, 720},
        {"gradient, strokes and a diagonal across every seam", seams, 1201, 799},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.svg.empty());
        const int bands = SvgBandsFor(c.w, c.h);
        ASSERT_GE(bands, 2);
        SDL_Surface* a = whole(c.svg, c.w, c.h);
        SDL_Surface* b = RasteriseSvgInBands(c.svg, c.w, c.h, bands);
        ASSERT_TRUE(a);
        ASSERT_TRUE(b) << "the picture can be cut";
        ASSERT_EQ(a->w, b->w);
        ASSERT_EQ(a->h, b->h);
        ASSERT_EQ(a->format->format, b->format->format);
        // The rasteriser steps along each edge from where it enters the
        // picture, in fixed point; a long straight edge entering a band at
        // its top lands up to a pixel's fraction off where the whole picture
        // put it, so its anti-aliased rim may differ. Nothing else does.
        EXPECT_LT(shareDiffering(a, b, 4), 0.002);
        EXPECT_LT(shareDiffering(a, b, 0), 0.02);
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
}

TEST(RenderSvgBandsTest, PicturesTheBandsCannotRepeatAreLeftWhole) {
    struct Case {
        const char* what;
        const char* svg;
    } cases[] = {
        {"no viewBox", R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="800"><rect width="9" height="9"/></svg>)"},
        {"viewBox of another shape", R"(<svg width="800" height="400" viewBox="0 0 100 100"><rect width="9" height="9"/></svg>)"},
        {"its own aspect rule", R"(<svg viewBox="0 0 8 8" preserveAspectRatio="xMinYMin slice"><rect width="9" height="9"/></svg>)"},
        {"width in other units", R"(<svg width="80mm" height="80mm" viewBox="0 0 8 8"><rect width="9" height="9"/></svg>)"},
        {"a width without a height", R"(<svg width="800" viewBox="0 0 8 8"><rect width="9" height="9"/></svg>)"},
        {"not an svg root", R"(<svgx viewBox="0 0 8 8"></svgx>)"},
        {"a broken viewBox", R"(<svg viewBox="0 0 8"><rect width="9" height="9"/></svg>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(PlanSvgBands(c.svg, 800, 800, 3));
        EXPECT_EQ(RasteriseSvgInBands(c.svg, 800, 800, 3), nullptr);
    }
    // A plain picture is cut into bands that cover its rows once.
    auto plan = PlanSvgBands(R"(<svg viewBox="0 0 8 8" stroke-width="2"><rect width="9" height="9"/></svg>)", 800, 801, 3);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->heights, (std::vector<int>{266, 267, 267}));
    EXPECT_NE(plan->texts[0].find("stroke-width=\"2\""), std::string::npos) << "other root attributes stay";
    EXPECT_EQ(SvgBandsFor(200, 200), 1) << "small sprites are drawn whole";
}

}  // namespace
