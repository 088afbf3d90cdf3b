// LineRenderer geometry: two vertices per point, widths and colours along the
// line, mitred joins, local versus world space.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/render/DrawList.h"
#include "engine/render/Drawable.h"
#include "engine/render/LineRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {
using namespace engine;

// Inspects the triangles a line component produces, without drawing them. Tests set points, widths
// and colours, submit the component to a fresh list and read the vertices back in pixels. Each
// point yields two neighbouring vertices, one on either side of the line, so point k owns vertices
// 2k and 2k + 1. The distance within a pair is therefore the line's width at that point, times 72.
class RenderLineTest : public enginetest::EngineTest {
protected:
    // 1280×720: 72 pixels per world unit.
    DrawList Submitted(const LineRenderer& lr) {
        DrawList list;
        // The context keeps its default size and view, so 720 pixels over 10 units give the 72 per
        // unit that the expectations use.
        DrawContext ctx;
        ctx.list = &list;
        lr.Submit(ctx);
        return list;
    }
    static float Gap(const DrawItem& item, int point) {
        Vector2 a = item.vertices[static_cast<std::size_t>(2 * point)].position;
        Vector2 b = item.vertices[static_cast<std::size_t>(2 * point + 1)].position;
        return (a - b).magnitude();
    }
};

TEST_F(RenderLineTest, TwoVerticesPerPointWithWidthsFromStartToEnd) {
    auto& lr = Make("Thread").AddComponent<LineRenderer>();
    lr.SetPositionCount(3);
    lr.SetPosition(0, {0, 0, 0});
    lr.SetPosition(1, {1, 0, 0});
    lr.SetPosition(2, {3, 0, 0});
    // Width follows distance, not point number. The middle point is 1 of 3 units along, so it gets
    // 0.5 - 0.4 / 3, about 0.367 units or 26.4 pixels; counting points would give 0.3.
    lr.startWidth = 0.5f;
    lr.endWidth = 0.1f;
    DrawList list = Submitted(lr);
    ASSERT_EQ(list.items.size(), 1u);
    const DrawItem& item = list.items[0];
    EXPECT_EQ(item.vertices.size(), 6u);
    // Two segments of two triangles with three indices each make 12, and neighbouring segments
    // share the pair at their common point.
    EXPECT_EQ(item.indices.size(), 12u) << "two triangles per segment";
    EXPECT_NEAR(Gap(item, 0), 0.5f * 72, 0.01);
    // The middle point is a third of the way along the length.
    EXPECT_NEAR(Gap(item, 1), (0.5f + (0.1f - 0.5f) / 3) * 72, 0.01);
    EXPECT_NEAR(Gap(item, 2), 0.1f * 72, 0.01);
}

TEST_F(RenderLineTest, FewerThanTwoPointsDrawNothingAndBadIndexThrows) {
    auto& lr = Make("Thread").AddComponent<LineRenderer>();
    EXPECT_TRUE(Submitted(lr).items.empty());
    lr.SetPositionCount(1);
    EXPECT_TRUE(Submitted(lr).items.empty());
    EXPECT_EQ(lr.positionCount(), 1);
    // Valid indices run from 0 to the count minus one, so with one point, index 1 is already out
    // of range.
    EXPECT_THROW(lr.SetPosition(1, {}), OutOfRange);
    EXPECT_THROW(lr.GetPosition(-1), OutOfRange);
    lr.SetPositionCount(2);
    lr.SetPosition(1, {0, 0, 0});
    EXPECT_TRUE(Submitted(lr).items.empty()) << "all points in one place: no direction to draw";
}

TEST_F(RenderLineTest, ColoursFollowTheGradient) {
    auto& lr = Make("Thread").AddComponent<LineRenderer>();
    // Even spacing puts the middle point at 0.5, where the two end colours mix in equal parts.
    lr.positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    lr.startColor = {1, 0, 0, 1};
    lr.endColor = {0, 0, 1, 1};
    DrawList list = Submitted(lr);
    EXPECT_EQ(list.items[0].vertices[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(list.items[0].vertices[2].color, (Color{0.5f, 0, 0.5f, 1}));
    EXPECT_EQ(list.items[0].vertices[5].color, (Color{0, 0, 1, 1}));

    // Once a gradient is set it replaces the start and end colours. Its keys at 0, 0.5 and 1 fall
    // exactly on the three points, so the colours can be compared without a tolerance.
    lr.colorGradient = Gradient({{0, {0, 1, 0, 1}}, {0.5f, {1, 1, 1, 1}}, {1, {0, 0, 0, 0}}});
    list = Submitted(lr);
    EXPECT_EQ(list.items[0].vertices[0].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(list.items[0].vertices[2].color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(list.items[0].vertices[4].color, (Color{0, 0, 0, 0}));
}

TEST_F(RenderLineTest, JoinsKeepTheWidthAcrossABend) {
    auto& lr = Make("Thread").AddComponent<LineRenderer>();
    lr.positions = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};  // a right angle
    lr.startWidth = lr.endWidth = 0.5f;
    DrawList list = Submitted(lr);
    const DrawItem& item = list.items[0];
    // The mitre at a right angle is √2 times the width.
    EXPECT_NEAR(Gap(item, 1), 0.5f * 72 * std::sqrt(2.0f), 0.05);
    // Each side of the corner stays the line's half width from both segments.
    DrawContext ctx;
    Vector2 corner = ctx.WorldToPixels({2, 0, 0});
    // These are the corner's two vertices. Each lies 18 pixels from the corner on both axes, so
    // the pair is 36 apart each way, or about 50.9 along the diagonal.
    for (int k : {2, 3}) {
        Vector2 v = item.vertices[static_cast<std::size_t>(k)].position;
        EXPECT_NEAR(std::fabs(v.x - corner.x), 0.25f * 72, 0.05) << "vertex " << k;
        EXPECT_NEAR(std::fabs(v.y - corner.y), 0.25f * 72, 0.05) << "vertex " << k;
    }

    // The sharper the fold, the longer an exact mitre gets, without limit. The cap holds it to
    // twice the width, here 72 pixels.
    lr.positions = {{0, 0, 0}, {2, 0, 0}, {0, 0.05f, 0}};  // folds back on itself
    list = Submitted(lr);
    EXPECT_LE(Gap(list.items[0], 1), 2 * 0.5f * 72 + 0.01) << "a hairpin's mitre is capped";
}

TEST_F(RenderLineTest, LocalSpaceFollowsTheObject) {
    GameObject& go = Make("Thread");
    go.transform().SetPosition({1, 1, 0});
    auto& lr = go.AddComponent<LineRenderer>();
    lr.positions = {{0, 0, 0}, {1, 0, 0}};
    DrawContext ctx;
    Vector2 world = Submitted(lr).items[0].vertices[0].position;
    EXPECT_NEAR(world.x, ctx.WorldToPixels({0, 0, 0}).x, 0.01) << "world space ignores the object";
    lr.useWorldSpace = false;
    // The same points are submitted again with just the flag changed. The local origin now lands
    // at the object's (1, 1), which moves x from 640 to 712.
    Vector2 local = Submitted(lr).items[0].vertices[0].position;
    EXPECT_NEAR(local.x, ctx.WorldToPixels({1, 1, 0}).x, 0.01) << "local space moves with it";
}

}  // namespace
