// The dog's paw on its real scene file: the plucker pulls five splinters (and
// can't be taken while it pulls), the tap on the paw zooms in, the cold pack
// and the applicator each go to their place with the hint showing where, and
// the coins and Next lead on to the germ game.
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/treatments/DogManager.h"
#include "tests/game/treatments/TreatmentTest.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using game::DogManager;
using game::GameManager;

// The scene's build index; the build table and the file map in SetUp must both use it.
constexpr int kDog = 15;
// From the pull's start to the plucker's return: 1.5 + 3.5 + 0.1 + 1.5 + 1.
constexpr float kPullSeconds = 7.6f;

// Plays the treatment with an injected finger. Hold presses and drags, Release lets go where Hold
// ended, and Pull and PullAll build the splinter stage out of them. Zoomed skips that stage for
// the tests of the cold pack and the applicator.
class DogTest : public treattest::TreatmentTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        rt->SetBuildTable(treattest::PatientTable(kDog, "DogTreatment"));
        files[kDog] = "scenes/DogTreatment.json";
        // Marks the starter coins as already given, so that grant can't be added to the 100 below.
        engine::PlayerPrefs::SetInt("StarterCoinGiven", 1);
        engine::PlayerPrefs::SetInt("CurrentCoinAmount", 100);
        // Has to be set before the scene opens, as the manager takes its coinAmount from here when
        // it starts.
        GameManager::patientReward = 150;
    }
    // The reference belongs to the open scene and must not be used once another scene has replaced
    // it.
    DogManager& Start() {
        Open(kDog);
        Frames(1);
        return *engine::FindObjectOfType<DogManager>();
    }
    // The collider's centre can lie away from the object's own position; pressing here makes sure
    // that the finger meets the collider.
    static Vector3 centre(const Ref<GameObject>& go) {
        auto c = go->GetComponent<engine::Collider2D>()->worldCenter();
        return {c.x, c.y, 0};
    }
    // Presses on the tool's collider and moves the finger to the point over
    // ten frames, then holds it there for `hold` frames (not let go).
    void Hold(const Ref<GameObject>& tool, Vector3 to, int hold = 1) {
        const Vector3 from = centre(tool);
        last_ = screen(from);
        engine::Input::InjectPointerDown(last_);
        Frames(1);
        // Moves by tenths of the way, one frame each, so the tool passes through the points
        // between instead of jumping. At k = 10 the factor is 1 and the finger is exactly on the
        // target.
        for (int k = 1; k <= 10; ++k) {
            const float f = k / 10.0f;
            last_ = screen({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, 0});
            engine::Input::InjectPointerMove(last_);
            Frames(1);
        }
        Frames(hold);
    }
    // Lifts the finger at the last point Hold reached, so a Hold has to come first.
    void Release() {
        engine::Input::InjectPointerUp(last_);
        Frames(1);
    }
    // The plucker's tip held on the splinter until the random draw tries it.
    void Pull(DogManager& m, int index) {
        // A copy, not a reference into the list, because the list shrinks when the splinter
        // leaves.
        const Ref<GameObject> splinter = m.splinters[index];
        Hold(m.plucker, at(splinter) - Vector3{0.1f, 0, 0}, 0);
        // The plucker's collider going off is the sign that the splinter has been caught. The
        // limit of 600 frames keeps the wait from going on for ever if the draw never succeeds.
        for (int k = 0; k < 600 && colliderOn(m.plucker); ++k) Frames(1);
        Release();
    }
    void PullAll(DogManager& m) {
        // The plucker needs about a second to slide in and can't be taken earlier.
        Seconds(1.1f);
        while (m.splinterCounter < DogManager::kSplintersToPull) {
            // Index 0 is valid as long as a splinter is left, since the others move up when one is
            // removed.
            Pull(m, 0);
            // The counter rises and the plucker can be taken again only after the full pull, so a
            // shorter wait would start the next one too early.
            Seconds(kPullSeconds + 0.1f);
        }
        // Time for the plucker to slide off the screen after the fifth splinter.
        Seconds(1.1f);
    }
    // Straight to the zoomed paw with the tray in.
    void Zoomed(DogManager& m) {
        // Calls the tap's handler directly, without pulling any splinters. About one second of
        // zoom and two for the tray make up the 3.1 below.
        m.HandPressed();
        Seconds(3.1f);
    }
    // The finger's last place in screen coordinates, shared by Hold and Release.
    engine::Vector2 last_{};
};

TEST_F(DogTest, StartsWithThePatientsRewardAndBringsThePluckerIn) {
    DogManager& m = Start();
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Dog Scene Started "));
    EXPECT_EQ(GameManager::coinAmount, 150) << "the dog hands out the chosen patient's reward";
    EXPECT_EQ(m.splinters.Count(), 5);
    Seconds(1.05f);
    EXPECT_TRUE(near(at(m.plucker), {3.99f, 0.13f, 0}));
    EXPECT_FALSE(m.zoomView->activeSelf());
    // The paw doesn't react to taps yet; its collider comes on when the splinters are out.
    EXPECT_FALSE(colliderOn(m.handCollider));
}

// The plucker sliding in can't be caught on the way: where the finger
// caught it would become its home, half off the screen.
TEST_F(DogTest, ThePluckerIsTakenOnlyOnceItHasSlidIn) {
    DogManager& m = Start();
    Seconds(0.5f);
    // These two make sure that the moment is right: already in view, but not yet at its resting
    // place.
    ASSERT_LT(at(m.plucker).x, 8.0f) << "on the screen, still on its way";
    ASSERT_FALSE(near(at(m.plucker), {3.99f, 0.13f, 0}));
    Hold(m.plucker, {5.0f, 3.5f, 0}, 2);
    EXPECT_FALSE(m.DragObject) << "caught on the way";
    Release();
    Seconds(0.6f);
    Hold(m.plucker, {5.0f, 3.5f, 0}, 2);
    EXPECT_EQ(m.DragObject, m.plucker);
    Release();
    // Back at the normal place, so the earlier grab has not changed its home.
    EXPECT_TRUE(near(at(m.plucker), {3.99f, 0.13f, 0}));
}

TEST_F(DogTest, HeldToolsSitCentredOnTheFingerAndGoBackAtOnceWhenLetGoEarly) {
    DogManager& m = Start();
    Seconds(1.1f);
    const Vector3 home = at(m.plucker);
    // A spot away from the splinters, so that holding the plucker here starts no pull.
    const Vector3 empty{5.0f, 3.5f, 0};
    Hold(m.plucker, empty, 2);
    EXPECT_EQ(m.DragObject, m.plucker);
    EXPECT_TRUE(near(at(m.plucker), empty, 0.02f)) << "no offset from the press point";
    for (auto& ring : m.circles) EXPECT_TRUE(ring->activeSelf()) << "the rings show while the plucker is held";
    EXPECT_FALSE(m.plucker->GetComponent<engine::Animator>()->enabled());
    Release();
    // Release runs a single frame, so the plucker must jump home rather than glide.
    EXPECT_TRUE(near(at(m.plucker), home));
    EXPECT_FALSE(m.DragObject);
    for (auto& ring : m.circles) EXPECT_FALSE(ring->activeSelf());
    EXPECT_TRUE(m.plucker->GetComponent<engine::Animator>()->enabled());
}

TEST_F(DogTest, ASplinterIsPulledAndLeavesWithItsSoreSpotAndRingWhileThePluckerCannotBeTaken) {
    DogManager& m = Start();
    Seconds(1.1f);
    const Vector3 home = at(m.plucker);
    // The three lists match by index: entry 2 in each belongs to the same splinter. They are kept
    // here because the entries are gone from the lists later.
    const Ref<GameObject> splinter = m.splinters[2];
    const Ref<GameObject> pimple = m.pimples[2];
    const Ref<GameObject> ring = m.circles[2];
    Pull(m, 2);
    EXPECT_FALSE(colliderOn(m.plucker));
    EXPECT_TRUE(playing("Pin"));
    // The index of the splinter being pulled, not a number of splinters; splinterCounter is the
    // one that counts finished pulls.
    EXPECT_EQ(m.splinterCount, 2);
    EXPECT_EQ(m.circles.Count(), 4) << "its ring leaves at once";
    EXPECT_FALSE(ring->activeSelf());
    // As the plucker's child the splinter travels with it, until it is released at the end.
    EXPECT_EQ(splinter->transform().parent(), &m.plucker->transform());
    EXPECT_TRUE(m.plucker->transform().GetChild(0).gameObject().activeSelf()) << "closed";
    EXPECT_FALSE(m.plucker->transform().GetChild(1).gameObject().activeSelf());

    // Half-way through the pull a press on the plucker takes nothing.
    Seconds(3.0f);
    // Hold aims at the plucker where it is now, so what makes the press fail is the collider being
    // off.
    Hold(m.plucker, {5, 3.5f, 0}, 1);
    EXPECT_FALSE(m.DragObject);
    Release();

    // The frames spent on the press above come on top, so the whole pull has passed by now.
    Seconds(kPullSeconds - 3.0f);
    EXPECT_FALSE(splinter->activeSelf());
    EXPECT_EQ(splinter->transform().parent(), nullptr);
    EXPECT_EQ(m.splinters.Count(), 4);
    EXPECT_EQ(m.pimples.Count(), 4);
    // Counts alone would also fit if the wrong entry had been removed; this shows that the
    // matching three are gone.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(m.splinters[i], splinter);
        EXPECT_NE(m.pimples[i], pimple);
        EXPECT_NE(m.circles[i], ring);
    }
    EXPECT_EQ(m.splinterCounter, 1);
    EXPECT_TRUE(near(at(m.plucker), home));
    EXPECT_TRUE(colliderOn(m.plucker)) << "back, it can be taken again";
    EXPECT_FALSE(m.plucker->transform().GetChild(0).gameObject().activeSelf());
    EXPECT_TRUE(m.plucker->transform().GetChild(1).gameObject().activeSelf()) << "open";
    // The sore spot fades out on its own time, after the plucker is back.
    Seconds(2.0f);
    EXPECT_NEAR(pimple->GetComponent<engine::SpriteRenderer>()->color.a, 0.0f, 1e-3f);

    // The rings of the four left show while the plucker is held.
    Hold(m.plucker, {5, 3.5f, 0}, 1);
    for (auto& r : m.circles) EXPECT_TRUE(r->activeSelf());
    EXPECT_FALSE(ring->activeSelf());
    Release();
}

TEST_F(DogTest, FiveSplintersOutSendThePluckerAwayAndWakeThePaw) {
    DogManager& m = Start();
    PullAll(m);
    EXPECT_EQ(m.splinterCounter, 5);
    EXPECT_EQ(m.splinters.Count(), 0);
    EXPECT_EQ(m.circles.Count(), 0);
    EXPECT_TRUE(near(at(m.plucker), {18.5f, 0.6f, 0}));
    // Between pulls the collider comes back on; after the last one it must stay off.
    EXPECT_FALSE(colliderOn(m.plucker)) << "the plucker has gone and stays out of reach";
    EXPECT_TRUE(m.indicator->activeSelf());
    EXPECT_TRUE(colliderOn(m.handCollider));
}

TEST_F(DogTest, TheTapOnThePawZoomsInAndTheTrayComes) {
    DogManager& m = Start();
    // The lock is static and outlives the manager, so the test has to clear it again by hand.
    game::SettingHandler::isDrag = true;
    m.HandPressed();
    EXPECT_FALSE(m.panel->activeSelf()) << "ignored while input is locked";
    game::SettingHandler::isDrag = false;

    m.HandPressed();
    EXPECT_TRUE(playing("Task Complete"));
    EXPECT_TRUE(m.panel->activeSelf());
    EXPECT_FALSE(colliderOn(m.handCollider));
    Seconds(1.02f);
    EXPECT_FALSE(m.panel->activeSelf());
    EXPECT_FALSE(m.mainScene->activeSelf());
    EXPECT_TRUE(m.zoomView->activeSelf());
    // The tray is still at its starting place when the zoomed view appears, and then takes two
    // seconds to come in.
    EXPECT_TRUE(near(at(m.tray), {13.81f, -3.18f, 0}));
    Seconds(2.02f);
    EXPECT_TRUE(near(at(m.tray), {4.5f, -3.18f, 0}));
}

TEST_F(DogTest, TheColdPackCoolsTheSwellingAndTheHintMovesOnToTheApplicatorsTarget) {
    DogManager& m = Start();
    Zoomed(m);
    const Vector3 coldyHome = at(m.coldy);
    Hold(m.coldy, {0, -4.0f, 0}, 1);
    EXPECT_TRUE(m.gunIndi->activeSelf());
    EXPECT_TRUE(near(at(m.gunIndi), at(m.coldyColl), 0.05f)) << "the hint shows the cold pack's place first";
    Release();
    EXPECT_TRUE(near(at(m.coldy), coldyHome));
    EXPECT_FALSE(m.gunIndi->activeSelf());

    Hold(m.coldy, at(m.coldyColl), 1);
    // Reaching the place ends the drag while the finger is still down; the Release below finds
    // nothing in hand.
    EXPECT_FALSE(m.DragObject);
    EXPECT_FALSE(m.gunIndi->activeSelf());
    EXPECT_FALSE(colliderOn(m.coldy));
    Release();
    Seconds(1.02f);
    EXPECT_TRUE(m.par2->isPlaying());
    EXPECT_TRUE(near(at(m.coldy), {-0.02f, 1.7f, 0}));
    // The same hint object serves both tools, so it is moved to the applicator's place while
    // hidden.
    EXPECT_TRUE(near(at(m.gunIndi), {0.19f, -1.51f, 0}));
    EXPECT_EQ(m.coldy->transform().parent(), nullptr) << "it stays when the tray leaves";
    EXPECT_TRUE(playing("Task Complete"));
    Seconds(2.05f);
    EXPECT_TRUE(near(at(m.tray), {13.81f, -3.18f, 0}));
    EXPECT_TRUE(near(at(m.gun), {4.56f, -1.53f, 0}));
    Seconds(3.0f);
    EXPECT_NEAR(m.swellTip->GetComponent<engine::SpriteRenderer>()->color.a, 0.0f, 1e-3f);

    Hold(m.gun, {-5, 3, 0}, 1);
    EXPECT_TRUE(m.gunIndi->activeSelf());
    EXPECT_TRUE(near(at(m.gunIndi), at(m.gunColl), 0.05f)) << "then the applicator's";
    Release();
}

TEST_F(DogTest, TheApplicatorWorksTheCutThenCoinsAndNextLeadToTheGermGame) {
    DogManager& m = Start();
    Zoomed(m);
    Hold(m.coldy, at(m.coldyColl), 1);
    Release();
    // Covers the cold pack settling, the tray leaving and the applicator coming in, about three
    // seconds, with time to spare.
    Seconds(5.2f);
    const int before = engine::PlayerPrefs::GetInt("CurrentCoinAmount", 0);

    // An offset from the target's centre that still counts as reached.
    Hold(m.gun, at(m.gunColl) + Vector3{0.13f, -1.0f, 0}, 1);
    EXPECT_FALSE(m.DragObject);
    EXPECT_FALSE(colliderOn(m.gun));
    EXPECT_FALSE(m.gunIndi->activeSelf());
    Release();
    Seconds(1.05f);
    EXPECT_TRUE(near(m.gun->transform().localPosition(), {0.86f, -4.2f, 0}));
    auto anim = m.gun->GetComponent<engine::Animator>();
    EXPECT_TRUE(anim->enabled());
    EXPECT_TRUE(anim->GetCurrentState().IsName("Gun Move"));
    // Below 1 the cut is still being worked on; the scale gets to 1 when the applicator has
    // finished.
    EXPECT_LT(m.cut->transform().localScale().x, 1.0f);
    Seconds(8.0f);
    EXPECT_NEAR(m.cut->transform().localScale().x, 1.0f, 1e-3f);
    EXPECT_TRUE(m.par3->activeSelf());
    EXPECT_FALSE(anim->enabled());
    Seconds(1.05f);
    EXPECT_TRUE(near(at(m.gun), {15.36f, -4.2f, 0}));
    // The reward has been handed over and the amount is back to 0, while Next stays hidden until
    // later.
    EXPECT_EQ(GameManager::coinAmount, 0);
    EXPECT_FALSE(m.nextBtn->activeSelf());
    Seconds(5.0f);
    EXPECT_TRUE(m.nextBtn->activeSelf());
    EXPECT_FALSE(m.setBtn->activeSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentCoinAmount", 0), before + 150);

    game::SettingHandler::isDrag = true;
    m.NextBtnPressed();
    Frames(1);
    EXPECT_NE(engine::SceneManager::activeSceneIndex(), 1) << "ignored while input is locked";
    game::SettingHandler::isDrag = false;
    m.NextBtnPressed();
    EXPECT_TRUE(reported("LevelCompleted", " Dog Scene Completed "));
    Frames(1);
    // The germ game is index 12. Next opens the loading scene, index 1, and leaves the real
    // destination here for it.
    EXPECT_EQ(game::LoadingScene::sceneInd, 12);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 1);
}

}  // namespace
