// Collider bounds in world space, the empty state, and the Bounds tests that
// contacts and hit tests are built on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Half the diagonal of a unit square, about 0.7071. Turned by 45 degrees the square stands on a
// corner, so its half extents grow from 0.5 to this value.
const float kHalfDiagonal = std::sqrt(2.0f) / 2;

// Leaves z out, since the failure messages that use it are about positions in the plane.
std::string str(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

// Compares extents, which are half sizes, so a unit box is expected as 0.5 and not 1. The ASSERT
// returns from this helper alone: an empty result skips the four number checks, and the caller's
// loop still goes on to its next case.
void expectBounds(const Bounds& b, Vector2 center, Vector2 extents, const std::string& what) {
    ASSERT_FALSE(b.isEmpty()) << what << ": expected bounds, got empty";
    EXPECT_NEAR(b.center.x, center.x, 1e-4f) << what << ": centre " << str(b.center);
    EXPECT_NEAR(b.center.y, center.y, 1e-4f) << what << ": centre " << str(b.center);
    EXPECT_NEAR(b.extents.x, extents.x, 1e-4f) << what << ": extents " << str(b.extents);
    EXPECT_NEAR(b.extents.y, extents.y, 1e-4f) << what << ": extents " << str(b.extents);
}

// Describes a parent and its child with defaults that change nothing: no offset, no turn, scale 1.
// A table row names just the fields it is about. Designated initializers must follow the
// declaration order, so reordering these fields breaks the rows below.
struct Placement {
    Vector3 parentPosition{};
    float parentRotation = 0;
    Vector3 parentScale{1, 1, 1};
    Vector3 position{};  // local, under the parent
    float rotation = 0;
    Vector3 scale{1, 1, 1};
};

class PhysicsBoundsTest : public EngineTest {
protected:
    // Builds a parent and a child and returns the child, the object that gets the collider. Its
    // world placement is the child's local values with the parent's applied on top. Objects of
    // earlier rows stay in the scene, which does no harm where a test reads the bounds of its own
    // collider alone.
    GameObject& Place(const Placement& p) {
        GameObject& parent = Make("parent");
        parent.transform().SetLocalPosition(p.parentPosition);
        parent.transform().SetLocalEulerZ(p.parentRotation);
        parent.transform().SetLocalScale(p.parentScale);
        GameObject& go = Make("shape", &parent.transform());
        go.transform().SetLocalPosition(p.position);
        go.transform().SetLocalEulerZ(p.rotation);
        go.transform().SetLocalScale(p.scale);
        return go;
    }
};

TEST_F(PhysicsBoundsTest, BoxBoundsFollowOffsetScaleAndRotation) {
    struct Case {
        const char* name;
        Placement at;
        // Both are in the box's own space, before scale and rotation; the next two are the
        // expected world values.
        Vector2 size, offset;
        Vector2 center, extents;
    };
    // Scale comes first, then rotation, then position. In the parent row, size (1, 2) scaled by 2
    // becomes (2, 4), and the quarter turn swaps that to (4, 2), so the extents are (2, 1). A
    // negative scale mirrors the offset, 1 * -2 = -2, while the extents stay positive.
    const Case cases[] = {
        {"unit box at a position", {.position = {2, 3, 0}}, {1, 1}, {0, 0}, {2, 3}, {0.5f, 0.5f}},
        {"offset and size", {}, {2, 1}, {1, -1}, {1, -1}, {1, 0.5f}},
        {"offset is scaled", {.scale = {2, 3, 1}}, {2, 1}, {1, 0}, {2, 0}, {2, 1.5f}},
        {"negative scale", {.scale = {-2, 1, 1}}, {1, 1}, {1, 0}, {-2, 0}, {1, 0.5f}},
        {"rotated 45 degrees", {.rotation = 45}, {1, 1}, {0, 0}, {0, 0}, {kHalfDiagonal, kHalfDiagonal}},
        {"offset turns with the rotation", {.rotation = 90}, {2, 1}, {1, 0}, {0, 1}, {0.5f, 1}},
        {"parent scale and rotation",
         {.parentPosition = {5, 0, 0}, .parentRotation = 90, .parentScale = {2, 2, 1}},
         {1, 2}, {0, 0}, {5, 0}, {2, 1}},
        {"child placed under a turned parent",
         {.parentRotation = 90, .position = {1, 0, 0}}, {1, 1}, {0, 0}, {0, 1}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        GameObject& go = Place(c.at);
        auto& box = go.AddComponent<BoxCollider2D>();
        box.size = c.size;
        box.offset = c.offset;
        // No frame runs between setting the fields and reading the bounds, so the bounds have to
        // reflect the new values at once.
        expectBounds(box.bounds(), c.center, c.extents, c.name);
    }
}

TEST_F(PhysicsBoundsTest, CircleBoundsUseTheLargerScale) {
    struct Case {
        const char* name;
        Placement at;
        float radius;
        Vector2 offset;
        Vector2 center;
        float worldRadius;
    };
    // The radius grows by the larger of the two scales, taken without sign: 0.5 under (2, 3) gives
    // 1.5, and 0.5 under (-4, 1) gives 2. The offset goes through the whole transform, so (0, 1)
    // under a parent scale of 2 lands at (0, 2).
    const Case cases[] = {
        {"default radius", {.position = {1, 1, 0}}, 0.5f, {0, 0}, {1, 1}, 0.5f},
        {"non-uniform scale stays round", {.scale = {2, 3, 1}}, 0.5f, {0, 0}, {0, 0}, 1.5f},
        {"negative scale", {.scale = {-4, 1, 1}}, 0.5f, {0, 0}, {0, 0}, 2},
        {"parent scale applies to offset and radius", {.parentScale = {2, 2, 1}}, 1, {0, 1}, {0, 2}, 2},
        {"rotation turns the offset", {.rotation = 90}, 1, {1, 0}, {0, 1}, 1},
    };
    for (const Case& c : cases) {
        GameObject& go = Place(c.at);
        auto& circle = go.AddComponent<CircleCollider2D>();
        circle.radius = c.radius;
        circle.offset = c.offset;
        expectBounds(circle.bounds(), c.center, {c.worldRadius, c.worldRadius}, c.name);
        EXPECT_NEAR(circle.worldRadius(), c.worldRadius, 1e-5f) << c.name;
    }
}

TEST_F(PhysicsBoundsTest, ColliderNotTakingPartHasEmptyBoundsAndContainsNothing) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; each
        // receives the whole set and changes the one it needs.
        void (*prepare)(GameObject& parent, GameObject& go, BoxCollider2D& box);
    };
    const Case cases[] = {
        {"collider disabled", [](GameObject&, GameObject&, BoxCollider2D& b) { b.SetEnabled(false); }},
        {"object inactive", [](GameObject&, GameObject& go, BoxCollider2D&) { go.SetActive(false); }},
        {"parent inactive", [](GameObject& p, GameObject&, BoxCollider2D&) { p.SetActive(false); }},
        {"object being destroyed", [](GameObject&, GameObject& go, BoxCollider2D&) { Destroy(go); }},
        {"collider being destroyed", [](GameObject&, GameObject&, BoxCollider2D& b) { Destroy(b); }},
    };
    for (const Case& c : cases) {
        GameObject& parent = Make("parent");
        GameObject& go = Make("shape", &parent.transform());
        auto& box = go.AddComponent<BoxCollider2D>();
        // Proves the box had bounds to begin with, so that the empty result below comes from the
        // prepare step.
        ASSERT_FALSE(box.bounds().isEmpty()) << c.name << ": expected bounds before";
        c.prepare(parent, go, box);
        // Checked before another frame runs: switching off or destroying must take effect for
        // queries immediately, even while a destroyed object is still waiting to be removed.
        EXPECT_TRUE(box.bounds().isEmpty()) << c.name << ": expected empty bounds";
        EXPECT_FALSE(box.OverlapPoint({0, 0})) << c.name << ": expected no point inside";
        // This query looks at the whole scene, so a box left active at the origin by an earlier
        // row would show up here as well.
        EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty()) << c.name;
        Frames(1);  // let the destroys go before the next case
    }
}

TEST_F(PhysicsBoundsTest, BoundsContainsCountsEdgesAndIgnoresZ) {
    // The second argument is the full size, so this box reaches from -1 to 1 in x and y and has no
    // depth. The point at z 50 still counts as inside.
    const Bounds box({0, 0, 0}, {2, 2, 0});
    struct Case {
        Vector3 p;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 0}, true},    {{1, 1, 0}, true},    {{-1, 0.5f, 0}, true}, {{0, 0, 50}, true},
        {{1.001f, 0, 0}, false}, {{0, -1.001f, 0}, false}, {{5, 5, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.Contains(c.p), c.inside) << "point " << str(c.p) << ": expected "
                                               << (c.inside ? "inside" : "outside");
    // A default Bounds is the empty state, which differs from a zero-size one: the first holds no
    // point, the second holds exactly its centre.
    EXPECT_FALSE(Bounds().Contains({0, 0, 0})) << "an empty bounds contains no point, not even its centre";
    EXPECT_TRUE(Bounds({3, 3, 0}, {0, 0, 0}).Contains({3, 3, 0})) << "a zero-size bounds still contains its point";
}

TEST_F(PhysicsBoundsTest, BoundsIntersectsCountsTouchingAndNeverEmpty) {
    const Bounds box({0, 0, 0}, {2, 2, 0});
    struct Case {
        const char* name;
        Bounds other;
        bool expected;
    };
    // The box ends at x = 1. A size 2 neighbour centred at 2 starts at 1 and shares that edge,
    // while one centred at 2.01 starts at 1.01 and misses it.
    const Case cases[] = {
        {"overlapping", Bounds({1, 1, 0}, {2, 2, 0}), true},
        {"touching an edge", Bounds({2, 0, 0}, {2, 2, 0}), true},
        {"touching a corner", Bounds({2, 2, 0}, {2, 2, 0}), true},
        {"inside", Bounds({0, 0, 0}, {0.5f, 0.5f, 0}), true},
        {"around", Bounds({0, 0, 0}, {10, 10, 0}), true},
        {"different z", Bounds({0, 0, 9}, {2, 2, 0}), true},
        {"a hair apart", Bounds({2.01f, 0, 0}, {2, 2, 0}), false},
        {"apart in y only", Bounds({0, 3, 0}, {2, 2, 0}), false},
        {"empty", Bounds(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.Intersects(c.other), c.expected) << c.name;
        // The answer must not depend on which side asks, including when one of them is empty.
        EXPECT_EQ(c.other.Intersects(box), c.expected) << c.name << " (the other way round)";
    }
    EXPECT_FALSE(Bounds().Intersects(Bounds())) << "two empty bounds must not intersect";
}

TEST_F(PhysicsBoundsTest, OverlapPointIsExactForTheShape) {
    GameObject& diamond = Make("diamond");
    diamond.transform().SetLocalEulerZ(45);
    auto& box = diamond.AddComponent<BoxCollider2D>();
    // The turned unit box covers the points where |x| + |y| is at most about 0.7071. (0.6, 0) sums
    // to 0.6 and is inside; (0.5, 0.5) sums to 1 and is outside, though both coordinates fit in
    // the bounds.
    EXPECT_TRUE(box.OverlapPoint({0.6f, 0})) << "inside the turned box";
    EXPECT_TRUE(box.bounds().Contains({0.5f, 0.5f, 0})) << "inside its bounds";
    EXPECT_FALSE(box.OverlapPoint({0.5f, 0.5f})) << "inside the bounds but outside the turned box";

    GameObject& disc = Make("disc");
    disc.transform().SetLocalPosition({10, 0, 0});
    auto& circle = disc.AddComponent<CircleCollider2D>();
    EXPECT_TRUE(circle.OverlapPoint({10.5f, 0})) << "on the rim counts";
    // The offset from the centre is (0.4, 0.4), about 0.566 long, which is more than the radius
    // 0.5, while each coordinate alone stays within the bounds.
    EXPECT_FALSE(circle.OverlapPoint({10.4f, 0.4f})) << "in the bounds' corner, outside the circle";

    // The diamond is still in the scene around the origin, so a single hit also shows that the
    // query leaves out distant colliders.
    auto hits = Physics2D::OverlapPointAll({10, 0});
    ASSERT_EQ(hits.size(), 1u) << "expected only the disc at (10, 0)";
    EXPECT_EQ(hits[0].get(), &circle);
}

TEST_F(PhysicsBoundsTest, ZeroScaleBoxContainsNothing) {
    GameObject& go = Make("flat");
    go.transform().SetLocalScale(0);
    go.transform().SetLocalPosition({3, 0, 0});
    auto& box = go.AddComponent<BoxCollider2D>();
    // A zero scale has no inverse, so a world point cannot be mapped back into the box's own
    // space. The box stands at (3, 0), well away from the queried origin.
    EXPECT_FALSE(box.OverlapPoint({0, 0})) << "a flattened box must not claim the origin";
}

}  // namespace
