// Upright sprite quads hanging over the screen's edge are cut to it, their
// texture coordinates in proportion, so the picture stays where it was; any
// other shape is left for SDL as it is.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/QuadClip.h"

namespace {
using engine::ClipUprightQuad;

// A quad as the renderer emits one: top-left, top-right, bottom-right, bottom-left.
void quad(SDL_Vertex* v, float x0, float y0, float x1, float y1, float u0 = 0, float u1 = 1) {
    const SDL_Color white{255, 255, 255, 255};
    v[0] = {{x0, y0}, white, {u0, 0}};
    v[1] = {{x1, y0}, white, {u1, 0}};
    v[2] = {{x1, y1}, white, {u1, 1}};
    v[3] = {{x0, y1}, white, {u0, 1}};
}

TEST(RenderQuadClipTest, AQuadOverTheEdgeIsCutWithItsTextureInProportion) {
    // A background 1296 wide centred on a 1280 screen: 8 px over each side.
    SDL_Vertex v[4];
    quad(v, -8, 0, 1288, 720);
    ASSERT_TRUE(ClipUprightQuad(v, 4, 1280, 720));
    EXPECT_FLOAT_EQ(v[0].position.x, 0);
    EXPECT_FLOAT_EQ(v[1].position.x, 1280);
    EXPECT_FLOAT_EQ(v[0].tex_coord.x, 8.0f / 1296);
    EXPECT_FLOAT_EQ(v[1].tex_coord.x, 1288.0f / 1296);
    EXPECT_FLOAT_EQ(v[2].tex_coord.y, 1);

    // Mirrored, and over the top and bottom edges.
    quad(v, 100, -100, 300, 900, 1, 0);
    ASSERT_TRUE(ClipUprightQuad(v, 4, 1280, 720));
    EXPECT_FLOAT_EQ(v[0].tex_coord.x, 1);
    EXPECT_FLOAT_EQ(v[1].tex_coord.x, 0);
    EXPECT_FLOAT_EQ(v[0].position.y, 0);
    EXPECT_FLOAT_EQ(v[0].tex_coord.y, 0.1f);
    EXPECT_FLOAT_EQ(v[2].position.y, 720);
    EXPECT_FLOAT_EQ(v[2].tex_coord.y, 0.82f);
}

TEST(RenderQuadClipTest, OtherShapesAndQuadsInsideOrOffTheScreenAreLeftAlone) {
    SDL_Vertex v[4];
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
    } untouched[] = {
        {"inside", 10, 10, 200, 200},
        {"wholly off the screen", 1300, 0, 1500, 100},
        {"no area", -5, 10, -5, 200},
    };
    for (const Case& c : untouched) {
        SCOPED_TRACE(c.what);
        quad(v, c.x0, c.y0, c.x1, c.y1);
        SDL_Vertex before[4];
        std::copy(v, v + 4, before);
        EXPECT_FALSE(ClipUprightQuad(v, 4, 1280, 720));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].position.x, before[i].position.x);
    }
    // Rotated: a corner off the rectangle's edges.
    quad(v, -10, 0, 100, 100);
    v[1].position.x = 90;
    EXPECT_FALSE(ClipUprightQuad(v, 4, 1280, 720));
    // Texture turned a quarter: u changes along y.
    quad(v, -10, 0, 100, 100);
    v[3].tex_coord.x = 1;
    EXPECT_FALSE(ClipUprightQuad(v, 4, 1280, 720));
    EXPECT_FALSE(ClipUprightQuad(v, 3, 1280, 720)) << "a triangle";
}

}  // namespace
