// Pointer hit testing ranks overlapping colliders by their objects' renderers.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {
using namespace engine;

// Checks which of two overlapping colliders a pointer hits when their renderers sort differently.
// Both boxes sit at the origin, and the test asks for the hit at that point after each change to
// layer, order or enabled state. The ranking reaches the input system through a global hook that
// world renderers install, so the fixture saves the hook, clears it and restores it afterwards.
class RenderPointerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SortingLayers::Set({"Background", "Default", "Foreground"});
        saved = InputSystem::sortKey;
        // Starting from an empty hook lets the first test prove that adding a renderer installs
        // it.
        InputSystem::sortKey = nullptr;
    }
    void TearDown() override {
        InputSystem::sortKey = saved;
        SortingLayers::Set({});
        EngineTest::TearDown();
    }
    GameObject& Tappable(const char* name) {
        GameObject& go = Make(name);
        go.AddComponent<BoxCollider2D>().size = {2, 2};
        return go;
    }
    decltype(InputSystem::sortKey) saved;
    GameObject* HitAtCentre() {
        // The point goes from world to screen first, as hit testing takes screen positions.
        Vector3 screen = Camera::WorldToScreen({0, 0, 0});
        auto hit = rt->input().HitTest(screen.xy());
        return hit ? &hit->gameObject() : nullptr;
    }
};

TEST_F(RenderPointerTest, HigherLayerThenOrderWinsOverHierarchy) {
    GameObject& top = Tappable("Top");
    GameObject& late = Tappable("Late");
    auto& topSprite = top.AddComponent<SpriteRenderer>();
    auto& lateSprite = late.AddComponent<SpriteRenderer>();
    ASSERT_TRUE(InputSystem::sortKey) << "a world renderer installs the hit-test ranking";

    EXPECT_EQ(HitAtCentre(), &late) << "equal keys: the later in the hierarchy";
    topSprite.sortingOrder = 1;
    EXPECT_EQ(HitAtCentre(), &top) << "a higher order in layer";
    lateSprite.sortingLayerName = "Foreground";
    EXPECT_EQ(HitAtCentre(), &late) << "a higher layer beats any order";
    // Late falls back to the hierarchy's advantage alone, which loses to Top's order of 1.
    lateSprite.SetEnabled(false);
    EXPECT_EQ(HitAtCentre(), &top) << "a disabled renderer no longer lifts its object";
}

TEST_F(RenderPointerTest, KeyIsTheHighestOfTheObjectsRenderers) {
    GameObject& go = Make("Both");
    go.AddComponent<SpriteRenderer>().sortingOrder = 2;
    auto& line = go.AddComponent<LineRenderer>();
    line.sortingLayerName = "Background";
    line.sortingOrder = 50;
    // The sprite ranks (1, 2) and the line (0, 50). Whole pairs are compared, layer first, so the
    // result is the sprite's pair and not a mix such as (1, 50).
    EXPECT_EQ(Renderer::PointerSortKey(go), (std::pair<int, int>{1, 2}));
    // An object without renderers gets the neutral key of zeros.
    EXPECT_EQ(Renderer::PointerSortKey(Make("Bare")), (std::pair<int, int>{0, 0}));
}

}  // namespace
