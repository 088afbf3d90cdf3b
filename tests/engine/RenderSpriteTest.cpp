// Sprite sizes from SVG files, the quad a SpriteRenderer submits, its bounds,
// and what the renderer walks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Drawable.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "tests/support/RenderDataFixture.h"

namespace {
using namespace engine;

// The good inputs also check the result in pixels; the bad ones must return false and leave a
// message in error.
TEST(RenderSpriteSizeTest, ReadsWidthAndHeightOrViewBox) {
    struct Case {
        const char* svg;
        float w, h;
    };
    // Width and height win over the viewBox. If one is missing it follows from the viewBox's
    // shape: width 200 with a box of 100 × 50 gives 200 × 50 / 100 = 100. Percentages say nothing
    // about pixels, so the viewBox is used. Units convert at 96 pixels to the inch, so 72pt is 96.
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"></svg>)", 120, 80},
        {R"(<svg width="120px" height='80px'/>)", 120, 80},
        {R"(<?xml version="1.0"?><!-- <svg width="1" height="1"> in a comment is not it --><svg
              viewBox="0 0 300 150" xmlns="http://www.w3.org/2000/svg"><rect width="10" height="10"/></svg>)",
         300, 150},
        {R"(<svg viewBox="10,20,64,32"></svg>)", 64, 32},
        {R"(<svg width="100%" height="100%" viewBox="0 0 50 40"></svg>)", 50, 40},
        {R"(<svg width="200" viewBox="0 0 100 50"></svg>)", 200, 100},
        {R"(<svg height="25" viewBox="0 0 100 50"></svg>)", 50, 25},
        {R"(<svg width="1in" height="72pt"></svg>)", 96, 96},
        {R"(<svg width="120" height="80" viewBox="0 0 12 8"></svg>)", 120, 80},
        {R"(<svg stroke-width="3" width="30" height="40"></svg>)", 30, 40},
    };
    for (const Case& c : cases) {
        Vector2 size;
        std::string error;
        ASSERT_TRUE(Sprites::ParseSvgSize(c.svg, size, error)) << c.svg << ": " << error;
        EXPECT_FLOAT_EQ(size.x, c.w) << c.svg;
        EXPECT_FLOAT_EQ(size.y, c.h) << c.svg;
    }
    // In turn: no size at all, another element, a width with neither height nor viewBox to
    // complete it, a name that merely begins with svg, and a tag that never closes.
    for (const char* bad : {"<svg></svg>", "<html></html>", "<svg width=\"10\">", "<svgfoo width=\"1\" height=\"1\">",
                            "<svg width=\"10\" height=\"10\""}) {
        Vector2 size;
        std::string error;
        EXPECT_FALSE(Sprites::ParseSvgSize(bad, size, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

class RenderSpriteTest : public enginetest::RenderDataTest {
protected:
    // Calls Submit directly, without a renderer or a frame, so a test sees exactly what one sprite
    // emits. There is no camera: the world origin is at pixel (640, 360).
    DrawList Submitted(const SpriteRenderer& sr) {
        DrawList list;
        DrawContext ctx;
        ctx.list = &list;
        ctx.screenWidth = 1280;
        ctx.screenHeight = 720;  // 72 pixels per unit
        sr.Submit(ctx);
        return list;
    }
};

TEST_F(RenderSpriteTest, NativeSizeComesFromTheFile) {
    EXPECT_EQ(Sprites::NativeSize(SpriteRef{"halves.svg"}), (Vector2{200, 100}));
    EXPECT_EQ(Sprites::NativeSize(SpriteRef{"viewbox.svg"}), (Vector2{240, 60}));
    // World size is the native size at 100 pixels per unit, so 240 × 60 becomes 2.4 × 0.6.
    EXPECT_EQ(Sprites::WorldSize(SpriteRef{"viewbox.svg"}), (Vector2{2.4f, 0.6f}));
    EXPECT_TRUE(Sprites::Exists(SpriteRef{"white.svg"}));
    EXPECT_FALSE(Sprites::Exists(SpriteRef{"nope.svg"}));
    EXPECT_FALSE(Sprites::Exists(SpriteRef{}));
    // Checked before the lookups below, since those do log an error for a bad path.
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "Exists asks quietly";

    EXPECT_EQ(Sprites::NativeSize(SpriteRef{"nope.svg"}), Sprites::kPlaceholderSize);
    // The repeated lookup must give the same placeholder size without a second error, which is why
    // three bad lookups add up to two errors.
    EXPECT_EQ(Sprites::NativeSize(SpriteRef{"nope.svg"}), Sprites::kPlaceholderSize);
    EXPECT_EQ(Sprites::NativeSize(SpriteRef{"broken.svg"}), Sprites::kPlaceholderSize);
    EXPECT_EQ(Log::Count(LogLevel::Error), 2) << "once for each bad path";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "nope.svg"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "broken.svg"));
}

TEST_F(RenderSpriteTest, QuadFollowsTheWorldTransformAtNativeSize) {
    GameObject& parent = Make("Parent");
    parent.transform().SetPosition({1, 0, 0});
    parent.transform().SetLocalScale(2);
    GameObject& go = Make("Sprite", &parent.transform());
    // The parent's scale applies to the offset as well: 1 + 2 × 0.5 puts the centre at x = 2.
    go.transform().SetLocalPosition({0.5f, 0, 0});
    go.transform().SetLocalEulerZ(90);
    auto& sr = go.AddComponent<SpriteRenderer>();
    sr.sprite = SpriteRef{"halves.svg"};  // 2 × 1 units
    sr.sortingOrder = 4;

    DrawList list = Submitted(sr);
    ASSERT_EQ(list.items.size(), 1u);
    const DrawItem& item = list.items[0];
    EXPECT_EQ(item.sprite, "halves.svg");
    EXPECT_EQ(item.key.order, 4);
    ASSERT_EQ(item.vertices.size(), 4u);
    ASSERT_EQ(item.indices.size(), 6u);
    // World: centre (2, 0), turned a quarter, 4 units long and 2 across, so
    // the box spans x 1..3 and y -2..2; at 72 px per unit around (640, 360).
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (auto& v : item.vertices) {
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    }
    // Screen y grows downwards, so the top edge at world y = 2 is the smaller pixel value, 360 -
    // 144 = 216.
    EXPECT_NEAR(minX, 640 + 72 * 1, 0.01);
    EXPECT_NEAR(maxX, 640 + 72 * 3, 0.01);
    EXPECT_NEAR(minY, 360 - 72 * 2, 0.01);
    EXPECT_NEAR(maxY, 360 + 72 * 2, 0.01);
    // Rasterised near its on-screen size (288 × 144 px), never smaller.
    EXPECT_GE(item.rasterWidth, 288);
    // Up to a fifth more than the size on screen is accepted, 345 pixels at most.
    EXPECT_LE(item.rasterWidth, 288 * 1.2);
    // The sprite is twice as wide as it is high before it is turned, and the raster follows that
    // shape rather than the turned box; one pixel is left for rounding.
    EXPECT_NEAR(item.rasterWidth, 2 * item.rasterHeight, 1) << "the raster keeps the sprite's aspect";

    // Bounds are in world units with y upwards, so they give the box from the comment above
    // directly, without the screen mapping.
    Bounds b = sr.bounds();
    EXPECT_NEAR(b.min().x, 1, 1e-4);
    EXPECT_NEAR(b.max().x, 3, 1e-4);
    EXPECT_NEAR(b.min().y, -2, 1e-4);
    EXPECT_NEAR(b.max().y, 2, 1e-4);
}

// A backdrop reaches every edge of a view larger than itself: the quads it
// submits cover the whole screen, the sprite's own quad in the middle.
TEST_F(RenderSpriteTest, ABackdropCoversTheViewOnEveryShape) {
    struct Case {
        const char* name;
        int w, h;
        SpriteCover cover;
        Vector2 scale;
    };
    // The negative scales flip the sprite across or upside down, where strips placed by a sprite's
    // own left or top would end up on the wrong side.
    const Case cases[] = {
        {"extended on a 20:9 phone", 2400, 1080, SpriteCover::Extend, {1, 1}},
        {"extended on a 4:3 tablet", 1024, 768, SpriteCover::Extend, {1, 1}},
        {"extended when flipped", 2400, 1080, SpriteCover::Extend, {-1, 1}},
        {"mirrored on a 20:9 phone", 2400, 1080, SpriteCover::Mirror, {1, 1}},
        {"mirrored on a 4:3 tablet", 1024, 768, SpriteCover::Mirror, {1, -1}},
    };
    for (const Case& c : cases) {
        GameObject& go = Make("Backdrop");
        go.transform().SetLocalScale({c.scale.x * 9.0f, c.scale.y * 10.0f, 1});  // halves.svg 2 × 1: 18 × 10, past the play area
        auto& sr = go.AddComponent<SpriteRenderer>();
        sr.sprite = SpriteRef{"halves.svg"};
        sr.coverView = c.cover;
        // Each case has its own screen size, so the context is built here instead of through
        // Submitted, which is fixed at 1280 × 720.
        DrawList list;
        DrawContext ctx;
        ctx.list = &list;
        ctx.screenWidth = c.w;
        ctx.screenHeight = c.h;
        sr.Submit(ctx);
        // More than one quad means that something was added around the sprite's own; a single quad
        // would make the rest of the case pointless.
        ASSERT_GT(list.items.size(), 1u) << c.name;
        // Every pixel centre on a coarse grid lies in some quad.
        int uncovered = 0;
        for (int y = 1; y < c.h; y += 37)
            for (int x = 1; x < c.w; x += 37) {
                bool in = false;
                for (const DrawItem& item : list.items) {
                    // Takes the box around the item's vertices, which equals the quad itself
                    // because nothing here is rotated.
                    Vector2 lo = item.vertices[0].position, hi = lo;
                    for (auto& v : item.vertices)
                        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)},
                        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
                    in = in || (x >= lo.x - 0.5f && x <= hi.x + 0.5f && y >= lo.y - 0.5f && y <= hi.y + 0.5f);
                }
                // Bare points are counted and checked once after the loop, so a gap gives one
                // message with its extent instead of one failure per point.
                uncovered += !in;
            }
        EXPECT_EQ(uncovered, 0) << c.name << ": grid points the backdrop leaves bare";
        for (const DrawItem& item : list.items) {
            EXPECT_EQ(item.sprite, "halves.svg") << c.name;
            for (auto& v : item.vertices) {
                // Staying within 0 to 1 means the extra quads do not depend on the texture
                // repeating past its edge; the margin only absorbs rounding.
                EXPECT_GE(v.uv.x, -1e-4f) << c.name << ": no texture coordinate outside the sprite";
                EXPECT_LE(v.uv.x, 1 + 1e-4f) << c.name;
                EXPECT_GE(v.uv.y, -1e-4f) << c.name;
                EXPECT_LE(v.uv.y, 1 + 1e-4f) << c.name;
            }
        }
        if (c.cover == SpriteCover::Extend)
            for (const DrawItem& item : list.items) {
                // An edge strip samples a sliver of the sprite (its outermost texels), never nothing.
                float du = std::fabs(item.vertices[1].uv.x - item.vertices[0].uv.x);
                // Vertices 0 and 1 lie along the top and 2 is the corner opposite 0, so these
                // differences are the width and height of the piece of texture used.
                float dv = std::fabs(item.vertices[2].uv.y - item.vertices[0].uv.y);
                EXPECT_GT(du, 0) << c.name;
                EXPECT_GT(dv, 0) << c.name;
            }
        // The backdrop is removed before the next case makes its own.
        Destroy(go);
        Frames(1);
    }
    // A floor along the bottom goes on down and sideways, never up over the wall.
    GameObject& floor = Make("Floor");
    floor.transform().SetLocalScale({9, 2, 1});
    // The floor is 18 × 2 units centred at y = -4, so it spans -5 to -3; its top edge at -3 is the
    // line nothing may cross.
    floor.transform().SetPosition({0, -4, 0});
    auto& fr = floor.AddComponent<SpriteRenderer>();
    fr.sprite = SpriteRef{"halves.svg"};
    for (SpriteCover cover : {SpriteCover::Extend, SpriteCover::Mirror}) {
        fr.coverView = cover;
        DrawList list;
        DrawContext ctx;
        ctx.list = &list;
        ctx.screenWidth = 1024;
        ctx.screenHeight = 768;
        fr.Submit(ctx);
        const float floorTop = ctx.WorldToPixels({0, -3, 0}).y;
        bool wentDown = false;
        for (const DrawItem& item : list.items)
            for (auto& v : item.vertices) {
                // With y growing downwards, a larger value means lower on the screen, so this
                // keeps each vertex at or below the floor's top edge.
                EXPECT_GE(v.position.y, floorTop - 0.01f) << "nothing above the floor's top edge";
                // The screen is 768 pixels high, so 767 is the last row.
                wentDown = wentDown || v.position.y >= 767;
            }
        EXPECT_TRUE(wentDown) << "the floor reaches the bottom of a 4:3 screen";
    }
    // Without it, the same sprite is one quad.
    GameObject& go = Make("Plain");
    auto& sr = go.AddComponent<SpriteRenderer>();
    sr.sprite = SpriteRef{"halves.svg"};
    // coverView is left at its default here, so nothing is added around the sprite.
    EXPECT_EQ(Submitted(sr).items.size(), 1u);
}

TEST_F(RenderSpriteTest, SlicedUsesSizeAndNoSpriteDrawsNothing) {
    GameObject& go = Make("Panel");
    auto& sr = go.AddComponent<SpriteRenderer>();
    // An empty sprite reference submits no item at all, not even a placeholder, and its bounds
    // have no size.
    EXPECT_TRUE(Submitted(sr).items.empty()) << "no sprite, nothing drawn";
    EXPECT_EQ(sr.bounds().size(), Vector3{});

    sr.sprite = SpriteRef{"white.svg"};
    sr.drawMode = SpriteDrawMode::Sliced;
    sr.size = {3, 0.5f};
    // In this mode the size field replaces the native size of the file, and with no scale on the
    // object the bounds come out the same.
    EXPECT_EQ(sr.localSize(), (Vector2{3, 0.5f}));
    Bounds b = sr.bounds();
    EXPECT_NEAR(b.size().x, 3, 1e-5);
    EXPECT_NEAR(b.size().y, 0.5f, 1e-5);
    DrawList list = Submitted(sr);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_FALSE(list.items[0].repeat) << "sliced stretches, it does not repeat";
}

TEST_F(RenderSpriteTest, WaveSwaysTheVerticesOverTime) {
    GameObject& go = Make("Flag");
    auto& sr = go.AddComponent<SpriteRenderer>();
    sr.sprite = SpriteRef{"white.svg"};
    sr.spriteWave = true;
    DrawList first = Submitted(sr);
    // The wave is driven by engine time, so time has to pass between the two submissions for the
    // vertices to differ.
    Seconds(0.25f);
    DrawList later = Submitted(sr);
    ASSERT_EQ(first.items.size(), 1u);
    ASSERT_GT(first.items[0].vertices.size(), 4u) << "the wave needs rows of vertices";
    // Equal counts are what allow the loop below to compare the vertices one by one.
    ASSERT_EQ(first.items[0].vertices.size(), later.items[0].vertices.size());
    float moved = 0;
    for (std::size_t i = 0; i < first.items[0].vertices.size(); ++i) {
        const auto& a = first.items[0].vertices[i].position;
        const auto& b = later.items[0].vertices[i].position;
        EXPECT_FLOAT_EQ(a.y, b.y) << "the wave is sideways only";
        moved = std::max(moved, std::fabs(a.x - b.x));
    }
    EXPECT_GT(moved, 1.0f) << "vertices should have moved sideways";
    // Between two moments a vertex can go at most from one extreme to the other, twice the
    // amplitude, times 72 pixels per unit.
    EXPECT_LE(moved, 2 * sr.waveAmplitude * 72 + 0.01f) << "by no more than the amplitude each way";
    EXPECT_EQ(go.transform().position(), Vector3{}) << "the wave never moves the object";
}

TEST_F(RenderSpriteTest, RendererNumbersItemsByHierarchyPosition) {
    // B is made before A's child, so the order of creation (A, B, child) differs from the order of
    // the hierarchy (A, child, B).
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    GameObject& child = Make("A child", &a.transform());
    for (GameObject* go : {&a, &b, &child}) go->AddComponent<SpriteRenderer>().sprite = SpriteRef{"white.svg"};
    DrawList list;
    // Build fills the list from the runtime's objects without a backend, so nothing is drawn and
    // only the order and the keys are examined.
    Renderer::Build(*rt, list, 320, 180);
    ASSERT_EQ(list.items.size(), 3u);
    // Hierarchy: A, A child, B.
    EXPECT_LT(list.items[0].key.sequence, list.items[1].key.sequence);
    EXPECT_LT(list.items[1].key.sequence, list.items[2].key.sequence);
    DrawContext ctx;
    ctx.screenWidth = 320;
    ctx.screenHeight = 180;
    EXPECT_NEAR(list.items[2].vertices[0].position.x, ctx.WorldToPixels({-0.5f, 0, 0}).x, 0.01)
        << "the last item should be B's";
}

// The native size is scaled by the larger of the two ratios, so the raster is not smaller than the
// sprite appears in either direction. Shown at 110 × 118, a 100 × 100 sprite has ratios 1.1 and
// 1.18 and becomes 118 × 118. The cap shrinks both sides together: 1000 × 500 stops at 4096, a
// scale of 4.096, which makes the height 2048.
TEST(RenderRasterSizeTest, TheSizeItShowsAtKeepingAspectAndCap) {
    struct Case {
        Vector2 native, onScreen;
        int w, h;
    };
    const Case cases[] = {
        {{100, 100}, {100, 100}, 100, 100},
        {{200, 100}, {400, 200}, 400, 200},
        {{100, 100}, {101, 101}, 101, 101},      // not rounded up to a step
        {{100, 100}, {110, 118}, 118, 118},      // the larger scale decides
        {{1440, 720}, {1440, 720}, 1440, 720},  // a full-screen background, pixel for pixel
        {{100, 50}, {10, 5}, 10, 5},
        {{1000, 500}, {10000, 5000}, 4096, 2048},  // capped, aspect kept
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        Sprites::RasterSize(c.native, c.onScreen, w, h);
        EXPECT_EQ(w, c.w) << c.native.x << "x" << c.native.y << " shown at " << c.onScreen.x << "x" << c.onScreen.y;
        EXPECT_EQ(h, c.h) << c.native.x << "x" << c.native.y << " shown at " << c.onScreen.x << "x" << c.onScreen.y;
    }
}

}  // namespace
