// Collider pointer callbacks: which collider a press goes to, and what the
// object that got the press hears while held and on release.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Journal.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Lives outside the fixture because the probes are components made by the runtime and hold no link
// to the test. SetUp and Restart empty it.
enginetest::Journal journal;

// Writes every pointer message to the journal as "<object>.<message>".
class PointerProbe : public Behaviour {
    TV_CLASS(PointerProbe, Behaviour)
    std::function<void(PointerProbe&)> onDown;
    void OnMouseDown() override {
        // Noted before onDown runs, so a handler that throws or destroys its own object still
        // leaves its "Down" in the journal.
        note("Down");
        if (onDown) onDown(*this);
    }
    void OnMouseDrag() override { note("Drag"); }
    void OnMouseUp() override { note("Up"); }
    void OnMouseUpAsButton() override { note("UpAsButton"); }
    void note(const char* what) { journal.push_back(gameObject().name + "." + what); }
};
TV_REGISTER(PointerProbe)

// Screen pixels of a world point (no camera: the default view).
Vector2 At(Vector2 world) { return Camera::WorldToScreen(Vector3(world)).xy(); }

// Runs each test with both static InputSystem hooks empty, so hits are decided by hierarchy order
// and no UI stands in the way unless the test installs a hook itself.
class InputPointerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal.clear();
        // The hooks are static and do not belong to the runtime, so they are saved here and put
        // back in TearDown. Otherwise a lambda from one test, holding addresses of its locals,
        // could outlast it.
        savedSortKey_ = InputSystem::sortKey;
        savedUiBlocks_ = InputSystem::uiBlocksPointer;
        InputSystem::sortKey = nullptr;
        InputSystem::uiBlocksPointer = nullptr;
    }
    void TearDown() override {
        InputSystem::sortKey = savedSortKey_;
        InputSystem::uiBlocksPointer = savedUiBlocks_;
        EngineTest::TearDown();
    }
    // Gives each table row an empty world. GameObject references from before the call are dead
    // afterwards, and the static hooks keep whatever was set.
    void Restart() {
        // The old runtime is destroyed before the new one is built. Assigning directly would have
        // both alive for a moment, since make_unique finishes before the old object is released.
        rt.reset();
        rt = std::make_unique<Runtime>();
        // Cleared last, so messages sent while the old runtime went down do not reach the next
        // case.
        journal.clear();
    }
    // Makes an object that can be hit and that reports what it hears. The cases rely on the
    // default box being one unit wide: a target at x 0 covers -0.5 to 0.5. The runtime owns the
    // object.
    GameObject& Target(const char* name, Vector2 at = {0, 0}, Transform* parent = nullptr) {
        GameObject& go = Make(name, parent);
        go.transform().SetPosition(Vector3(at));
        go.AddComponent<BoxCollider2D>();
        go.AddComponent<PointerProbe>();
        return go;
    }
    // Injected events wait in a queue until a frame starts, so the frame run here is what turns
    // the event into callbacks.
    void Press(Vector2 world) {
        Input::InjectPointerDown(At(world));
        Frames(1);
    }
    void Release(Vector2 world) {
        Input::InjectPointerUp(At(world));
        Frames(1);
    }
    // Takes two frames, one for the press and one for the release. PressAndReleaseInOneFrame
    // covers both events in a single frame.
    void Tap(Vector2 world) {
        Press(world);
        Release(world);
    }

private:
    std::function<std::pair<int, int>(const GameObject&)> savedSortKey_;
    std::function<bool(Vector2)> savedUiBlocks_;
};

// All targets overlap at the origin, so order alone decides. The order is that of a walk through
// the hierarchy, parents before their children, and the last one hit wins.
TEST_F(InputPointerTest, PressGoesToTheLatestInHierarchyOrder) {
    struct Case {
        const char* name;
        std::function<void()> build;
        const char* expected;
    };
    const Case cases[] = {
        {"later root", [this] { Target("a"); Target("b"); }, "b.Down"},
        {"child over its parent", [this] { Target("c", {}, &Target("p").transform()); },
         "c.Down"},
        {"later root over an earlier root's child",
         [this] {
             // c is created last but sits under a. The walk gives a, c, b, so b wins, which shows
             // that creation order does not decide.
             GameObject& a = Target("a");
             Target("b");
             Target("c", {}, &a.transform());
         },
         "b.Down"},
        {"sibling moved last",
         [this] {
             // The walk first gives x, y. Moving x to the end turns that into y, x, so x comes out
             // on top without being created again.
             GameObject& p = Make("p");
             GameObject& x = Target("x", {}, &p.transform());
             Target("y", {}, &p.transform());
             x.transform().SetAsLastSibling();
         },
         "x.Down"},
    };
    for (const Case& c : cases) {
        Restart();
        c.build();
        Tap({0, 0});
        // Tap also leaves "Up" and "UpAsButton" entries, so only the first one is compared. The
        // empty check keeps front() from being called on an empty journal.
        EXPECT_EQ(journal.empty() ? "" : journal.front(), c.expected) << c.name << ", got: " << journal.joined();
    }
}

// The first number of the key outweighs the second, and the hierarchy settles ties. So {1, 0}
// beats {0, 9}, while two keys of {2, 3} leave the later object b on top.
TEST_F(InputPointerTest, SortHookBeatsHierarchyOrder) {
    struct Case {
        const char* name;
        std::pair<int, int> a, b;  // b is later in the hierarchy
        const char* expected;
    };
    const Case cases[] = {
        {"higher layer", {1, 0}, {0, 9}, "a.Down"},
        {"same layer, higher order", {0, 5}, {0, 2}, "a.Down"},
        {"negative order loses", {0, 0}, {0, -1}, "a.Down"},
        {"equal keys: later in the hierarchy", {2, 3}, {2, 3}, "b.Down"},
    };
    for (const Case& c : cases) {
        Restart();
        std::map<std::string, std::pair<int, int>> keys{{"a", c.a}, {"b", c.b}};
        // The map is captured by value because the hook outlives this pass of the loop. at()
        // throws for an unknown name, so an object without a key cannot slip through with a
        // default one.
        InputSystem::sortKey = [keys](const GameObject& go) { return keys.at(go.name); };
        Target("a");
        Target("b");
        Press({0, 0});
        // Compared before the release, while the journal can hold nothing but the press.
        EXPECT_EQ(journal.joined(), c.expected) << c.name;
        Release({0, 0});
    }
}

TEST_F(InputPointerTest, OnlyTakingPartCollidersAreHit) {
    struct Case {
        const char* name;
        void (*prepare)(GameObject& top);
        const char* expected;
    };
    const Case cases[] = {
        {"top collider disabled", [](GameObject& b) { b.GetComponent<BoxCollider2D>()->SetEnabled(false); },
         "a.Down"},
        {"top object inactive", [](GameObject& b) { b.SetActive(false); }, "a.Down"},
        {"top object being destroyed", [](GameObject& b) { Destroy(b); }, "a.Down"},
        // The hit is b's; its only behaviour is disabled, so nobody hears it.
        {"top behaviour disabled", [](GameObject& b) { b.GetComponent<PointerProbe>()->SetEnabled(false); }, ""},
    };
    for (const Case& c : cases) {
        Restart();
        Target("a");
        // b is created after a, so it would win if it took part. The change is made before any
        // frame has run, and a destroyed b is merely marked at that point, as its removal waits
        // for the end of the frame.
        c.prepare(Target("b"));
        Input::InjectPointerDown(At({0, 0}));
        Frames(1);
        EXPECT_EQ(journal.joined(), c.expected) << c.name;
    }
}

// The point (0.45, 0.45) is about 0.64 from the centre but within the box below. The disc is later
// in the hierarchy, so a test by bounds alone would have given it the press.
TEST_F(InputPointerTest, HitIsTheExactShape) {
    Target("box");
    GameObject& disc = Make("disc");
    disc.AddComponent<CircleCollider2D>();
    disc.AddComponent<PointerProbe>();
    Press({0.45f, 0.45f});  // inside the disc's bounds, outside the disc
    EXPECT_EQ(journal.joined(), "box.Down");
}

TEST_F(InputPointerTest, DragEachHeldFrameGoesToTheDownObject) {
    Target("a");
    Target("b", {5, 0});
    Press({0, 0});
    EXPECT_EQ(journal.joined(), "a.Down") << "no drag in the frame of the press";
    journal.clear();
    // Two held frames on a and two more after the move make four drags, all for a. Moving over b
    // does not hand the press on.
    Frames(2);
    Input::InjectPointerMove(At({5, 0}));  // over b now
    Frames(2);
    EXPECT_EQ(journal.joined(), "a.Drag a.Drag a.Drag a.Drag");
    journal.clear();
    // The frame of the release brings "Up" and no further drag. There is no "UpAsButton" because
    // the pointer is over b by then.
    Release({5, 0});
    Frames(2);
    EXPECT_EQ(journal.joined(), "a.Up") << "no drag after the release, nothing for b";
}

TEST_F(InputPointerTest, ReleaseGoesToTheDownObjectAndIsAButtonOnlyOverIt) {
    struct Case {
        const char* name;
        Vector2 releaseAt;
        const char* expected;
    };
    // a covers x from -0.5 to 0.5 and the cover from 0.3 to 1.3. At 0.2 a alone is hit. At 0.4
    // both are, the cover wins, and the release is no button click although it lies within a. At 3
    // there is nothing.
    const Case cases[] = {
        {"over the pressed collider", {0.2f, 0}, "a.Up a.UpAsButton"},
        {"over nothing", {3, 0}, "a.Up"},
        {"over another collider", {5, 0}, "a.Up"},
        {"where another collider covers the pressed one", {0.4f, 0}, "a.Up"},
    };
    for (const Case& c : cases) {
        Restart();
        Target("a");
        Target("b", {5, 0});
        Target("cover", {0.8f, 0});  // later: on top of a from x 0.3 on
        Press({0, 0});
        journal.clear();
        Release(c.releaseAt);
        EXPECT_EQ(journal.joined(), c.expected) << c.name;
    }
}

// Both events wait in the queue for the same frame. The object still hears the full sequence in
// order, and no drag, as no frame passed with the pointer held.
TEST_F(InputPointerTest, PressAndReleaseInOneFrame) {
    Target("a");
    Input::InjectPointerDown(At({0, 0}));
    Input::InjectPointerUp(At({0, 0}));
    Frames(1);
    EXPECT_EQ(journal.joined(), "a.Down a.Up a.UpAsButton");
}

TEST_F(InputPointerTest, UiUnderThePressBlocksCollidersButNotRawState) {
    // Records each question put to the UI hook. One entry after a press, three held frames and a
    // release shows that the answer given at the press holds for the whole gesture.
    std::vector<Vector2> asked;
    InputSystem::uiBlocksPointer = [&asked](Vector2 screen) {
        asked.push_back(screen);
        return true;
    };
    Target("a");
    Press({0, 0});
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "raw state is never blocked";
    Frames(3);
    Release({0, 0});
    EXPECT_TRUE(Input::GetMouseButtonUp(0)) << "raw state is never blocked";
    EXPECT_EQ(journal.joined(), "") << "no collider may hear a press the UI took";
    // Asserted because the next line reads the first element.
    ASSERT_EQ(asked.size(), 1u) << "the hook is asked once, at the press";
    EXPECT_EQ(asked[0], At({0, 0}));
}

// Deactivating the object ends its part in the press for good, even if it comes back before the
// release. Losing just the collider does not, because the messages go to the object.
TEST_F(InputPointerTest, DownObjectGoneMeanwhileHearsNothing) {
    struct Case {
        const char* name;
        void (*meanwhile)(GameObject& a);
    };
    const Case cases[] = {
        {"deactivated", [](GameObject& a) { a.SetActive(false); }},
        {"deactivated and back", [](GameObject& a) {
             a.SetActive(false);
             // Lets a frame pass while the object is inactive. The lambda captures nothing, so
             // that it fits the function pointer in Case, and reaches the runtime through
             // current() instead of the fixture.
             Runtime::current().RunFrames(1);
             a.SetActive(true);
         }},
        {"collider destroyed, object kept", [](GameObject& a) { Destroy(a.GetComponent<BoxCollider2D>()); }},
    };
    for (const Case& c : cases) {
        Restart();
        GameObject& a = Target("a");
        Press({0, 0});
        journal.clear();
        c.meanwhile(a);
        // These two frames give the surviving object its two drags, and a destroyed collider is
        // removed during them. The release then brings "Up" without "UpAsButton", since there is
        // no collider left for the pointer to be over.
        Frames(2);
        Release({0, 0});
        // Only a destroyed collider leaves its object to hear the rest.
        const char* expected = std::string(c.name).rfind("collider", 0) == 0 ? "a.Drag a.Drag a.Up" : "";
        EXPECT_EQ(journal.joined(), expected) << c.name;
    }
}

TEST_F(InputPointerTest, DownObjectDestroyedByItsOwnHandler) {
    Target("under");
    GameObject& a = Target("a");  // later: on top
    // Destroy is deferred, so the object is still valid while its handler returns and is gone from
    // the next frame on. The press must not pass to "under", which then lies bare at the same
    // spot.
    a.GetComponent<PointerProbe>()->onDown = [](PointerProbe& p) { Destroy(p.gameObject()); };
    Press({0, 0});
    Frames(2);
    Release({0, 0});
    EXPECT_EQ(journal.joined(), "a.Down") << "expected the press, then nothing for anyone";
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(InputPointerTest, ThrowingHandlerIsLoggedAndTheNextBehaviourStillHears) {
    GameObject& a = Target("a");
    // Set before the second probe is added, so GetComponent can find just the first one. The
    // second has no onDown and simply notes that it was called.
    a.GetComponent<PointerProbe>()->onDown = [](PointerProbe&) { throw std::runtime_error("handler failed"); };
    a.AddComponent<PointerProbe>();
    Press({0, 0});
    EXPECT_EQ(journal.joined(), "a.Down a.Down");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "OnMouseDown")) << "expected the escaped exception logged";
}

// With the camera centred on x 20, the middle of the screen shows "far". Under the default view
// the same pixel would hit "near", so the result tells which view was used.
TEST_F(InputPointerTest, HitFollowsTheMainCamera) {
    GameObject& cam = Make("cam");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({20, 0, -10});
    cam.AddComponent<Camera>();
    Target("near", {0, 0});
    Target("far", {20, 0});
    // Given in raw pixels and not through At, so the check does not depend on the conversion it is
    // meant to test.
    Input::InjectPointerDown({640, 360});  // the screen centre
    Frames(1);
    EXPECT_EQ(journal.joined(), "far.Down");
}

}  // namespace
