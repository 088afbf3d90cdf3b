// Contacts: trigger and collision enter/exit, once per overlap, what ends a
// contact, and handlers that change the world while contacts are dispatched.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Journal.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// One journal serves every probe in the test, so entries from different objects land in it in the
// order the handlers ran. Comparing joined(), which puts a space between entries, therefore checks
// order as well as content. Tests with several phases clear it between them, or a later comparison
// would still hold the earlier entries.
enginetest::Journal journal;

// Writes every contact message to the journal as "<self>.<message>(<other>)".
class ContactProbe : public Behaviour {
    TV_CLASS(ContactProbe, Behaviour)
    Ref<GameObject> destroyOnEnter;  // destroyed from the enter handler
    // The throw comes last in enter(), after the entry is written, so a handler that fails still
    // shows up in the journal.
    bool throwOnEnter = false;
    // Frame of the latest enter of either kind; -1 means no enter has been heard yet, which no
    // frame given to UpdateMover in these tests equals.
    long long enterFrame = -1;

    // Both enter messages go through enter(), which can also destroy or throw; the exits only call
    // note(), so those two switches never act on an exit.
    void OnTriggerEnter2D(Collider2D& other) override { enter("TriggerEnter", other.gameObject().name); }
    void OnTriggerExit2D(Collider2D& other) override { note("TriggerExit", other.gameObject().name); }
    void OnCollisionEnter2D(Collision2D& c) override {
        // From the receiver's side: collider and gameObject are the other one.
        EXPECT_EQ(c.gameObject.get(), &c.collider->gameObject()) << "gameObject is the other collider's";
        EXPECT_EQ(&c.otherCollider->gameObject(), &gameObject()) << "otherCollider is the receiver's own";
        enter("CollisionEnter", c.gameObject->name);
    }
    void OnCollisionExit2D(Collision2D& c) override { note("CollisionExit", c.gameObject->name); }

    // The order matters: the frame and the entry are recorded before anything is destroyed or
    // thrown. A test can thus prove that the handler ran even when it fails, and the entry can
    // still use the other object's name, which was read before the call.
    void enter(const char* what, const std::string& other) {
        enterFrame = Time::frameCount;
        note(what, other);
        if (destroyOnEnter) Destroy(destroyOnEnter);
        if (throwOnEnter) throw std::runtime_error("handler failed");
    }
    void note(const char* what, const std::string& other) {
        journal.push_back(gameObject().name + "." + what + "(" + other + ")");
    }
};
TV_REGISTER(ContactProbe)

// Moves its object to `to` in the Update of frame `atFrame`.
class UpdateMover : public Behaviour {
    TV_CLASS(UpdateMover, Behaviour)
    long long atFrame = 0;
    Vector3 to;
    // The frame is compared for equality, so the object is moved once and then left alone. atFrame
    // has to be set to a frame whose Update is still to come, or the move never happens.
    void Update() override {
        if (Time::frameCount == atFrame) transform().SetPosition(to);
    }
};
TV_REGISTER(UpdateMover)

class PhysicsContactTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal.clear();
    }
    // A fresh runtime for the next case of a table.
    void Restart() {
        // The old runtime is torn down before the next one is built; assigning the new one
        // directly would have both alive for a moment. References to objects of the earlier case
        // are invalid from here on. The journal is cleared last, so that entries written during
        // the teardown are dropped too.
        rt.reset();
        rt = std::make_unique<Runtime>();
        journal.clear();
    }
    // Puts the collider and the probe on the same object, which is how the contact messages get
    // heard. The size is left at its default, one unit wide by the results below: boxes with
    // centres 1 apart touch, and at 1.01 they do not.
    GameObject& Box(const char* name, Vector3 at, bool trigger = false) {
        GameObject& go = Make(name);
        go.transform().SetPosition(at);
        go.AddComponent<BoxCollider2D>().isTrigger = trigger;
        go.AddComponent<ContactProbe>();
        return go;
    }
    GameObject& Circle(const char* name, Vector3 at) {
        GameObject& go = Make(name);
        go.transform().SetPosition(at);
        go.AddComponent<CircleCollider2D>();
        go.AddComponent<ContactProbe>();
        return go;
    }
    // Adds 1 for each entry equal to the whole string, so "a.TriggerEnter(b)" does not match an
    // entry about another pair. Used where the number of one message matters and the rest of the
    // journal is left open.
    int count(const std::string& entry) const {
        int n = 0;
        for (auto& e : journal) n += e == entry;
        return n;
    }
};

TEST_F(PhysicsContactTest, TriggerOrCollisionEnterGoesToBothObjects) {
    struct Case {
        bool aTrigger, bTrigger;
        const char* expected;
    };
    const Case cases[] = {
        {true, false, "a.TriggerEnter(b) b.TriggerEnter(a)"},
        {false, true, "a.TriggerEnter(b) b.TriggerEnter(a)"},
        {true, true, "a.TriggerEnter(b) b.TriggerEnter(a)"},
        {false, false, "a.CollisionEnter(b) b.CollisionEnter(a)"},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the test, not for each row. Without a restart the a and b of the row
        // before would still be there, overlapping the new ones and adding their own messages.
        Restart();
        Box("a", {0, 0, 0}, c.aTrigger);
        Box("b", {0.5f, 0, 0}, c.bTrigger);
        Frames(1);
        EXPECT_EQ(journal.joined(), c.expected) << "a trigger " << c.aTrigger << ", b trigger " << c.bTrigger;
    }
}

TEST_F(PhysicsContactTest, EnterOncePerOverlapThenExitThenEnterAgain) {
    GameObject& a = Box("a", {0, 0, 0}, true);
    Box("b", {0.5f, 0, 0});
    Frames(60);  // many fixed steps and frame checks while overlapping
    EXPECT_EQ(journal.joined(), "a.TriggerEnter(b) b.TriggerEnter(a)") << "expected one enter each for one overlap";

    journal.clear();
    // The centres are now 4.5 apart, far more than the one unit at which two default boxes still
    // touch. Running 30 frames instead of one would also show an exit that is told twice.
    a.transform().SetPosition({5, 0, 0});
    Frames(30);
    EXPECT_EQ(journal.joined(), "a.TriggerExit(b) b.TriggerExit(a)") << "expected one exit each when moved apart";

    journal.clear();
    a.transform().SetPosition({1, 0, 0});  // touching edges count
    Frames(30);
    EXPECT_EQ(journal.joined(), "a.TriggerEnter(b) b.TriggerEnter(a)") << "expected a fresh enter after the exit";
}

TEST_F(PhysicsContactTest, CollisionExitMatchesCollisionEnter) {
    GameObject& a = Box("a", {0, 0, 0});
    Box("b", {0.5f, 0, 0});
    Frames(1);
    journal.clear();
    // The kind is decided when the pair begins; becoming a trigger meanwhile
    // does not turn its exit into a trigger exit.
    a.GetComponent<BoxCollider2D>()->isTrigger = true;
    a.transform().SetPosition({5, 0, 0});
    Frames(1);
    EXPECT_EQ(journal.joined(), "a.CollisionExit(b) b.CollisionExit(a)");
}

TEST_F(PhysicsContactTest, WhatEndsAContact) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each receives
        // both objects and leaves the one it does not need unnamed.
        void (*end)(GameObject& a, GameObject& aParent);
        const char* expected;
    };
    const Case cases[] = {
        {"collider disabled", [](GameObject& a, GameObject&) { a.GetComponent<BoxCollider2D>()->SetEnabled(false); },
         "a.TriggerExit(b) b.TriggerExit(a)"},
        {"object deactivated", [](GameObject& a, GameObject&) { a.SetActive(false); },
         "a.TriggerExit(b) b.TriggerExit(a)"},
        {"parent deactivated", [](GameObject&, GameObject& p) { p.SetActive(false); },
         "a.TriggerExit(b) b.TriggerExit(a)"},
        {"object destroyed", [](GameObject& a, GameObject&) { Destroy(a); }, ""},
        {"collider destroyed", [](GameObject& a, GameObject&) { Destroy(a.GetComponent<BoxCollider2D>()); }, ""},
    };
    for (const Case& c : cases) {
        Restart();
        GameObject& parent = Make("parent");
        // Built by hand because Box() makes objects without a parent. The parent has no collider
        // and stays at the origin with a on top of it, so deactivating the parent can end the
        // contact only through its effect on the child.
        GameObject& a = Make("a", &parent.transform());
        a.AddComponent<BoxCollider2D>().isTrigger = true;
        a.AddComponent<ContactProbe>();
        Box("b", {0.5f, 0, 0});
        Frames(1);
        journal.clear();
        c.end(a, parent);
        Frames(3);
        EXPECT_EQ(journal.joined(), c.expected) << c.name;
        // The last two rows expect an empty journal, which a pair still held in silence would give
        // as well. The count tells the two apart: the pair itself must be gone, whether or not an
        // exit was sent.
        EXPECT_EQ(rt->physics().contactCount(), 0u) << c.name << ": expected the pair forgotten";
    }
}

TEST_F(PhysicsContactTest, DisabledColliderReenteredAfterEnable) {
    GameObject& a = Box("a", {0, 0, 0}, true);
    Box("b", {0.5f, 0, 0});
    Frames(1);
    auto box = a.GetComponent<BoxCollider2D>();
    box->SetEnabled(false);
    // This frame lets the pair end while the collider is off. Its messages are then cleared, so
    // what is compared below comes from enabling the collider alone.
    Frames(1);
    journal.clear();
    box->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(journal.joined(), "a.TriggerEnter(b) b.TriggerEnter(a)");
}

TEST_F(PhysicsContactTest, MessagesReachDisabledBehaviours) {
    GameObject& a = Box("a", {0, 0, 0}, true);
    Box("b", {0.5f, 0, 0});
    // Only the listening probe is disabled; the collider beside it stays enabled, so the pair
    // still begins.
    a.GetComponent<ContactProbe>()->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(count("a.TriggerEnter(b)"), 1) << "got: " << journal.joined();
    journal.clear();
    a.SetActive(false);  // the exit reaches behaviours of an inactive object too
    Frames(1);
    EXPECT_EQ(count("a.TriggerExit(b)"), 1) << "got: " << journal.joined();
}

TEST_F(PhysicsContactTest, CollidersOfOneObjectNeverTouch) {
    GameObject& a = Box("a", {0, 0, 0}, true);
    a.AddComponent<CircleCollider2D>();
    GameObject& child = Make("child", &a.transform());
    child.AddComponent<BoxCollider2D>();
    child.AddComponent<ContactProbe>();
    Frames(5);
    // The child is an object of its own: it touches both of its parent's
    // colliders (the box a trigger, the circle not); a's two never touch.
    EXPECT_EQ(journal.joined(), "a.TriggerEnter(child) child.TriggerEnter(a) a.CollisionEnter(child) child.CollisionEnter(a)");
}

TEST_F(PhysicsContactTest, ShapePairsAndTouching) {
    struct Case {
        const char* name;
        bool aCircle, bCircle;
        Vector3 bAt;
        bool touch;
    };
    // The rows at (0.8, 0.8) separate the two kinds of check. The centres are about 1.13 apart,
    // more than the 1 at which two default circles touch, so circle against circle is a miss. The
    // bounds still overlap by 0.2 on each axis, which is enough once one of the shapes is a box.
    const Case cases[] = {
        {"boxes touching edges", false, false, {1, 0, 0}, true},
        {"boxes touching corners", false, false, {1, 1, 0}, true},
        {"boxes a hair apart", false, false, {1.01f, 0, 0}, false},
        {"circles touching", true, true, {1, 0, 0}, true},
        {"circles whose bounds overlap diagonally", true, true, {0.8f, 0.8f, 0}, false},
        {"box and circle by bounds", false, true, {0.8f, 0.8f, 0}, true},
        {"circle and box by bounds", true, false, {0.8f, 0.8f, 0}, true},
    };
    for (const Case& c : cases) {
        Restart();
        c.aCircle ? Circle("a", {0, 0, 0}) : Box("a", {0, 0, 0});
        c.bCircle ? Circle("b", c.bAt) : Box("b", c.bAt);
        Frames(1);
        EXPECT_EQ(count("a.CollisionEnter(b)"), c.touch ? 1 : 0) << c.name << ", got: " << journal.joined();
    }
}

TEST_F(PhysicsContactTest, HandlerDestroyingTheOtherDuringDispatchIsSafe) {
    GameObject& a = Box("a", {0, 0, 0}, true);
    GameObject& b = Box("b", {0.5f, 0, 0});
    // The left edge of c lies at 0.5, exactly on the right edge of a, and touching edges count. So
    // a and c are a pair too, and the checks below look for entries about b instead of comparing
    // the whole journal.
    Box("c", {1, 0, 0});  // b and c begin in the same check as a and b
    a.GetComponent<ContactProbe>()->destroyOnEnter = Ref<GameObject>(b);
    Frames(1);
    EXPECT_EQ(count("a.TriggerEnter(b)"), 1) << "got: " << journal.joined();
    // rfind with position 0 can match only at the start, so this finds entries b wrote itself:
    // "b.TriggerEnter(a)" gives 0, while "a.TriggerEnter(b)" gives npos.
    for (auto& e : journal) EXPECT_EQ(e.rfind("b.", 0), std::string::npos) << "a destroyed object heard " << e;
    EXPECT_EQ(count("c.CollisionEnter(b)"), 0) << "c must not hear of a destroyed b; got: " << journal.joined();
    Frames(5);
    EXPECT_EQ(rt->Find("b"), nullptr);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "expected no errors";
    EXPECT_EQ(count("a.TriggerExit(b)"), 0) << "no exit for a destroyed collider; got: " << journal.joined();
}

TEST_F(PhysicsContactTest, ThrowingHandlerIsLoggedAndOthersStillHear) {
    GameObject& a = Box("a", {0, 0, 0});
    Box("b", {0.5f, 0, 0});
    a.GetComponent<ContactProbe>()->throwOnEnter = true;
    Frames(1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "OnCollisionEnter2D")) << "expected the escaped exception logged";
    EXPECT_EQ(journal.joined(), "a.CollisionEnter(b) b.CollisionEnter(a)");
}

TEST_F(PhysicsContactTest, MoveInUpdateIsSeenTheSameFrame) {
    for (float scale : {1.0f, 0.0f}) {  // at time scale 0 there are no fixed steps
        Restart();
        Time::timeScale = scale;
        GameObject& mover = Box("mover", {10, 0, 0}, true);
        Box("zone", {0, 0, 0});
        auto& m = mover.AddComponent<UpdateMover>();
        // Three frames ahead falls inside the five run below, and leaves frames in which the two
        // are still apart before the move.
        m.atFrame = Time::frameCount + 3;
        m.to = {0.5f, 0, 0};
        Frames(5);
        auto probe = mover.GetComponent<ContactProbe>();
        EXPECT_EQ(probe->enterFrame, m.atFrame) << "time scale " << scale << ": expected the enter in the frame of the move";
        // The scale is a static of Time, not a member of the runtime, so it is put back here
        // instead of counting on the next Restart to do it.
        Time::timeScale = 1;
    }
}

TEST_F(PhysicsContactTest, ExitFromOneZoneComesBeforeEnterIntoTheNext) {
    GameObject& item = Box("item", {0, 0, 0}, true);
    Box("zone1", {0, 0, 0});
    Box("zone2", {10, 0, 0});
    Frames(1);
    journal.clear();
    // One jump leaves zone1 and lands on zone2, so the end of one pair and the start of the other
    // fall into the same frame and their order can be compared.
    item.transform().SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_EQ(journal.joined(),
              "item.TriggerExit(zone1) zone1.TriggerExit(item) item.TriggerEnter(zone2) zone2.TriggerEnter(item)");
}

TEST_F(PhysicsContactTest, PairsBegunTogetherAreToldInRegistrationOrderWhateverTheirPlaces) {
    // Left to right c, b, a: the sweep meets them in the opposite order to
    // the one they registered in, and the pairs are told as registered.
    Box("a", {0.6f, 0, 0}, true);
    // The centres are at most 0.6 apart, so all three boxes overlap each other. This one is not a
    // trigger, but both of its partners are, which makes each of the three pairs a trigger pair.
    Box("b", {0.3f, 0, 0});
    Box("c", {0, 0, 0}, true);
    Frames(1);
    EXPECT_EQ(journal.joined(),
              "a.TriggerEnter(b) b.TriggerEnter(a) a.TriggerEnter(c) c.TriggerEnter(a) "
              "b.TriggerEnter(c) c.TriggerEnter(b)");
    journal.clear();
    Frames(3);
    EXPECT_EQ(journal.joined(), "") << "a pair overlapping still is not told again";
    // This counts pairs, not messages: ab, ac and bc make 3, although six enters were told.
    EXPECT_EQ(rt->physics().contactCount(), 3u);
}

}  // namespace
