// The manager-driven tool drag shared by the treatment scenes: which tool a
// press takes, how the held tool follows, the three styles, and the lock.
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "game/frame/SettingHandler.h"
#include "game/treatments/ToolDrag.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Vector3;
using game::ToolDrag;

// Keeps the callbacks in call order as text, so one comparison checks which came, how often, in
// what order and that no others did. The index after "picked" is the tool's place in the list
// given to the drag.
struct Recorder : ToolDrag::Client {
    std::vector<std::string> calls;
    bool dropOnHold = false;
    engine::Ref<engine::GameObject>* held = nullptr;
    void OnToolPicked(int index) override { calls.push_back("picked " + std::to_string(index)); }
    void OnToolHeld() override {
        calls.push_back("held");
        // Empties the fixture's DragObject from inside the hold callback, so the drag loses its
        // tool partway through its own frame.
        if (dropOnHold && held) *held = {};
    }
    void OnToolReleased() override { calls.push_back("released"); }
};

class ToolDragTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        a = tool("A", {-2, 0, 0});
        b = tool("B", {2, 0, 0});
        overlap = tool("Over", {-2, 0, 0});  // under A, tested after it
        // The client points at the fixture's own member, so a drop made in OnToolHeld is what the
        // drag sees when the callback returns.
        client.held = &DragObject;
    }
    engine::Ref<engine::GameObject> tool(const char* name, Vector3 at) {
        auto& g = Make(name);
        g.transform().SetPosition(at);
        g.AddComponent<engine::BoxCollider2D>().size = {1, 1};
        return g;
    }
    // One frame of pointer input, then the drag as a manager's Update would run it.
    void Step(const char* what, Vector3 world, ToolDrag::Style style) {
        // Tests speak in world points while input takes screen points, so a press goes through the
        // camera like a real finger.
        Vector3 screen = engine::Camera::WorldToScreen(world);
        const engine::Vector2 p{screen.x, screen.y};
        if (std::string(what) == "down") engine::Input::InjectPointerDown(p);
        else if (std::string(what) == "move") engine::Input::InjectPointerMove(p);
        else engine::Input::InjectPointerUp(p);
        // The event is injected before the frame and the drag runs after it, so one Step is one
        // frame with one pointer event. Any word other than "down" or "move" lifts the finger.
        Frames(1);
        // List order sets both the test order and the index: A is 0, B is 1 and the overlapping
        // tool 2.
        ToolDrag::Frame({DragObject, my_pos, location, &offset, &curScreenPoint}, {a, b, overlap}, style, client);
    }
    // Leaves z out; a test that cares about depth checks it separately.
    static void ExpectNear(Vector3 got, Vector3 want) {
        EXPECT_NEAR(got.x, want.x, 0.02f);
        EXPECT_NEAR(got.y, want.y, 0.02f);
    }

    engine::Ref<engine::GameObject> a, b, overlap;
    engine::Ref<engine::GameObject> DragObject;
    Vector3 my_pos, location, offset, curScreenPoint;
    Recorder client;
};

TEST_F(ToolDragTest, APressTakesTheFirstToolInOrderAndKeepsItsGrabOffset) {
    const ToolDrag::Style style{};  // one of, keep offset, place before the step
    // The point lies on both A and the tool under it. The offset is tool minus finger: -2 - (-1.8)
    // = -0.2 and 0 - 0.3 = -0.3.
    Step("down", {-1.8f, 0.3f, 0}, style);
    ASSERT_EQ(DragObject.get(), a.get()) << "A is tested before the tool under it";
    ExpectNear(my_pos, {-2, 0, 0});
    ExpectNear(offset, {-0.2f, -0.3f, 0});
    EXPECT_EQ(client.calls, (std::vector<std::string>{"picked 0"})) << "a press frame does not hold";

    Step("move", {1.2f, 2.3f, 0}, style);
    // Finger plus offset: 1.2 - 0.2 = 1.0 and 2.3 - 0.3 = 2.0.
    ExpectNear(a->transform().position(), {1.0f, 2.0f, 0});
    EXPECT_EQ(a->transform().position().z, 0.0f);
    Step("up", {1.2f, 2.3f, 0}, style);
    EXPECT_EQ(client.calls, (std::vector<std::string>{"picked 0", "held", "released"}));
    EXPECT_TRUE(DragObject) << "the manager clears the tool in its release";
}

TEST_F(ToolDragTest, DisabledCollidersAndEmptySpotsTakeNothing) {
    a->GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
    Step("down", {-2, 0, 0}, {});
    EXPECT_EQ(DragObject.get(), overlap.get()) << "a tool without a live collider is skipped";
    // The drag does not clear the tool by itself, so the test does, and it also forgets the pick
    // just recorded.
    DragObject = {};
    client.calls.clear();
    Step("up", {0, 3, 0}, {});
    Step("down", {0, 3, 0}, {});
    EXPECT_FALSE(DragObject);
    Step("up", {0, 3, 0}, {});
    EXPECT_TRUE(client.calls.empty()) << "nothing held: no hold, no release";
}

TEST_F(ToolDragTest, TheStylesChangeWhenTheToolFollowsAndWhetherAPressFrameHolds) {
    // pressFrame is the full list of calls after the down step; afterMove is where B stands after
    // the move step.
    struct Case {
        const char* name;
        ToolDrag::Style style;
        bool dropOnHold;
        std::vector<std::string> pressFrame;
        Vector3 afterMove;
    };
    using S = ToolDrag::Style;
    using F = ToolDrag::Flow;
    using G = ToolDrag::Grab;
    using P = ToolDrag::Place;
    // B at x 2 is pressed at 2.3 and the finger goes to 3.8. Keeping the offset of -0.3 gives 3.5,
    // centring gives 3.8. In the last case the hold runs before placing and drops the tool, so B
    // stays at 2.
    const Case cases[] = {
        {"press then hold", S{F::PressThenHold, G::KeepOffset, P::BeforeStep}, false, {"picked 1", "held"}, {3.5f, 1, 0}},
        {"centred", S{F::OneOf, G::Centred, P::BeforeStep}, false, {"picked 1"}, {3.8f, 1, 0}},
        {"step first, dropped", S{F::OneOf, G::Centred, P::AfterStep}, true, {"picked 1"}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b->transform().SetPosition({2, 0, 0});
        DragObject = {};
        client.calls.clear();
        client.dropOnHold = c.dropOnHold;
        Step("down", {2.3f, 0, 0}, c.style);
        EXPECT_EQ(client.calls, c.pressFrame);
        Step("move", {3.8f, 1, 0}, c.style);
        ExpectNear(b->transform().position(), c.afterMove);
        // Lifts the finger so that the next case's down starts a new press.
        Step("up", {3.8f, 1, 0}, c.style);
    }
}

TEST_F(ToolDragTest, UnderTheInputLockNothingIsSeen) {
    game::SettingHandler::isDrag = true;
    Step("down", {-2, 0, 0}, {});
    EXPECT_FALSE(DragObject);
    game::SettingHandler::isDrag = false;
    // Ends the press made under the lock; the down after it is then a new one and takes A.
    Step("up", {-2, 0, 0}, {});
    Step("down", {-2, 0, 0}, {});
    ASSERT_TRUE(DragObject);
    game::SettingHandler::isDrag = true;
    Step("up", {-2, 0, 0}, {});
    EXPECT_EQ(client.calls, (std::vector<std::string>{"picked 0"})) << "a release under the lock is lost";
}

}  // namespace
