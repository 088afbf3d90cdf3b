// The bag packing on its real scene file: the clinic as chosen, the ten tools
// over the two grids, the tray, the bag opening, packing into the bag's drop
// zone, and Next with its "DecorationHandle".
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/clinic/BagPackManager.h"
#include "game/clinic/CollisionHandler.h"
#include "game/clinic/Drag_Items.h"
#include "game/clinic/levelManager.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using game::BagPackManager;
using game::GameManager;

// Plays the packing level by calling the manager's button handlers directly and letting simulated
// time pass for the slides between steps. A table of member pointers gives the ten tools one
// shape, so the tests can loop over them by index. The steps build on each other: the first grid
// slides in, each tool is pressed, chosen and ticked in table order, the bag is opened, and the
// tray is then emptied with injected pointer input. The clinic choices, the variant choices, the
// coin reward and the input lock are static, so tests set or read them without a manager at hand.
constexpr int kBag = 3;
using Handler = void (BagPackManager::*)();
using Variant = void (BagPackManager::*)(int);
using Tools = engine::List<Ref<GameObject>> BagPackManager::*;

// One tool's way through the manager: press opens its variants, sub chooses one of them by index 0
// to 2, and tick confirms it. The first four fields are member pointers and need a manager to be
// applied to. The field chosen is a plain pointer because the manager keeps the choice in a static
// int, which therefore outlives any one manager.
struct Tool {
    Handler press;
    Variant sub;
    Handler tick;
    Tools variants;
    int* chosen;
};
// The row order carries meaning. Rows 0 to 4 belong to the buttons of mainGrid and rows 5 to 9 to
// those of mainGrid2, and the celebration test picks rows 4, 6 and 9 by number. Moving a row would
// pair a tool with the wrong button.
const Tool kTools[] = {
    {&BagPackManager::RegisterPressed, &BagPackManager::RegisterSubPressed, &BagPackManager::RegisterTicked, &BagPackManager::register_, &BagPackManager::registerPass},
    {&BagPackManager::BandagePressed, &BagPackManager::BandageSubPressed, &BagPackManager::BandageTicked, &BagPackManager::Bandages, &BagPackManager::bandagesPass},
    {&BagPackManager::RollPressed, &BagPackManager::RoleSubPressed, &BagPackManager::RoleTicked, &BagPackManager::Role, &BagPackManager::RolePass},
    {&BagPackManager::StethoscopePressed, &BagPackManager::StethoScopeSubPressed, &BagPackManager::StethoScopeTicked, &BagPackManager::StethoScope, &BagPackManager::StethoScopePass},
    {&BagPackManager::MaskPressed, &BagPackManager::MaskSubPressed, &BagPackManager::MaskTicked, &BagPackManager::Mask, &BagPackManager::MaskPass},
    {&BagPackManager::ThermometerPressed, &BagPackManager::ThermometerSubPressed, &BagPackManager::ThermometerTicked, &BagPackManager::Thermometer, &BagPackManager::ThermometerPass},
    {&BagPackManager::DropBottlePressed, &BagPackManager::DropBottleSubPressed, &BagPackManager::DropBottleTicked, &BagPackManager::DropBottle, &BagPackManager::DropBottlePass},
    {&BagPackManager::MachinePressed, &BagPackManager::MachineSubPressed, &BagPackManager::MachineTicked, &BagPackManager::Machine, &BagPackManager::MachinePass},
    {&BagPackManager::BOttlePressed, &BagPackManager::BOttleSubPressed, &BagPackManager::BottleTicked, &BagPackManager::Bottle, &BagPackManager::BottlePass},
    {&BagPackManager::MagnifierPressed, &BagPackManager::MagnifierSubPressed, &BagPackManager::MagnifierTicked, &BagPackManager::Magnifier, &BagPackManager::MagnifierPass},
};

class BagPackTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        files[kBag] = "scenes/BagPack.json";
        engine::PlayerPrefs::SetInt("StarterCoinGiven", 1);
        // The starting balance for the payment check: 100 here plus the reward of 250 must give
        // exactly 350 at the end.
        engine::PlayerPrefs::SetInt("CurrentCoinAmount", 100);
    }
    // The frame after opening lets the scene start before its manager is looked up. A test that
    // calls this twice must go on with the newly returned manager.
    BagPackManager& Start() {
        Open(kBag);
        Frames(1);
        return *engine::FindObjectOfType<BagPackManager>();
    }
    static Vector3 at(const Ref<GameObject>& go) { return go->transform().position(); }
    // Compares x and y only, each to within a thousandth, so a difference in depth goes unnoticed.
    static bool near(Vector3 a, Vector3 b) { return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f; }
    // The handlers are called directly in these tests, so whether a player could reach a button
    // has to be checked apart: it must be active along with its parents and have an enabled
    // collider.
    static bool tappable(const Ref<GameObject>& go) {
        auto col = go->GetComponent<engine::Collider2D>();
        return go->activeInHierarchy() && col && col->enabled();
    }
    // Tool t picked with its variant (after a change of mind) and confirmed.
    void Pick(BagPackManager& m, int t, int variant) {
        // A local copy of the row: GCC's bounds sanitizer misreads a member
        // pointer called straight out of an array element.
        const Tool tool = kTools[t];
        (m.*tool.press)();
        // The wait lets the slide started by the press finish before a variant is chosen. The wait
        // after the tick does the same for the way back.
        Seconds(2.1f);
        (m.*tool.sub)((variant + 1) % 3);
        (m.*tool.sub)(variant);
        (m.*tool.tick)();
        Seconds(2.1f);
    }
    void PickAll(BagPackManager& m) {
        Seconds(5);
        // Tools go in ascending order because the second grid comes in only after the mask, row 4.
        // The remainder spreads the choices: tools 0, 1, 2 and 3 get variants 0, 1, 2 and 0.
        for (int t = 0; t < 10; ++t) Pick(m, t, t % 3);
    }
    // Presses on the item, moves it onto the point and lets go.
    void DragTo(GameObject& item, Vector3 world) {
        auto* cam = engine::Camera::main();
        // Pointer input is given in screen coordinates while the tests think in world positions,
        // so each point goes through the main camera.
        auto screen = [&](Vector3 w) {
            Vector3 s = cam->WorldToScreenPoint(w);
            return engine::Vector2{s.x, s.y};
        };
        engine::Input::InjectPointerDown(screen(item.transform().position()));
        Frames(1);
        // Read after the press has been handled, so the path starts from where the item is once
        // held.
        const Vector3 from = item.transform().position();
        // Ten moves with a frame after each make the item travel instead of jumping. At k = 10 the
        // factor is 1, so the last move lands exactly on the target before the release there.
        for (int k = 1; k <= 10; ++k) {
            const float f = k / 10.0f;
            engine::Input::InjectPointerMove(screen({from.x + (world.x - from.x) * f, from.y + (world.y - from.y) * f, 0}));
            Frames(1);
        }
        engine::Input::InjectPointerUp(screen(world));
        Frames(1);
    }
};

TEST_F(BagPackTest, TheSceneShowsTheClinicAsChosenSetsTheRewardAndSlidesTheFirstGridInOverFiveSeconds) {
    // The choices must be in place before the scene opens, since it is shown according to them as
    // it starts. Different values for neighbouring parts would reveal a mix-up between them.
    game::levelManager::floorPass = 2;
    game::levelManager::BGPass = 1;
    game::levelManager::ChairPass = 0;
    game::levelManager::TablePass = 2;
    BagPackManager& m = Start();
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Bag Pack  Scene Started "));
    EXPECT_EQ(GameManager::coinAmount, 250);
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(m.floors[v]->activeSelf(), v == 2);
        EXPECT_EQ(m.BG[v]->activeSelf(), v == 1);
        EXPECT_EQ(m.Chair[v]->activeSelf(), v == 0);
        EXPECT_EQ(m.Table[v]->activeSelf(), v == 2);
    }
    Seconds(4.5f);
    // Checked on both sides of the five seconds: not yet there at about 4.5 s, in place at about
    // 5.1 s.
    EXPECT_FALSE(near(at(m.leftGrid), {-5.86f, 0, 0}));
    Seconds(0.6f);
    EXPECT_TRUE(near(at(m.leftGrid), {-5.86f, 0, 0}));
    EXPECT_TRUE(tappable(m.mainGrid[0]));
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(tappable(m.mainGrid[i]));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(tappable(m.mainGrid2[i]));
    // The bag's drop zone stays off until the bag is opened, so nothing can be packed early.
    EXPECT_FALSE(m.objectToDragColl->GetComponent<engine::Collider2D>()->enabled());
}

TEST_F(BagPackTest, TenToolsOverTwoGridsEachLastTappedVariantGoesToTheTrayAndTheBagComesIn) {
    BagPackManager& m = Start();
    Seconds(5);
    for (int t = 0; t < 10; ++t) {
        SCOPED_TRACE("tool " + std::to_string(t));
        const Tool tool = kTools[t];
        const bool first = t < 5;
        // The second grid counts from zero again, so tool 7 is button 2 of mainGrid2. It must be
        // tappable now, which shows that the tool before it has unlocked it.
        const Ref<GameObject>& button = first ? m.mainGrid[t] : m.mainGrid2[t - 5];
        ASSERT_TRUE(tappable(button));
        (m.*tool.press)();
        Seconds(2.1f);
        EXPECT_TRUE(near(at(first ? m.selectedObj[t] : m.selectedObj2[t - 5]), {5.71f, -1.24f, 0}));
        (m.*tool.sub)(0);
        (m.*tool.sub)(2);
        (m.*tool.sub)(1);
        EXPECT_EQ(*tool.chosen, 1);
        const Ref<GameObject> chosen = (m.*tool.variants)[1];
        // Taken before the tick, because confirming moves the variant under the tray. The new
        // parent must not shift its place in the world, and no time passes between the tick and
        // the checks.
        const Vector3 where = at(chosen);
        (m.*tool.tick)();
        EXPECT_EQ(&chosen->transform().parent()->gameObject(), &*m.objectToDrag);
        EXPECT_TRUE(near(at(chosen), where));
        EXPECT_FALSE((m.*tool.variants)[0]->activeSelf());
        EXPECT_FALSE((m.*tool.variants)[2]->activeSelf());
        Seconds(2.1f);
    }
    // The mask brought the second grid; the first grid stayed out.
    EXPECT_TRUE(near(at(m.leftGrid), {-13.94f, 0, 0}));
    EXPECT_TRUE(near(at(m.leftGrid2), {-13.94f, 0, 0}));
    EXPECT_EQ(m.objectToDrag->transform().childCount(), 10);
    EXPECT_TRUE(near(at(m.box), {-5.36f, -0.88f, 0}));
    EXPECT_TRUE(tappable(m.box));
    EXPECT_TRUE(m.indicator->activeSelf());
}

TEST_F(BagPackTest, EachConfirmationCelebratesAsItsToolDoes) {
    struct Row { int tool; bool taskComplete; bool partyAfter; };
    // The drop bottle plays only "Tick Pressed" and ends the celebration;
    // the mask and the magnifier start it.
    const Row rows[] = {{4, true, true}, {6, false, false}, {9, true, true}};
    BagPackManager& m = Start();
    Seconds(5);
    // The next tool not yet confirmed. Tools between the rows are picked the ordinary way to
    // unlock the one under test: tools 0 to 3 before row 4, then tool 5 before row 6, then 7 and 8
    // before row 9.
    int next = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE("tool " + std::to_string(r.tool));
        while (next < r.tool) Pick(m, next++, 0);
        const Tool tool = kTools[r.tool];
        (m.*tool.press)();
        Seconds(2.1f);
        (m.*tool.sub)(0);
        // Set to the opposite of what is expected, so a tick that leaves the effect untouched
        // fails the check. Silencing everything likewise keeps sounds from earlier picks out of
        // the result.
        m.par3->SetActive(!r.partyAfter);
        game::AudioManager::instance->KillAllSounds();
        (m.*tool.tick)();
        EXPECT_TRUE(playing("Tick Pressed"));
        EXPECT_EQ(playing("Task Complete"), r.taskComplete);
        EXPECT_EQ(m.par3->activeSelf(), r.partyAfter);
        Seconds(2.1f);
        ++next;
    }
}

TEST_F(BagPackTest, OpeningTheBagMakesEveryTrayToolDraggableAndTheBagAcceptsThem) {
    BagPackManager& m = Start();
    PickAll(m);
    m.BoxPressed();
    EXPECT_FALSE(m.box->activeSelf());
    EXPECT_TRUE(m.Openbox->activeSelf());
    EXPECT_FALSE(m.indicator->activeSelf());
    EXPECT_FALSE(m.par3->activeSelf());
    EXPECT_TRUE(m.objectToDragColl->GetComponent<engine::Collider2D>()->enabled());
    // All packed tools must share the very controller held by the manager's animator object.
    const auto& source = m.animator->GetComponent<engine::Animator>()->runtimeAnimatorController();
    for (engine::Transform* t : m.objectToDrag->transform().children()) {
        auto drag = t->gameObject().GetComponent<game::Drag_Items>();
        ASSERT_TRUE(drag) << t->gameObject().name;
        EXPECT_EQ(drag->itemType, game::ItemType::items);
        EXPECT_EQ(drag->itemWorking, game::ItemWorking::itemsColl);
        EXPECT_EQ(t->gameObject().GetComponent<engine::Animator>()->runtimeAnimatorController(), source);
    }
}

TEST_F(BagPackTest, PackingEveryToolPaysOnceAndNextStoresTheDecorationHandleAndLeavesForTheAmbulance) {
    BagPackManager& m = Start();
    PickAll(m);
    m.BoxPressed();
    Frames(1);
    const Vector3 bag = at(m.objectToDragColl);
    // Always takes the first child, since an accepted tool leaves the tray and the others move up.
    // The loop ends only if the bag accepts every tool; one that glided home would stay a child
    // and be dragged again.
    while (m.objectToDrag->transform().childCount() > 0) {
        DragTo(m.objectToDrag->transform().GetChild(0).gameObject(), bag);
        Seconds(0.3f);
    }
    Seconds(1);
    EXPECT_EQ(m.objectToDragColl->GetComponent<game::CollisionHandler>()->completedTask, 10);
    Seconds(3.5f);  // the bag closes and drives off, and the coins fly in
    EXPECT_EQ(GameManager::coinAmount, 0);
    Seconds(5.5f);
    EXPECT_TRUE(m.next->activeSelf());
    // The 100 from the set-up plus one reward of 250; a second payment would show as 600.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentCoinAmount"), 350);
    // Nothing but Next stores the handle.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("DecorationHandle"));
    // The first press falls under the input lock and must store nothing; the same press after the
    // lock is lifted goes through.
    game::SettingHandler::isDrag = true;
    m.NextBtnPressed();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("DecorationHandle"));
    game::SettingHandler::isDrag = false;
    m.NextBtnPressed();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("DecorationHandle"), 1);
    EXPECT_EQ(game::LoadingScene::sceneInd, 5);
    EXPECT_TRUE(reported("LevelCompleted", " Bag Pack Scene Completed "));
    Frames(1);
    EXPECT_EQ(rt->activeSceneIndex(), 1);
}

TEST_F(BagPackTest, UnderTheInputLockNoToolStepDoesAnything) {
    BagPackManager& m = Start();
    Seconds(5);
    // The whole sequence runs under the lock, so each handler must refuse by itself. The grid
    // still in place shows the press was ignored, and the empty tray shows the same for the tick.
    game::SettingHandler::isDrag = true;
    m.RegisterPressed();
    m.RegisterSubPressed(1);
    m.RegisterTicked();
    Seconds(2.1f);
    EXPECT_TRUE(near(at(m.leftGrid), {-5.86f, 0, 0}));
    EXPECT_FALSE(m.tickRegister->activeSelf());
    EXPECT_EQ(m.objectToDrag->transform().childCount(), 0);
    EXPECT_TRUE(tappable(m.mainGrid[0]));
}

TEST_F(BagPackTest, ARestartShowsTheSameClinicAndTheToolsMustBePickedAgain) {
    game::levelManager::floorPass = 1;
    BagPackManager& m = Start();
    Seconds(5);
    Pick(m, 0, 2);
    EXPECT_EQ(BagPackManager::registerPass, 2);
    // Opens the scene again and goes on with its new manager. The static choice 2 survives the
    // reload, but the picked state lives in the scene: the tray is empty and the variant hidden,
    // so the stored number alone does not count as a pick.
    BagPackManager& again = Start();
    EXPECT_TRUE(again.floors[1]->activeSelf());
    EXPECT_EQ(BagPackManager::registerPass, 2);
    EXPECT_EQ(again.objectToDrag->transform().childCount(), 0);
    EXPECT_FALSE(again.register_[2]->activeSelf());
}

}  // namespace
