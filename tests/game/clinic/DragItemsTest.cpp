// Dragging tools into the bag on a cut-down bag scene: drawing orders while
// held, the home taken at the first accepted press, the glide home of a
// wrong kind or a closed bag, the input lock, the bag taking items and its
// end sequence when the last items come within 0.8 s, and the plain Drag.
#include <stdexcept>
#include <string>

#include "engine/anim/SimpleAnimation.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/clinic/CollisionHandler.h"
#include "game/clinic/Drag.h"
#include "game/clinic/Drag_Items.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"
#include "tests/game/frame/FrameFixture.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using engine::Vector3;
using game::CollisionHandler;
using game::Drag_Items;

constexpr int kBagScene = 3;

class DragItemsTest : public frametest::FrameTest {
protected:
    // Registers the cut-down scene under its index before opening it, then lets two frames pass.
    // The fatal check on zone() guards the tests that dereference it without a check of their own.
    void SetUp() override {
        FrameTest::SetUp();
        files[kBagScene] = "../tests/game/clinic/data/DragBag.json";
        Open(kBagScene);
        Frames(2);
        ASSERT_NE(zone(), nullptr);
    }
    // Drives input from a script, one command per line. The fatal asserts leave only this helper,
    // so after a parse or run error the calling test carries on with its remaining expectations.
    void Play(const std::string& text) {
        engine::Script script;
        std::string err;
        ASSERT_TRUE(engine::Script::Parse("test.txt", text, script, err)) << err;
        frametest::FrameHost host(*rt);
        engine::ScriptRunner runner(script, host);
        ASSERT_EQ(runner.Run(), engine::ScriptRunner::Result::Done) << runner.error();
    }
    // Returns the first live object with the name, so names the tests use must be unique in the
    // scene. It throws because a reference cannot stand for a missing object; use has() to check
    // that something is gone.
    static engine::GameObject& object(const char* name) {
        for (auto* g : engine::Runtime::current().LiveObjects())
            if (g->name == name) return *g;
        throw std::runtime_error(std::string("no object ") + name);
    }
    static bool has(const char* name) {
        for (auto* g : engine::Runtime::current().LiveObjects())
            if (g->name == name) return true;
        return false;
    }
    static int order(const char* name) { return object(name).GetComponent<engine::SpriteRenderer>()->sortingOrder; }
    static Vector3 at(const char* name) { return object(name).transform().position(); }
    static CollisionHandler* zone() { return engine::FindObjectOfType<CollisionHandler>(); }
    // Compares x and y only; z is ignored.
    static void expectAt(const char* name, Vector3 p) {
        Vector3 a = at(name);
        EXPECT_NEAR(a.x, p.x, 1e-3f) << name;
        EXPECT_NEAR(a.y, p.y, 1e-3f) << name;
    }
};

TEST_F(DragItemsTest, AHeldToolAndItsChildSpritesDrawHigherUntilTheGlideHomeEnds) {
    // No release in this script, so the tool is still held when the orders are read.
    Play("press /Tool1\nmove -1,1 0.2");
    // Holding adds 50 to each sprite rather than setting one value: 5, 6 and 8 become 55, 56 and
    // 58, so the children keep their places above the tool.
    EXPECT_EQ(order("Shine"), 56);
    EXPECT_EQ(order("Label"), 58);
    EXPECT_EQ(order("Tool1"), 55);
    EXPECT_TRUE(object("Indicator").activeSelf());
    expectAt("Tool1", {-1, 1, 0});
    Play("release");
    Seconds(0.3f);
    EXPECT_EQ(order("Tool1"), 55) << "still gliding";
    EXPECT_TRUE(object("Indicator").activeSelf());
    Seconds(0.3f);
    expectAt("Tool1", {-4, 2, 0});
    EXPECT_EQ(order("Tool1"), 5);
    EXPECT_EQ(order("Shine"), 6);
    EXPECT_EQ(order("Label"), 8);
    EXPECT_FALSE(object("Indicator").activeSelf());
}

TEST_F(DragItemsTest, TheHomeIsWhereTheFirstAcceptedPressFoundTheTool) {
    // Laid out somewhere else after it was created (the tray moves tools in).
    object("Tool2").transform().SetPosition({-2, -2, 0});
    // The lock is on for the whole press and release, so this press must not count as the first
    // one.
    game::SettingHandler::isDrag = true;
    Play("press /Tool2\nrelease");
    game::SettingHandler::isDrag = false;
    EXPECT_FALSE(object("Tool2").GetComponent<Drag_Items>()->positionSet) << "a locked press takes no home";
    Play("press /Tool2\nmove 0,-2 0.2\nrelease");
    object("Tool2").transform().SetPosition({-2, -2, 0});
    Seconds(0.6f);
    expectAt("Tool2", {-2, -2, 0});
    // A later press somewhere else keeps the first home.
    Play("press /Tool2\nmove 0,-3 0.2\nrelease");
    // Pressed here, a tool that took its home anew would end at 1,-3 instead of -2,-2.
    object("Tool2").transform().SetPosition({1, -3, 0});
    Play("press /Tool2\nrelease");
    Seconds(0.6f);
    expectAt("Tool2", {-2, -2, 0});
}

TEST_F(DragItemsTest, AToolTheBagCannotTakeGlidesHome) {
    struct Case {
        const char* what;
        const char* tool;
        Vector3 home;
        bool bagClosed;
    };
    // Both cases run in one scene, so completedTask has to stay 0 across the two, and each pass
    // sets the bag collider itself.
    for (const Case& c : {Case{"another kind", "Bud", {-1, -3.5f, 0}, false},
                          Case{"bag collider off", "Tool2", {-4, -2, 0}, true}}) {
        SCOPED_TRACE(c.what);
        zone()->GetComponent<engine::BoxCollider2D>()->SetEnabled(!c.bagClosed);
        Play(std::string("drag /") + c.tool + " to /Bag 0.3");
        Seconds(0.6f);
        expectAt(c.tool, c.home);
        EXPECT_TRUE(object(c.tool).GetComponent<Drag_Items>());
        EXPECT_EQ(zone()->completedTask, 0);
    }
    // The bud's animation stopped while held and plays again at home.
    EXPECT_TRUE(object("Bud").GetComponent<engine::SimpleAnimation>()->isPlaying());
}

TEST_F(DragItemsTest, AReleaseUnderTheInputLockLeavesTheToolWhereItWasLetGo) {
    Play("press /Tool2\nmove 0,-2 0.2");
    // The lock comes on in mid-drag: the move to 1,-2 is ignored, and the release neither starts
    // the glide nor lowers the order from 55.
    game::SettingHandler::isDrag = true;
    Play("move 1,-2 0.2\nrelease");
    Seconds(1);
    expectAt("Tool2", {0, -2, 0});
    EXPECT_EQ(order("Tool2"), 55);
}

TEST_F(DragItemsTest, TheBagTakesAToolJumpsItInAndDestroysItLater) {
    Play("drag /Tool1 to /Bag 0.3");
    EXPECT_TRUE(engine::Log::Contains("My Name : Bag  drag script Tool1"));
    // This reference is good only until the delayed destroy; after that the test asks has() by
    // name.
    engine::GameObject& tool = object("Tool1");
    EXPECT_FALSE(tool.GetComponent<Drag_Items>());
    EXPECT_FALSE(tool.GetComponent<engine::BoxCollider2D>());
    EXPECT_EQ(tool.transform().parent(), &object("Bag").transform());
    EXPECT_EQ(order("Tool1"), 9);
    EXPECT_FALSE(object("Indicator").activeSelf());
    EXPECT_TRUE(playing("Placement"));
    // The count rises at the drop, while the tool still exists, not when it is destroyed.
    EXPECT_EQ(zone()->completedTask, 1);
    Seconds(0.5f);
    expectAt("Tool1", {4, 0, 0});
    EXPECT_NEAR(tool.transform().localScale().x, 0.8f, 1e-3f);
    // 0.5 + 0.4 = 0.9 s after the drop, just past the 0.8 s destroy delay.
    Seconds(0.4f);
    EXPECT_FALSE(has("Tool1"));
    EXPECT_TRUE(playing("Bag Place"));
    EXPECT_TRUE(zone()->GetComponent<engine::BoxCollider2D>()->enabled()) << "one of two";
}

TEST_F(DragItemsTest, LastToolsWithinTheDestroyDelayRunTheEndSequenceOnce) {
    game::GameManager::coinAmount = 250;
    int balance = game::CoinCollectionSystem::instance->currentCoin;
    // The second drag takes 0.2 s, so both drops are counted before the first tool's 0.8 s is up.
    // The count already reads 2 when either tool is destroyed, and so cannot by itself tell which
    // one is last.
    Play("drag /Tool1 to /Bag 0.2\ndrag /Tool2 to /Bag 0.2");
    EXPECT_EQ(zone()->completedTask, 2);
    Seconds(0.9f);
    EXPECT_FALSE(has("Tool1"));
    EXPECT_FALSE(has("Tool2"));
    EXPECT_TRUE(object("Confetti").activeSelf());
    EXPECT_FALSE(zone()->GetComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_TRUE(zone()->IsInvoking("DelayBag"));
    Seconds(2.05f);
    EXPECT_FALSE(zone()->IsInvoking("DelayBag")) << "the bag closes once, not once per late tool";
    Seconds(1 + 0.2f);
    EXPECT_FALSE(object("Openbox").activeSelf());
    EXPECT_TRUE(object("Box").activeSelf());
    expectAt("Box", {-15.29f, -0.88f, 0});
    EXPECT_EQ(game::GameManager::coinAmount, 0);
    Seconds(5);
    EXPECT_TRUE(object("Next").activeSelf());
    EXPECT_FALSE(object("SetBtn").activeSelf());
    EXPECT_FALSE(object("VideoBtn").activeSelf());
    EXPECT_FALSE(zone()->IsInvoking("NextBtn"));
    // Leaves time for a wrong second award to show up. Since coinAmount is 0 by now, such an award
    // would not change the balance; only the text, no longer "+ 250", would give it away.
    Seconds(10);
    EXPECT_EQ(game::CoinCollectionSystem::instance->currentCoin, balance + 250);
    EXPECT_EQ(game::CoinCollectionSystem::instance->amountAddOrSubractText->GetComponent<engine::Text>()->text, "+ 250")
        << "no second award of the cleared amount";
}

TEST_F(DragItemsTest, APlainDragAlwaysSnapsBackBeforeItsListenersHear) {
    auto drag = object("Sticker").GetComponent<game::Drag>();
    Vector3 seen{};
    int downs = 0;
    // Records the position at the moment the listener runs. Home has x 0, so it is the y of 3.5
    // that proves the snap came first.
    drag->ActionUpEvent.Subscribe([&] { seen = at("Sticker"); });
    auto id = drag->ActionDownEvent.Subscribe([&] { ++downs; });
    Play("press /Sticker\nmove 3,1 0.2");
    // A plain Drag sets the order to 50 outright; adding 50 to the sticker's 3 would give 53.
    EXPECT_EQ(order("Sticker"), 50);
    expectAt("Sticker", {3, 1, 0});
    Play("release");
    // No time passes after the release, so this is a jump home and not a glide.
    expectAt("Sticker", {0, 3.5f, 0});
    EXPECT_NEAR(seen.x, 0, 1e-3f);
    EXPECT_NEAR(seen.y, 3.5f, 1e-3f);
    EXPECT_EQ(order("Sticker"), 3);
    drag->ActionDownEvent.Unsubscribe(id);
    // With the listener removed, this second press must leave downs at 1.
    Play("press /Sticker\nrelease");
    EXPECT_EQ(downs, 1);
}

}  // namespace
