// Which draws may sample nearest: those that show each texel on one pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/TexelPerPixel.h"

namespace {
using engine::TexelPerPixel::OneToOne;

// A quad's four corners: (x0,y0)..(x1,y1) on screen, u0..u1 / v0..v1 in the texture.
std::vector<SDL_Vertex> Quad(float x0, float y0, float x1, float y1, float u0 = 0, float v0 = 0, float u1 = 1,
                             float v1 = 1) {
    SDL_Color c{255, 255, 255, 255};
    // Corners run top left, top right, bottom left, bottom right, and each screen corner takes the
    // texture corner of the same place. Swapping u0 with u1 or v0 with v1 therefore mirrors the
    // picture without moving the quad.
    return {{{x0, y0}, c, {u0, v0}}, {{x1, y0}, c, {u1, v0}}, {{x0, y1}, c, {u0, v1}}, {{x1, y1}, c, {u1, v1}}};
}

// A 100 by 60 quad turned about its own centre, then moved to (400, 300). Its sides keep the
// texture's lengths, so only the angle can make it inexact. At 90 degrees the corner (-50, -30)
// lands at about (430, 250).
std::vector<SDL_Vertex> Turned(float degrees) {
    auto q = Quad(-50, -30, 50, 30);
    const float a = degrees * 3.14159265f / 180.0f;
    for (auto& v : q) {
        const float x = v.position.x, y = v.position.y;
        v.position = {400 + x * std::cos(a) - y * std::sin(a), 300 + x * std::sin(a) + y * std::cos(a)};
    }
    return q;
}

TEST(RenderTexelPerPixel, OnlyATextureDrawnAtItsOwnSizeIsOneTexelPerPixel) {
    struct Case {
        const char* what;
        std::vector<SDL_Vertex> quad;
        bool exact;
    };
    // Every case is judged against a 100 by 60 texture. The u and v spans give the texels shown:
    // 0.25 to 0.75 by 0.5 to 1 is 50 by 30, exact on a 50 by 30 quad but not on 100 by 30.
    const Case cases[] = {
        {"1:1 on whole pixels", Quad(10, 20, 110, 80), true},
        {"1:1 half a pixel right", Quad(10.5f, 20, 110.5f, 80), true},
        {"1:1 a third of a pixel down", Quad(10, 20.33f, 110, 80.33f), true},
        {"mirrored left-right", Quad(10, 20, 110, 80, 1, 0, 0, 1), true},
        {"upside down", Quad(10.25f, 20, 110.25f, 80, 0, 1, 1, 0), true},
        {"a sub-rectangle 1:1", Quad(10, 20, 60, 50, 0.25f, 0.5f, 0.75f, 1.0f), true},
        {"off screen", Quad(-300, -90, -200, -30), true},
        {"a pixel wider than the texture (rounded when rasterised)", Quad(10, 20, 111, 80), true},
        {"two pixels wider", Quad(10, 20, 112, 80), false},
        {"three pixels taller", Quad(10, 20, 110, 83), false},
        {"scaled down by half", Quad(10, 20, 60, 50), false},
        {"a sub-rectangle stretched", Quad(10, 20, 110, 50, 0.25f, 0.5f, 0.75f, 1.0f), false},
        {"turned 90 degrees", Turned(90), false},
        {"turned 3 degrees", Turned(3), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OneToOne(c.quad.data(), static_cast<int>(c.quad.size()), 100, 60), c.exact) << c.what;
}

TEST(RenderTexelPerPixel, NoTextureOrNoTriangleIsNeverExact) {
    // The quad itself would pass, so each call fails for its one bad argument: two vertices, a
    // zero texture width, or a null pointer.
    auto q = Quad(0, 0, 100, 60);
    EXPECT_FALSE(OneToOne(q.data(), 2, 100, 60));
    EXPECT_FALSE(OneToOne(q.data(), 4, 0, 60));
    EXPECT_FALSE(OneToOne(nullptr, 4, 100, 60));
}

}  // namespace
