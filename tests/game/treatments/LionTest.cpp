// The lion's dental visit on its real scene file: the intro, the paste and
// brush, the plier, the new tooth and its socket, the pin, the germs inside
// the mouth and the hand-off to the report check.
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/VisualOffset.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/treatments/Collision_Teeth.h"
#include "game/treatments/Drag_Teeth.h"
#include "game/treatments/LionManager.h"
#include "game/treatments/PandaManager.h"
#include "tests/game/treatments/TreatmentTest.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using game::LionManager;
using game::SettingHandler;

constexpr int kLion = 8;

class LionTest : public treattest::TreatmentTest {
protected:
    // Registers the scene file and writes the coin prefs before any test opens the scene, so each
    // visit starts from the same stored purse of 100.
    void SetUp() override {
        FrameTest::SetUp();
        files[kLion] = "scenes/LionTreatment.json";
        engine::PlayerPrefs::SetInt("StarterCoinGiven", 1);
        engine::PlayerPrefs::SetInt("CurrentCoinAmount", 100);
    }
    // One frame runs before the manager is looked up. Tests that open the scene again in a loop
    // take a new reference on each pass.
    LionManager& Start() {
        Open(kLion);
        Frames(1);
        return *engine::FindObjectOfType<LionManager>();
    }
    // Through the intro: the lion has zoomed in and the grid is in.
    LionManager& Opened() {
        LionManager& m = Start();
        // 4.5 s is the wait before the zoom; the other 2.5 s let the zoom and the grid's slide
        // finish.
        Seconds(4.5f + 2.5f);
        return m;
    }
    // Picks the tool up at its centre and moves the pointer so that its tip
    // lies on target (the grab offset is kept).
    void HoldTipOn(const Ref<GameObject>& tool, const Ref<GameObject>& tip, Vector3 target, int frames = 1) {
        Vector3 from = at(tool);
        Press(from);
        // The tip is read after the press, so d is what it still lacks. With the tool at (1, 1),
        // its tip at (2, 3) and the target at (5, 3), d is (3, 0) and the pointer goes to (4, 1).
        // The button stays down, so the caller has to release it.
        Vector3 d = target - at(tip);
        MoveTo({from.x + d.x, from.y + d.y, 0}, frames);
    }
    // Paste chosen and squeezed: the brush can be picked up.
    LionManager& Brushing() {
        LionManager& m = Opened();
        m.Brush();
        Seconds(2.2f);
        // The paste's tip on the brush's tip starts the squeeze. The 5.2 s after the release cover
        // the squeeze and the paste's way off the screen.
        HoldTipOn(m.paste, m.pasteColl, at(m.brushColl));
        Release(at(m.paste));
        Seconds(5.2f);
        return m;
    }
};

TEST_F(LionTest, StartPaysThePatientsRewardAndZoomsInAfterTheIntro) {
    game::GameManager::patientReward = 300;
    LionManager& m = Start();
    // Here the patient's reward is taken over unchanged, 300 for 300.
    EXPECT_EQ(game::GameManager::coinAmount, 300);
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Lion Scene Started "));
    EXPECT_FALSE(m.openMouth->activeSelf());
    Seconds(4.5f + 2.5f);
    EXPECT_TRUE(m.openMouth->activeSelf());
    EXPECT_TRUE(near(at(m.Lion), {0, 0.58f, 0}));
    EXPECT_NEAR(m.Lion->transform().localScale().x, 2.2f, 1e-3f);
    EXPECT_TRUE(near(at(m.grid), {-5.5f, 0, 0}));
    // The grid's colliders set the order of the treatment: at first just the brush can be tapped,
    // and the plier and the pin open as the steps before them end.
    EXPECT_TRUE(colliderOn(m.gridBrush));
    EXPECT_FALSE(colliderOn(m.plierGrid));
    EXPECT_FALSE(colliderOn(m.pinGrid));
}

// The 4.5 s before the lion zooms in: a big lion, waving, and a thought of
// brushing; both are drawn no more by the time the mouth opens, so nothing
// covers the tools.
TEST_F(LionTest, TheWaitBeforeTheZoomShowsAWavingLionAndAHintThatAreGoneWhenTheMouthOpens) {
    LionManager& m = Start();
    engine::GameObject* paw = nullptr;
    engine::GameObject* hint = nullptr;
    // The paw and the bubble are told apart by the sprite path of their renderers.
    for (auto* r : engine::FindObjectsOfType<engine::SpriteRenderer>()) {
        if (r->sprite.path == "lion/paw_wave.svg") paw = &r->gameObject();
        if (r->sprite.path == "lion/hint_bubble.svg") hint = &r->gameObject();
    }
    ASSERT_TRUE(paw && hint);
    // Reads the sprite from the VisualOffset, where a change made while the scene plays shows up,
    // and not from the renderer's own field used for the search above.
    auto drawn = [](const engine::GameObject* go) { return engine::VisualOffset::Of(*go).sprite.path; };
    EXPECT_GE(m.Lion->transform().localScale().x, 1.4f - 1e-3f);
    float elapsed = 0;
    // The times count from the start, while Seconds takes a step, so the waits are 0.5, 1.5 and
    // 2.4 s. The last look is 0.1 s before the zoom is due.
    for (float t : {0.5f, 2.0f, 4.4f}) {
        Seconds(t - elapsed);
        elapsed = t;
        EXPECT_EQ(drawn(paw), "lion/paw_wave.svg") << t << " s in";
        EXPECT_EQ(drawn(hint), "lion/hint_bubble.svg") << t << " s in";
    }
    // Goes frame by frame so that the checks below see the very frame in which the mouth opens; a
    // longer wait could miss a paw that covers the tools for a moment. The limit of 300 frames
    // keeps a mouth that never opens from hanging the test.
    for (int frame = 0; frame < 300 && !m.openMouth->activeSelf(); ++frame) Frames(1);
    ASSERT_TRUE(m.openMouth->activeSelf());
    EXPECT_EQ(drawn(paw), "lion/none.svg");
    EXPECT_EQ(drawn(hint), "lion/none.svg");
}

// A tool sliding in to its working place can't be caught on the way: its
// home would be wherever the finger caught it. Once there it can be taken.
TEST_F(LionTest, AToolOnItsWayInIsTakenOnlyWhenItIsThere) {
    // The member pointers let one loop run all three tools: button starts the slide, and tool
    // names the field that holds the object.
    struct Case {
        const char* name;
        void (LionManager::*button)();
        Ref<GameObject> LionManager::*tool;
        float start;  // when its slide begins after the tap
        Vector3 place;
    };
    const Case cases[] = {
        {"paste", &LionManager::Brush, &LionManager::paste, 1.0f, {-5.21f, -2.66f, 0}},
        {"plier", &LionManager::Plier, &LionManager::plier, 0.0f, {5.13f, -2.62f, 0}},
        {"pin", &LionManager::PinPressed, &LionManager::pin, 0.0f, {3.29f, -3.32f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LionManager& m = Opened();
        (m.*c.button)();
        const Ref<GameObject> tool = m.*c.tool;
        // Stops 0.6 s into the slide, which for the paste is 1.6 s after the tap. The further 0.6
        // s below make 1.2 s, by when the tool must have arrived.
        Seconds(c.start + 0.6f);
        ASSERT_LT(at(tool).x, 8.0f) << "on the screen, still on its way";
        // Guards the test itself: if the slide were already over, the press below would be a fair
        // grab and prove nothing.
        ASSERT_FALSE(near(at(tool), c.place));
        Press(at(tool));
        EXPECT_FALSE(m.DragObject) << "caught on the way";
        Release(at(tool));
        Seconds(0.6f);
        Press(at(tool));
        EXPECT_TRUE(m.DragObject == tool);
        // my_pos is the home the tool returns to, taken at the pick-up, so it must be the working
        // place and not a point on the way.
        EXPECT_TRUE(near(m.my_pos, c.place));
        Release(at(tool));
        EXPECT_TRUE(near(at(tool), c.place));
    }
}

TEST_F(LionTest, OnlyThePasteCanBePickedFirstAndGoesBackAtOnce) {
    LionManager& m = Opened();
    m.Brush();
    Seconds(2.2f);
    EXPECT_TRUE(near(at(m.brush), {4.65f, -2.94f, 0}));
    EXPECT_TRUE(near(at(m.paste), {-5.21f, -2.66f, 0}));
    // The grid's brush is off once tapped, so the step can't be started a second time.
    EXPECT_FALSE(colliderOn(m.gridBrush));

    // The brush is in its place too but has no paste on it yet, so a press on it must take
    // nothing.
    Press(at(m.brush));
    EXPECT_FALSE(m.DragObject);
    Release(at(m.brush));

    Vector3 home = at(m.paste);
    Press(home);
    EXPECT_TRUE(m.DragObject == m.paste);
    EXPECT_TRUE(m.indicator->activeSelf());
    MoveTo({0, 2, 0});
    EXPECT_FALSE(near(at(m.paste), home));
    Release({0, 2, 0});
    EXPECT_TRUE(near(at(m.paste), home));  // no tween
    EXPECT_FALSE(m.DragObject);
    EXPECT_FALSE(m.indicator->activeSelf());
}

TEST_F(LionTest, SqueezingThePasteOpensTheBrush) {
    LionManager& m = Brushing();
    // The squeeze hands over from one tool to the next: the paste can't be taken any more, while
    // the brush and the mouth it works in are switched on.
    EXPECT_FALSE(colliderOn(m.paste));
    EXPECT_TRUE(colliderOn(m.brush));
    EXPECT_TRUE(colliderOn(m.mouthColl));
    EXPECT_TRUE(m.bar->activeSelf());
    EXPECT_NEAR(m.pasteCream->transform().localScale().x, 1.0f, 1e-3f);
    EXPECT_LT(at(m.paste).x, -9.0f);  // off screen
}

TEST_F(LionTest, BrushOutsideTheMouthShowsItsFrontAndNoFoam) {
    LionManager& m = Brushing();
    // A point outside the mouth; the brush stays held from here to the end of the test.
    HoldTipOn(m.brush, m.brushColl, {5, 3, 0}, 3);
    EXPECT_TRUE(m.DragObject == m.brush);
    EXPECT_TRUE(m.frontBrush->activeSelf());
    EXPECT_FALSE(m.backBrush->activeSelf());
    EXPECT_FALSE(m.bubbles->isPlaying());
    EXPECT_FALSE(m.brushParticles->isPlaying());

    // Inside the mouth but away from every spot: foam, no scrubbing.
    const int spots = m.dust.Count();
    // HoldTipOn took the brush at its centre, so moving the pointer to the brush's position plus d
    // puts the tip on the middle of the mouth.
    Vector3 d = at(m.mouthColl) - at(m.brushColl);
    MoveTo(at(m.brush) + Vector3{d.x, d.y, 0}, 1);
    Vector3 p = at(m.brushColl);
    // The test makes sense only if the tip touches no spot here. Should the scene's spots be
    // moved, this stops the test with the tip's position instead of letting the checks below fail
    // for another reason.
    for (auto& spot : m.dust) ASSERT_FALSE(spot->GetComponent<engine::Collider2D>()->bounds().Intersects(
        m.brushColl->GetComponent<engine::Collider2D>()->bounds())) << p.x << "," << p.y;
    // Several frames, so that a scrub which wrongly runs in each of them would show in the alphas
    // below.
    Frames(5);
    EXPECT_TRUE(m.backBrush->activeSelf());
    EXPECT_FALSE(m.frontBrush->activeSelf());
    EXPECT_TRUE(m.bubbles->isPlaying());
    EXPECT_FALSE(m.brushParticles->isPlaying());
    EXPECT_EQ(m.dust.Count(), spots);
    for (auto& spot : m.dust) EXPECT_FLOAT_EQ(spot->GetComponent<engine::SpriteRenderer>()->color.a, 1.0f);
}

TEST_F(LionTest, APartlyFadedSpotGoesOnFromItsAlphaAndTurnsWhite) {
    LionManager& m = Brushing();
    Ref<GameObject> spot = m.dust[0];
    // The other spots are switched off as well as taken out of the list, so the brush can touch
    // just this one, and cleaning it ends the whole step.
    for (int i = 1; i < m.dust.Count(); ++i) m.dust[i]->SetActive(false);
    m.dust = {spot};
    auto sprite = spot->GetComponent<engine::SpriteRenderer>();
    // A tint and an alpha below 1 make both effects visible: the colour must turn white, and the
    // fading must go on from 0.35 instead of starting again at 1.
    sprite->color = engine::Color{0.8f, 0.5f, 0.2f, 0.35f};

    HoldTipOn(m.brush, m.brushColl, at(spot));
    Frames(1);  // first scrub
    EXPECT_FLOAT_EQ(sprite->color.r, 1.0f);
    EXPECT_FLOAT_EQ(sprite->color.g, 1.0f);
    EXPECT_NEAR(sprite->color.a, 0.15f, 1e-4f);  // two hold frames: 0.35 → 0.25 → 0.15
    EXPECT_TRUE(m.brushParticles->isPlaying());
    Frames(2);  // 0.05, then clean
    EXPECT_EQ(m.dust.Count(), 0);
    // The last spot takes the brush out of the hand although the button is still down. The brush
    // can't be picked again, and the plier in the grid is opened.
    EXPECT_FALSE(m.DragObject);
    EXPECT_FALSE(colliderOn(m.brush));
    EXPECT_TRUE(colliderOn(m.plierGrid));
    EXPECT_FALSE(m.brush->GetComponent<engine::Animator>());
    Release(at(m.brush));
    // Time for the brush to leave and the grid to come back for the next step.
    Seconds(2.2f);
    EXPECT_TRUE(near(at(m.brush), {15.37f, 0, 0}));
    EXPECT_TRUE(near(at(m.grid), {-5.5f, 0, 0}));
    EXPECT_FALSE(m.bar->activeSelf());
}

TEST_F(LionTest, ASpotAtFullAlphaIsCleanAfterTenTouches) {
    LionManager& m = Brushing();
    Ref<GameObject> spot = m.dust[0];
    Ref<GameObject> other = m.dust[1];
    m.dust = {spot, other};  // the others would end the step otherwise
    auto fill = m.filling->GetComponent<engine::Image>();
    // A fixed seed makes the random draws, and so the run, the same each time.
    engine::Random::InitState(7);
    HoldTipOn(m.brush, m.brushColl, at(spot));
    // Starts at 1 because HoldTipOn has already run one frame on the spot. The limit of 400 ends
    // the loop if the spot never comes clean.
    int frames = 1;
    while (m.dust.Count() == 2 && frames < 400) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(m.dust.Count(), 1);
    EXPECT_TRUE(m.dust[0] == other);
    // Of the ten touches nine fill the bar, 9 × 0.018 = 0.162; the touch that cleans the spot adds
    // nothing.
    EXPECT_NEAR(fill->fillAmount(), 9 * 0.018f, 1e-4f);
}

// ---- plier -------------------------------------------------------------------------

struct PullCase {
    const char* name;
    bool pulled;
};
// Runs the same pull with different names for the tooth under the plier; pulled tells whether that
// name counts.
class LionPullTest : public LionTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(LionPullTest, OnlyATeethNamedDamageTeeth1IsPulled) {
    LionManager& m = Opened();
    m.dust.clear();
    m.Plier();
    Seconds(2.2f);
    Ref<GameObject> tooth = m.damagedTeeths[0];
    // The neighbour always gets the matching name. In the pulled case it stays in the list, so one
    // pull does not end the step.
    m.damagedTeeths[1]->name = "damage teeth 1";
    tooth->name = GetParam().name;
    m.damagedTeeths = {tooth, m.damagedTeeths[1]};
    // Without its neighbour in the list, the wrongly named tooth is the sole candidate, and no
    // other tooth can start a pull in its place.
    if (!GetParam().pulled) m.damagedTeeths = {tooth};
    // Kept to show later that a tooth which isn't pulled still hangs where the scene put it.
    engine::Transform* parent = tooth->transform().parent();
    HoldTipOn(m.plier, m.plierColl, at(tooth), 120);
    if (!GetParam().pulled) {
        EXPECT_FALSE(SettingHandler::isDrag);
        EXPECT_EQ(tooth->transform().parent(), parent);
        EXPECT_TRUE(m.DragObject == m.plier);
        return;
    }
    EXPECT_TRUE(SettingHandler::isDrag);
    Release(at(m.plier));  // lost under the lock
    // Long enough for the whole pull. Afterwards the lock is off, the tooth is gone, and the plier
    // can be picked again for the next one.
    Seconds(9.0f);
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_FALSE(tooth->activeSelf());
    EXPECT_EQ(m.damagedTeeths.Count(), 1);
    EXPECT_TRUE(colliderOn(m.plier));
    EXPECT_FALSE(m.DragObject);
}

// The comparison is exact: another digit fails, and so do capital letters in the otherwise right
// name.
INSTANTIATE_TEST_SUITE_P(Names, LionPullTest,
                         ::testing::Values(PullCase{"damage teeth 1", true}, PullCase{"damage teeth 2", false},
                                           PullCase{"Damage Teeth 1", false}));

TEST_F(LionTest, EveryPullStartsWithThePliersJawsOpenAndClosesThem) {
    LionManager& m = Opened();
    m.dust.clear();
    m.Plier();
    Seconds(2.2f);
    engine::Transform& top = m.plier->transform().GetChild(0);
    engine::Transform& bottom = m.plier->transform().GetChild(1);
    // Taken once before the first pull, so the second pull is measured against the same angles and
    // a jaw that did not open fully again would show.
    const float open[2] = {top.localEulerZ(), bottom.localEulerZ()};
    ASSERT_EQ(m.damagedTeeths.Count(), 2);
    // The scene's own names might let just one of the two be pulled; this test needs both.
    for (auto& t : m.damagedTeeths) t->name = "damage teeth 1";
    const Ref<GameObject> teeth[2] = {m.damagedTeeths[0], m.damagedTeeths[1]};

    for (int pull = 0; pull < 2; ++pull) {
        SCOPED_TRACE("pull " + std::to_string(pull + 1));
        // Only the tooth under the tip can be pulled; the other keeps the step going.
        m.damagedTeeths = pull == 0 ? engine::List<Ref<GameObject>>{teeth[0], teeth[1]}
                                    : engine::List<Ref<GameObject>>{teeth[1]};
        HoldTipOn(m.plier, m.plierColl, at(teeth[pull]));
        // Stops in the first frame under the lock, before the jaws have begun to turn, so their
        // starting angles can still be read.
        for (int frame = 0; frame < 120 && !SettingHandler::isDrag; ++frame) Frames(1);
        ASSERT_TRUE(SettingHandler::isDrag) << "the pull has begun";
        EXPECT_NEAR(top.localEulerZ(), open[0], 1e-3f) << "the pull starts with the jaws open";
        EXPECT_NEAR(bottom.localEulerZ(), open[1], 1e-3f);
        Release(at(m.plier));
        Seconds(2.8f);  // the move, then each jaw's 0.8 s turn
        EXPECT_NEAR(top.localEulerZ(), -5.0f, 1e-3f) << "the jaws bite";
        EXPECT_NEAR(bottom.localEulerZ(), 10.0f, 1e-3f);
        // With the 2.8 s above this makes 9.3 s, which covers the rest of the pull and the way
        // home.
        Seconds(6.5f);
        ASSERT_FALSE(SettingHandler::isDrag);
        EXPECT_NEAR(top.localEulerZ(), open[0], 1e-3f) << "the plier is home with its jaws open";
        EXPECT_NEAR(bottom.localEulerZ(), open[1], 1e-3f);
    }
}

TEST_F(LionTest, TheLastPulledToothBringsTheTray) {
    LionManager& m = Opened();
    m.Plier();
    Seconds(2.2f);
    while (m.damagedTeeths.Count() > 0) {
        Ref<GameObject> tooth = m.damagedTeeths[0];
        m.damagedTeeths = m.damagedTeeths.Count() > 1
                              ? engine::List<Ref<GameObject>>{tooth, m.damagedTeeths[1]}
                              : engine::List<Ref<GameObject>>{tooth};
        const int before = m.damagedTeeths.Count();
        HoldTipOn(m.plier, m.plierColl, at(tooth), 200);
        ASSERT_TRUE(SettingHandler::isDrag);
        // The button stays down for the whole pull here and goes up afterwards, the opposite of
        // the release under the lock in the tests above.
        Seconds(9.0f);
        Release(at(m.plier));
        // The ASSERTs also protect the loop: a pull that fails ends the test, where an EXPECT
        // would let the loop run on with the list never getting shorter.
        ASSERT_EQ(m.damagedTeeths.Count(), before - 1);
    }
    Seconds(2.2f);
    EXPECT_TRUE(near(at(m.Tray), {-4.96f, -2.92f, 0}));
    // The mouth's collider goes off and those of all the new teeth go on, which opens the next
    // step.
    EXPECT_FALSE(colliderOn(m.mouthColl));
    for (engine::Transform* t : m.trayColl->transform().children())
        EXPECT_TRUE(t->gameObject().GetComponent<engine::Collider2D>()->enabled());
}

// The new teeth come in on the tray and can be taken once it is in: a tooth
// caught on the way would glide back to a point in the air the tray passed.
TEST_F(LionTest, TheNewTeethCanBeTakenOnceTheTrayIsIn) {
    LionManager& m = Opened();
    m.Plier();
    Seconds(2.2f);
    while (m.damagedTeeths.Count() > 0) {
        // Both waits end in the frame the lock changes. A fixed 9 s, as used elsewhere, would run
        // past the tray's slide, and the test has to catch it on its way.
        HoldTipOn(m.plier, m.plierColl, at(m.damagedTeeths[0]), 1);
        for (int f = 0; f < 200 && !SettingHandler::isDrag; ++f) Frames(1);
        ASSERT_TRUE(SettingHandler::isDrag);
        Release(at(m.plier));
        for (int f = 0; f < 900 && SettingHandler::isDrag; ++f) Frames(1);
    }
    Ref<GameObject> t(m.trayColl->transform().GetChild(0).gameObject());
    // myMainObj is the socket this tooth belongs in. A press that takes the tooth switches the
    // socket's sprite on, which serves below as the sign of a grab.
    Ref<GameObject> socket = t->GetComponent<game::Drag_Teeth>()->myMainObj;
    // The plier leaves, then the tray sets off: wait until its tooth shows.
    for (int f = 0; f < 200 && at(t).x < -8.0f; ++f) Frames(1);
    ASSERT_GT(at(t).x, -8.0f) << "on the screen";
    ASSERT_FALSE(near(at(m.Tray), {-4.96f, -2.92f, 0})) << "still on its way";
    Press(at(t));
    EXPECT_FALSE(socket->GetComponent<engine::SpriteRenderer>()->enabled()) << "caught on the way";
    Release(at(t));
    Seconds(0.6f);
    ASSERT_TRUE(near(at(m.Tray), {-4.96f, -2.92f, 0}));
    // Read once the tray stands still; the tooth dropped in the air must come back to exactly this
    // point.
    const Vector3 onTray = at(t);
    Press(onTray);
    EXPECT_TRUE(socket->GetComponent<engine::SpriteRenderer>()->enabled());
    MoveTo({3, 3, 0}, 2);
    Release({3, 3, 0});
    Seconds(0.6f);
    EXPECT_TRUE(near(at(t), onTray)) << "home on the tray";
}

// ---- new tooth ---------------------------------------------------------------------

class LionToothTest : public LionTest {
protected:
    // The tray is in; the plier step is skipped.
    LionManager& TrayIn() {
        // Does by hand what the end of the plier step does: moves the tray to its place and
        // switches the teeth's colliders on.
        LionManager& m = Opened();
        engine::DOMove(m.Tray->transform(), {-4.96f, -2.92f, 0}, 0.1f);
        for (engine::Transform* t : m.trayColl->transform().children())
            t->gameObject().GetComponent<engine::Collider2D>()->SetEnabled(true);
        Seconds(0.5f);
        return m;
    }
    static Ref<GameObject> tooth(LionManager& m, int i) { return Ref<GameObject>(m.trayColl->transform().GetChild(i).gameObject()); }
    static Ref<GameObject> socketOf(const Ref<GameObject>& t) { return t->GetComponent<game::Drag_Teeth>()->myMainObj; }
    // Both parts are needed: the sprite lets the player see the socket, the collider lets the
    // tooth touch it.
    static bool showing(const Ref<GameObject>& socket) {
        return socket->GetComponent<engine::SpriteRenderer>()->enabled() && colliderOn(socket);
    }
};

TEST_F(LionToothTest, PressingAToothShowsOnlyItsOwnSocketAndADropElsewhereSendsItHome) {
    LionManager& m = TrayIn();
    Ref<GameObject> a = tooth(m, 0), b = tooth(m, 1);
    Vector3 home = at(a);
    const int order = a->GetComponent<engine::SpriteRenderer>()->sortingOrder;
    Press(home);
    EXPECT_TRUE(showing(socketOf(a)));
    EXPECT_FALSE(showing(socketOf(b)));
    // A held tooth is drawn 50 layers higher, so that it passes in front of the others; the old
    // order has to come back on release.
    EXPECT_EQ(a->GetComponent<engine::SpriteRenderer>()->sortingOrder, order + 50);
    MoveTo({4, 2, 0});
    Release({4, 2, 0});
    EXPECT_FALSE(showing(socketOf(a)));
    EXPECT_EQ(a->GetComponent<engine::SpriteRenderer>()->sortingOrder, order);  // before the glide
    // Unlike the paste and the pin, which are home in the frame of the release, a tooth glides, so
    // just after the drop it can't be there yet.
    EXPECT_FALSE(near(at(a), home));
    Seconds(0.6f);
    EXPECT_TRUE(near(at(a), home));
}

TEST_F(LionToothTest, AToothThatDoesNotWorkOnTeethIsNeverTaken) {
    LionManager& m = TrayIn();
    Ref<GameObject> a = tooth(m, 0);
    // Just the item's kind of work is changed; its type and its socket stay the same.
    a->GetComponent<game::Drag_Teeth>()->itemWorking = game::ItemWorking::puzzleTeethColl;
    Ref<GameObject> socket = socketOf(a);
    Press(at(a));
    MoveTo(at(socket), 3);
    EXPECT_TRUE(a->GetComponent<game::Drag_Teeth>());
    // The press still shows the socket, so the refusal comes on touching it: the tooth keeps its
    // drag script and its parent.
    EXPECT_TRUE(showing(socket));
    EXPECT_NE(&a->transform().parent()->gameObject(), socket.get());
}

// No tooth was pulled in this fixture, so no gap waits for a second one and a single placed tooth
// is enough. After two pulls both have to be filled, as a later test shows.
TEST_F(LionToothTest, TheFirstPlacedToothEndsTheStep) {
    LionManager& m = TrayIn();
    Ref<GameObject> a = tooth(m, 0);
    Ref<GameObject> socket = socketOf(a);
    Press(at(a));
    MoveTo(at(socket), 2);
    // The socket takes the tooth on contact, with the button still down. Losing the drag script
    // and the collider is what keeps the move to (3, 3) below from pulling it out again.
    EXPECT_FALSE(a->GetComponent<game::Drag_Teeth>());
    EXPECT_FALSE(a->GetComponent<engine::Collider2D>());
    EXPECT_EQ(&a->transform().parent()->gameObject(), socket.get());
    // The counter is static and outlives the scene, so a count left over here would reach the next
    // visit.
    EXPECT_EQ(game::Collision_Teeth::completedTask, 0);
    EXPECT_FALSE(showing(socket));
    EXPECT_TRUE(m.endParticles->activeSelf());
    MoveTo({3, 3, 0}, 2);
    Release({3, 3, 0});
    Seconds(3.2f);
    EXPECT_TRUE(near(at(a), at(socket)));
    // In the socket the tooth takes over the socket's layer and drops the raised one it had in the
    // hand.
    EXPECT_EQ(a->GetComponent<engine::SpriteRenderer>()->sortingOrder,
              socket->GetComponent<engine::SpriteRenderer>()->sortingOrder);
    EXPECT_TRUE(near(at(m.Tray), {-16, 0, 0}));
    EXPECT_TRUE(colliderOn(m.pinGrid));
    EXPECT_NEAR(m.pinGrid->GetComponent<engine::SpriteRenderer>()->color.a, 1.0f, 1e-3f);
    EXPECT_TRUE(near(at(m.grid), {-5.5f, 0, 0}));
}

// Both damaged teeth pulled leave two gaps: the tray stays until both are
// filled, and only then the pin comes.
TEST_F(LionTest, TheTrayStaysUntilEveryPulledToothIsReplaced) {
    LionManager& m = Opened();
    m.Plier();
    Seconds(2.2f);
    while (m.damagedTeeths.Count() > 0) {
        Ref<GameObject> tooth = m.damagedTeeths[0];
        const int before = m.damagedTeeths.Count();
        HoldTipOn(m.plier, m.plierColl, at(tooth), 200);
        ASSERT_TRUE(SettingHandler::isDrag);
        Seconds(9.0f);
        Release(at(m.plier));
        ASSERT_EQ(m.damagedTeeths.Count(), before - 1);
    }
    Seconds(2.2f);
    ASSERT_EQ(m.trayColl->transform().childCount(), 2);
    for (int placed = 1; placed <= 2; ++placed) {
        SCOPED_TRACE("tooth " + std::to_string(placed));
        // Child 0 is right on both passes: a placed tooth becomes a child of its socket, so the
        // one left on the tray moves up to index 0.
        Ref<GameObject> t(m.trayColl->transform().GetChild(0).gameObject());
        Ref<GameObject> socket = t->GetComponent<game::Drag_Teeth>()->myMainObj;
        Press(at(t));
        MoveTo(at(socket), 3);
        Release(at(socket));
        ASSERT_EQ(t->transform().parent(), &socket->transform());
        // The same wait serves both passes: after the first tooth the tray must not have moved,
        // after the second it must be gone.
        Seconds(2.5f);
        if (placed == 1) {
            EXPECT_TRUE(near(at(m.Tray), {-4.96f, -2.92f, 0})) << "a gap is still open";
            EXPECT_FALSE(colliderOn(m.pinGrid));
        }
    }
    EXPECT_TRUE(near(at(m.Tray), {-16, 0, 0}));
    EXPECT_TRUE(colliderOn(m.pinGrid));
    EXPECT_TRUE(near(at(m.grid), {-5.5f, 0, 0}));
}

TEST_F(LionToothTest, ASocketWithoutALionManagerTellsThePandaOrJustPlaces) {
    // This test builds its own small scene in place of the lion's. It needs a main camera to turn
    // pointer positions into world points; with a size of 5 it shows y from -5 to 5, so both rows
    // at 3 and -3 are in view.
    GameObject& cam = Make("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<engine::Camera>().orthographicSize = 5;
    for (bool panda : {false, true}) {
        SCOPED_TRACE(panda);
        // Both passes run in the same scene, so each pair gets its own height and the second tooth
        // can't touch the first socket.
        const float y = panda ? -3.0f : 3.0f;
        if (panda) Make("Panda").AddComponent<game::PandaManager>();
        GameObject& socket = Make("Socket");
        socket.transform().SetPosition({0, y, 0});
        socket.AddComponent<engine::SpriteRenderer>();
        // The socket starts switched off; the press on the tooth has to turn it on before the
        // tooth can be placed.
        socket.AddComponent<engine::BoxCollider2D>().SetEnabled(false);
        socket.AddComponent<game::Collision_Teeth>();
        GameObject& t = Make("Tooth");
        t.transform().SetPosition({5, y, 0});
        t.AddComponent<engine::SpriteRenderer>();
        t.AddComponent<engine::BoxCollider2D>();
        auto& drag = t.AddComponent<game::Drag_Teeth>();
        drag.itemType = game::ItemType::teeth;
        drag.itemWorking = game::ItemWorking::teethCOll;
        drag.myMainObj = Ref<GameObject>(socket);
        Frames(1);
        Press({5, y, 0});
        EXPECT_TRUE(socket.GetComponent<engine::Collider2D>()->enabled());
        MoveTo({0, y, 0}, 2);
        EXPECT_EQ(t.transform().parent(), &socket.transform());
        EXPECT_FALSE(t.GetComponent<game::Drag_Teeth>());
        Release({0, y, 0});
        Seconds(1.2f);
        EXPECT_TRUE(near(t.transform().position(), {0, y, 0}));
    }
}

// ---- pin ---------------------------------------------------------------------------

class LionPinTest : public LionTest {
protected:
    // Calls PinPressed directly, so the steps before the pin need not be played.
    LionManager& PinIn() {
        LionManager& m = Opened();
        m.PinPressed();
        Seconds(2.2f);
        return m;
    }
};

TEST_F(LionPinTest, ThePinStaysHeldAfterAScrapeWhileTheButtonIsDown) {
    LionManager& m = PinIn();
    Ref<GameObject> germ = m.greenDirt[0];
    // Two germs: one to scrape, and one that keeps the step from ending, since after the last germ
    // the pin would leave.
    m.greenDirt = {germ, m.greenDirt[1]};
    Vector3 home = at(m.pin);
    HoldTipOn(m.pin, m.pinColl, at(germ), 60);
    ASSERT_TRUE(SettingHandler::isDrag);
    // During the scrape the pin belongs to the animation, so no tool counts as held although the
    // button is down.
    EXPECT_FALSE(m.DragObject);
    // greenDirt may have picked the other germ first; wait for the whole scrape
    Seconds(3.2f + 1.1f);
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_EQ(m.greenDirt.Count(), 1);
    // The pin is back in the hand without a new press, because the button was never let go.
    EXPECT_TRUE(m.DragObject == m.pin);
    MoveTo({0, 3, 0}, 2);
    EXPECT_TRUE(near(at(m.pin), Vector3{0, 3, 0} + m.offset));
    Release({0, 3, 0});
    EXPECT_TRUE(near(at(m.pin), home));
    EXPECT_FALSE(m.DragObject);
}

TEST_F(LionPinTest, AReleaseDuringTheScrapeLeavesThePinWaitingAtHome) {
    LionManager& m = PinIn();
    Ref<GameObject> germ = m.greenDirt[0];
    m.greenDirt = {germ, m.greenDirt[1]};
    Vector3 home = at(m.pin);
    HoldTipOn(m.pin, m.pinColl, at(germ), 60);
    ASSERT_TRUE(SettingHandler::isDrag);
    // Kept before the release, to show that the pin later follows with this offset and not with
    // one from the new press.
    const Vector3 grab = m.offset;
    Release({0, 0, 0});
    Seconds(3.2f + 1.1f);
    // The pin counts as held again after the scrape although no button is down, so it waits at
    // home for the next press.
    EXPECT_TRUE(m.DragObject == m.pin);
    EXPECT_TRUE(near(at(m.pin), home));
    // A press on no tool: the pin follows the pointer with its first grab offset.
    Press({-2, 3, 0});
    MoveTo({-1, 3, 0});
    EXPECT_TRUE(near(at(m.pin), Vector3{-1, 3, 0} + grab));
    Release({-1, 3, 0});
    EXPECT_TRUE(near(at(m.pin), home));
}

TEST_F(LionPinTest, TheLastGermSendsThePinAwayAndOpensTheMouthButton) {
    LionManager& m = PinIn();
    while (m.greenDirt.Count() > 0) {
        Ref<GameObject> germ = m.greenDirt[0];
        // Leaves one germ in the list, so that its scrape is the last one.
        m.greenDirt = m.greenDirt.Count() > 1 ? engine::List<Ref<GameObject>>{germ} : m.greenDirt;
        HoldTipOn(m.pin, m.pinColl, at(germ), 2);
        ASSERT_TRUE(SettingHandler::isDrag);
        Seconds(4.4f);
        Release(at(m.pin));
        // An empty list ends the loop after this one pass.
        m.greenDirt = {};
    }
    Seconds(1.2f);
    EXPECT_TRUE(colliderOn(m.openMouthBtn));
    EXPECT_TRUE(m.indiMouth->activeSelf());
    EXPECT_FALSE(colliderOn(m.pin));
}

// The settings panel gives the input lock back as it found it, also in the
// middle of a pull or a scrape. Should the lock be lifted all the same, the
// tool at work still can't be taken up again: no second pull or scrape
// starts, and the tool goes home to where it was first picked up.
TEST_F(LionTest, AToolAtWorkCantBeTakenWhenThePanelHasLiftedTheLock) {
    for (bool plier : {true, false}) {
        SCOPED_TRACE(plier ? "plier" : "pin");
        LionManager& m = Opened();
        if (plier) m.Plier();
        else m.PinPressed();
        Seconds(2.2f);
        Ref<GameObject> tool = plier ? m.plier : m.pin;
        Ref<GameObject> tip = plier ? m.plierColl : m.pinColl;
        // A reference, so shortening the list here changes the manager's own list. Two targets
        // remain: the first to work on, the second to tempt the tool afterwards.
        engine::List<Ref<GameObject>>& targets = plier ? m.damagedTeeths : m.greenDirt;
        const Ref<GameObject> first = targets[0];
        targets = {first, targets[1]};
        const Vector3 home = at(tool);
        HoldTipOn(tool, tip, at(first), 1);
        for (int f = 0; f < 120 && !SettingHandler::isDrag; ++f) Frames(1);
        ASSERT_TRUE(SettingHandler::isDrag);
        Release(at(tool));
        // The work has begun but is far from done, so the panel is opened in the middle of it.
        Seconds(1.2f);
        auto& panel = *engine::FindObjectOfType<game::SettingHandler>();
        panel.SettingPanel();
        Frames(1);
        panel.CrossBtn();
        Frames(1);
        EXPECT_TRUE(SettingHandler::isDrag) << "the panel gives the lock back as it found it";
        // Lifts the lock by hand to reach the state in which the tool's own guard is the last
        // thing that stops a second grab.
        SettingHandler::isDrag = false;
        Press(at(tool));
        EXPECT_FALSE(m.DragObject) << "the tool at work is not taken again";
        // Drags over the second target. If the press had taken the tool, a second pull or scrape
        // would start here and the count below would drop to 0.
        MoveTo(at(targets[1]), 30);
        Release(at(targets[1]));
        Seconds(9.0f);
        EXPECT_EQ(targets.Count(), 1);
        // The one target left must be the second, so it was the first piece of work that ran to
        // its end.
        EXPECT_TRUE(targets[0] != first);
        EXPECT_TRUE(near(at(tool), home)) << "home is where it was first picked up";
        EXPECT_FALSE(SettingHandler::isDrag);
    }
}

// ---- the mouth and the end --------------------------------------------------------

TEST_F(LionTest, EveryInteriorGermCallCountsAndTheEighthEndsTheStep) {
    game::GameManager::patientReward = 300;
    LionManager& m = Opened();
    m.MouthInteriorPressed();
    EXPECT_TRUE(m.mouthInterior->activeSelf());
    // The same germ seven times: the count goes up with each call and does not look at which germ
    // it was. In play a germ counts once, because its collider goes off with the first tap.
    for (int i = 0; i < 7; ++i) m.MouthInteriorGerms(0);
    EXPECT_EQ(m.interiorgermsCount, 7);
    EXPECT_FALSE(colliderOn(m.interiorGerms[0]));
    EXPECT_TRUE(m.mouthInterior->activeSelf());
    EXPECT_EQ(game::GameManager::coinAmount, 300);
    m.MouthInteriorGerms(1);
    EXPECT_FALSE(m.mouthInterior->activeSelf());
    EXPECT_FALSE(m.teeth->activeSelf());
    // The 300 are paid out together with the end of the step, before the next button appears.
    EXPECT_EQ(game::GameManager::coinAmount, 0);
    Seconds(5.1f);
    EXPECT_TRUE(m.nextBtn->activeSelf());
    EXPECT_FALSE(m.setBtn->activeSelf());
    m.NextBtnPressed();
    EXPECT_EQ(game::LoadingScene::sceneInd, 6);
    EXPECT_TRUE(reported("LevelCompleted", " Lion Scene Completed "));
}

TEST_F(LionTest, ButtonsIgnoreTapsUnderTheInputLock) {
    using Tap = void (*)(LionManager&);
    // Lambdas without a capture turn into plain function pointers, so buttons with and without an
    // argument fit in one table.
    const Tap taps[] = {
        [](LionManager& m) { m.Brush(); }, [](LionManager& m) { m.Plier(); }, [](LionManager& m) { m.PinPressed(); },
        [](LionManager& m) { m.MouthInteriorPressed(); }, [](LionManager& m) { m.MouthInteriorGerms(0); },
        [](LionManager& m) { m.NextBtnPressed(); },
    };
    LionManager& m = Opened();
    // The plier and the pin are not open yet at this point. Switching them on lets a tap that got
    // through be seen by its collider going off, as it does for the brush.
    m.plierGrid->GetComponent<engine::Collider2D>()->SetEnabled(true);
    m.pinGrid->GetComponent<engine::Collider2D>()->SetEnabled(true);
    // sceneInd is static and may still hold the 6 of an earlier test, so it is cleared before the
    // check that no tap sets it.
    game::LoadingScene::sceneInd = 0;
    SettingHandler::isDrag = true;
    for (Tap tap : taps) tap(m);
    // Time for a slide started by one of the taps to move the grid away from its place.
    Seconds(1.5f);
    EXPECT_TRUE(colliderOn(m.gridBrush));
    EXPECT_TRUE(colliderOn(m.plierGrid));
    EXPECT_TRUE(colliderOn(m.pinGrid));
    EXPECT_TRUE(near(at(m.grid), {-5.5f, 0, 0}));
    EXPECT_FALSE(m.mouthInterior->activeSelf());
    EXPECT_EQ(m.interiorgermsCount, 0);
    EXPECT_EQ(game::LoadingScene::sceneInd, 0);
    EXPECT_FALSE(reported("LevelCompleted", " Lion Scene Completed "));
}

}  // namespace
