// The monkey's ear on its real scene file: the opening and the zoom, tool1 in
// and out of the ear, the bud pop-up, the bud that wipes germs anywhere, the
// washer, what a release stops, the coins and the hand-off to the report check.
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/treatments/MonkeyManager.h"
#include "tests/game/treatments/TreatmentTest.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using game::GameManager;
using game::MonkeyManager;

// The same number picks the scene file in files, opens the scene and is compared with
// activeSceneIndex in the last test, so these uses have to stay in step.
constexpr int kMonkey = 11;
constexpr int kReward = 40;
// Not zero on purpose of the final check: 100 + 40 = 140 tells a reward added to the balance from
// one that overwrote it.
constexpr int kStartBalance = 100;

// The tests play through injected pointer events and direct calls on the manager, run frames, then
// read the manager's fields. The step helpers build on each other: AtTool1, FinishTool1,
// OpenBudStep, FinishBud. Each expects the state the one before it leaves, so a test that wants
// the washer has to run all four in that order.
class MonkeyTest : public treattest::TreatmentTest {
protected:
    // Some tests call this again inside a loop to start each case afresh, so the scene file, the
    // saved coins and the reward are all set here and not once per program.
    void SetUp() override {
        FrameTest::SetUp();
        rt->SetBuildTable(treattest::ClinicTable(12));
        files[kMonkey] = "scenes/MonkeyTreatment.json";
        engine::PlayerPrefs::SetInt("StarterCoinGiven", 1);
        engine::PlayerPrefs::SetInt("CurrentCoinAmount", kStartBalance);
        // Set before the scene opens, because after the opening frame coinAmount is expected to
        // equal it.
        GameManager::patientReward = kReward;
    }

    // The manager is looked up after one frame of the freshly opened scene. Loops that call SetUp
    // again fetch a new reference through here in each pass and do not keep the old one.
    MonkeyManager& Start() {
        Open(kMonkey);
        Frames(1);
        return *engine::FindObjectOfType<MonkeyManager>();
    }
    // Opening, panel and zoom over: tool1 is in place and its bar is up.
    MonkeyManager& AtTool1() {
        MonkeyManager& m = Start();
        // 1.5 s of opening, 3 s of panel and 2 s of zoom, plus 0.2 s of slack: 6.7 s in all, the
        // same total the opening test waits in three parts.
        Seconds(1.5f + 3.0f + 2.0f + 0.2f);
        return m;
    }
    // Takes the collider's middle and not the transform's position, since the two can differ and
    // touching is a matter of colliders. z is flattened to 0 to keep targets in one plane.
    static Vector3 centre(const Ref<GameObject>& go) {
        auto c = go->GetComponent<engine::Collider2D>()->worldCenter();
        return {c.x, c.y, 0};
    }
    // Stores the screen point in pointer so that a later Release lifts at the same place, then
    // runs one frame for the press to be seen.
    void Press(Vector3 w) {
        pointer = screen(w);
        engine::Input::InjectPointerDown(pointer);
        Frames(1);
    }
    // Moves the pointer once and leaves it there for all the frames. It sends no press of its own,
    // so a Press must have come first for anything to be dragged.
    void Hold(Vector3 w, int frames) {
        pointer = screen(w);
        engine::Input::InjectPointerMove(pointer);
        Frames(frames);
    }
    // Lifts at the last point pressed or held; the single frame lets the manager react before a
    // test looks at the result.
    void Release() {
        engine::Input::InjectPointerUp(pointer);
        Frames(1);
    }
    // Picks tool up and holds it for frames so that its tip's centre sits on target.
    void HoldTipOn(const Ref<GameObject>& tool, const Ref<GameObject>& tip, Vector3 target, int frames) {
        // Measured before the press, while the tool still rests. The tool follows the pointer, so
        // the pointer goes to the target less this offset: with a tip 1 unit right of the tool's
        // position, a target at x = 3 puts the pointer at x = 2.
        Vector3 offset = centre(tip) - tool->transform().position();
        Press(centre(tool));
        Hold(target - offset, frames);
    }

    static float alpha(const Ref<GameObject>& go) { return go->GetComponent<engine::SpriteRenderer>()->color.a; }
    static float fill(const Ref<GameObject>& go) { return go->GetComponent<engine::Image>()->fillAmount(); }

    // tool1's step done (its list emptied and one more held frame), tool1 gone.
    void FinishTool1(MonkeyManager& m) {
        for (auto& d : m.greenDirt) d->GetComponent<engine::SpriteRenderer>()->color.a = 0;
        m.greenDirt.clear();
        HoldTipOn(m.tool1, m.tool1Coll, centre(m.EarArea), 1);
        Release();
        Seconds(1.2f);
    }
    // The bud chosen and hung: the bud step is open.
    void OpenBudStep(MonkeyManager& m, int choice = -1) {
        m.EarPressed();
        if (choice >= 0) m.BudsSelection(choice);
        m.OkPressed();
        Seconds(2.2f);
    }
    // Emptying the list is not enough, since the step closes in a frame where the bud is held;
    // hence the one-frame hold. The wait then lets the washer arrive.
    void FinishBud(MonkeyManager& m) {
        m.budGerms.clear();
        HoldTipOn(m.bud, m.budColl, {0, 3, 0}, 1);
        Release();
        Seconds(2.2f);
    }

    engine::Vector2 pointer{};
};

// The checks fall just after each change: 1.6 s in for the panel, 4.6 s for the zoom and 6.7 s for
// the light, the bar and tool1 in its place.
TEST_F(MonkeyTest, OpensOnThePatientThenZoomsIntoTheEarAndBringsTool1) {
    MonkeyManager& m = Start();
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Monkey Scene Started"));
    EXPECT_EQ(GameManager::coinAmount, kReward) << "the patient's reward is the level's";
    EXPECT_TRUE(m.mainScene->activeSelf());
    EXPECT_FALSE(m.panel->activeSelf());
    Seconds(1.6f);
    EXPECT_TRUE(m.panel->activeSelf());
    EXPECT_FALSE(m.zoom->activeSelf());
    Seconds(3.0f);
    EXPECT_FALSE(m.panel->activeSelf());
    EXPECT_TRUE(m.zoom->activeSelf());
    EXPECT_FALSE(m.mainScene->activeSelf());
    EXPECT_FALSE(m.progressBar->activeSelf());
    Seconds(2.1f);
    EXPECT_TRUE(m.light->activeSelf());
    EXPECT_TRUE(m.progressBar->activeSelf());
    Vector3 at = m.tool1->transform().position();
    EXPECT_NEAR(at.x, 5.39f, 1e-3f);
    EXPECT_NEAR(at.y, 2.63f, 1e-3f);
    EXPECT_NEAR(m.stand->transform().position().x, -4.8f, 1e-3f);
}

TEST_F(MonkeyTest, Tool1HeldOutsideTheEarDoesNothing) {
    MonkeyManager& m = AtTool1();
    // Drops what the opening logged, so the search for vibration lines below sees just the held
    // frames.
    engine::Log::ClearLines();
    // On a dirt blob's spot, but lifted off the ear: nothing the ear could feel.
    HoldTipOn(m.tool1, m.tool1Coll, {-6, -3, 0}, 30);
    EXPECT_EQ(m.DragObject, m.tool1);
    EXPECT_FALSE(m.fire->isPlaying());
    EXPECT_FALSE(playing("tool1"));
    // The search text leaves out the first letter so that it matches whether the line begins with
    // a capital or not.
    EXPECT_FALSE(engine::Log::Contains("ibrat")) << "no vibration";
    EXPECT_EQ(engine::Device::vibrateCount(), 0);
    for (auto& d : m.greenDirt) EXPECT_FLOAT_EQ(alpha(d), 1.0f);
    EXPECT_FLOAT_EQ(fill(m.filling), 0.0f);
    EXPECT_FALSE(animatorOn(m.tool1));
}

TEST_F(MonkeyTest, Tool1InTheEarFadesTheDirtItTouchesAndFillsItsBar) {
    MonkeyManager& m = AtTool1();
    Ref<GameObject> target = m.greenDirt[0];
    HoldTipOn(m.tool1, m.tool1Coll, centre(target), 40);
    EXPECT_TRUE(m.fire->isPlaying());
    EXPECT_TRUE(playing("tool1"));
    EXPECT_TRUE(animatorOn(m.tool1));
    EXPECT_TRUE(engine::Log::Contains("vibrate"));
    EXPECT_GE(engine::Device::vibrateCount(), 1);
    // Four items: the touched one fades only in the frames it was the pick.
    EXPECT_LT(alpha(target), 1.0f);
    // Picked in all 40 frames, the blob would lose 40 * 0.005 = 0.2 and end at 0.8. Staying above
    // that shows that some frames went to other items in the list.
    EXPECT_GT(alpha(target), 1.0f - 40 * 0.005f + 1e-4f);
    EXPECT_GT(fill(m.filling), 0.0f);
    for (auto& d : m.greenDirt) EXPECT_TRUE(animatorOn(d)) << "the dirt wriggles while tool1 is held";
}

TEST_F(MonkeyTest, Tool1HeldInTheEarLogsOneLinePerVibrationNotThreePerFrame) {
    MonkeyManager& m = AtTool1();
    engine::Log::ClearLines();
    // Counted as a difference, so buzzes from before the hold do not matter.
    const int before = engine::Device::vibrateCount();
    // Three seconds at 60 frames each, matching the 3.0f that the expected count is worked out
    // from.
    HoldTipOn(m.tool1, m.tool1Coll, centre(m.EarArea), 3 * 60);
    const int buzzes = engine::Device::vibrateCount() - before;
    int lines = 0;
    for (auto& l : engine::Log::Lines()) lines += l.text.find("ibrat") != std::string::npos;
    EXPECT_EQ(lines, buzzes) << "one line per vibration";
    // The ear asks every frame; each buzz lasts a while and carries the asks that come meanwhile.
    const int expected = static_cast<int>(3.0f / game::AudioManager::kBuzzSeconds);
    // One buzz of leeway each way, as the division is cut to a whole number and the hold need not
    // begin and end on a buzz boundary.
    EXPECT_GE(buzzes, expected - 1);
    EXPECT_LE(buzzes, expected + 1);
}

TEST_F(MonkeyTest, EachToolsDebugLinesAreWrittenOncePerPressNotEveryFrame) {
    // The lines are compared whole further down, so the trailing space in "inside " counts.
    struct Case {
        const char* tool;
        std::vector<std::string> lines;
    } cases[] = {
        {"tool1", {"inside "}},
        {"bud", {"Ear Sound Play", "inside "}},
        {"Washing", {"inside "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        SetUp();
        MonkeyManager& m = AtTool1();
        Ref<GameObject> tool = m.tool1, tip = m.tool1Coll, target;
        // Keeps the first item alone, so the pick in each frame has to be the target the tip rests
        // on.
        m.greenDirt.erase(m.greenDirt.begin() + 1, m.greenDirt.end());
        target = m.greenDirt[0];
        // Not an either-or with the block below: the washer case passes through here too, because
        // the bud step must be opened before FinishBud can close it.
        if (std::string(c.tool) != "tool1") {
            FinishTool1(m);
            OpenBudStep(m);
            tool = m.bud;
            tip = m.budColl;
            m.budGerms.erase(m.budGerms.begin() + 1, m.budGerms.end());
            target = m.budGerms[0];
        }
        if (std::string(c.tool) == "Washing") {
            FinishBud(m);
            tool = m.washing;
            tip = m.washingColl;
            target = m.washingGerm;
        }
        engine::Log::ClearLines();
        for (int press = 0; press < 2; ++press) {
            // Twenty frames per press keep the target alive through both. The bud is the quickest
            // of the list tools at 0.02 a frame: 2 * 20 * 0.02 = 0.8, leaving 0.2. Much longer
            // holds would empty the list and end the step between the presses.
            HoldTipOn(tool, tip, centre(target), 20);
            Release();
        }
        for (const std::string& line : c.lines) {
            int n = 0;
            for (auto& l : engine::Log::Lines()) n += l.text == line;
            EXPECT_EQ(n, 2) << "\"" << line << "\": once for each of the two presses of 20 frames";
        }
    }
}

// step is the alpha one touching frame takes off the item, and it differs between the tools.
struct LastItem {
    const char* tool;
    float step;
};

TEST_F(MonkeyTest, TheLastItemOfAListFadesEveryFrameTheTipTouchesIt) {
    for (const LastItem c : {LastItem{"tool1", 0.005f}, LastItem{"bud", 0.02f}}) {
        SCOPED_TRACE(c.tool);
        SetUp();
        MonkeyManager& m = AtTool1();
        Ref<GameObject> tool = m.tool1, tip = m.tool1Coll;
        // A pointer, so that the shared code below trims the manager's own list, whichever of the
        // two the case uses.
        engine::List<Ref<GameObject>>* list = &m.greenDirt;
        if (std::string(c.tool) == "bud") {
            FinishTool1(m);
            OpenBudStep(m);
            tool = m.bud;
            tip = m.budColl;
            list = &m.budGerms;
        }
        list->erase(list->begin() + 1, list->end());
        Ref<GameObject> last = (*list)[0];
        HoldTipOn(tool, tip, centre(last), 10);
        // With one item left no frame is spent on another pick, so the loss is exact: 10 frames
        // leave 0.95 under tool1 and 0.8 under the bud.
        EXPECT_NEAR(alpha(last), 1.0f - 10 * c.step, 1e-4f);
        Release();
    }
}

TEST_F(MonkeyTest, Tool1StepEndsOnlyWhileHeldAfterItsListIsEmpty) {
    MonkeyManager& m = AtTool1();
    m.greenDirt.erase(m.greenDirt.begin() + 1, m.greenDirt.end());
    // Two steps of 0.005 use up 0.01, which is why the hold below lasts two frames.
    m.greenDirt[0]->GetComponent<engine::SpriteRenderer>()->color.a = 0.01f;
    // Two frames: the last blob fades out; let go before the frame that finds the list empty.
    HoldTipOn(m.tool1, m.tool1Coll, centre(m.greenDirt[0]), 2);
    EXPECT_EQ(m.greenDirt.Count(), 0);
    EXPECT_TRUE(m.tool1->activeSelf());
    Release();
    EXPECT_TRUE(m.tool1->activeSelf()) << "nothing ends while the tool is down";
    EXPECT_TRUE(m.progressBar->activeSelf());

    // Held well off the ear: once the list is empty, closing the step needs the tool in hand but
    // not the tip on anything.
    HoldTipOn(m.tool1, m.tool1Coll, {-6, -3, 0}, 1);
    EXPECT_FALSE(m.tool1->activeSelf());
    EXPECT_FALSE(colliderOn(m.tool1));
    EXPECT_FALSE(m.DragObject);
    EXPECT_FALSE(m.progressBar->activeSelf());
    EXPECT_TRUE(m.par3->activeSelf());
    EXPECT_TRUE(playing("Task Complete"));
    // The end of the step hangs on the empty list and not on a full bar, so the two must not be
    // tied together.
    EXPECT_LT(fill(m.filling), 1.0f) << "the bar only shows progress";
    Release();
    // The ear becomes tappable about a second after the step closes; checking at once would find
    // the colliders not yet swapped.
    Seconds(1.1f);
    EXPECT_TRUE(colliderOn(m.earTap));
    EXPECT_FALSE(colliderOn(m.EarArea));
    EXPECT_TRUE(m.indicator->activeSelf());
}

TEST_F(MonkeyTest, EarTapOpensTheBudPopUp) {
    MonkeyManager& m = AtTool1();
    FinishTool1(m);
    // True means that input is locked, not that something is being dragged.
    game::SettingHandler::isDrag = true;
    m.EarPressed();
    EXPECT_FALSE(m.budPopUp->activeSelf()) << "ignored under the input lock";
    game::SettingHandler::isDrag = false;
    m.EarPressed();
    EXPECT_TRUE(m.budPopUp->activeSelf());
    // The tap swaps the two colliders back: the tap target goes off and the ear area comes on
    // again for the tools that follow.
    EXPECT_TRUE(colliderOn(m.EarArea));
    EXPECT_FALSE(colliderOn(m.earTap));
    EXPECT_FALSE(m.indicator->activeSelf());
    EXPECT_FALSE(m.par3->activeSelf());
}

// taps are the heads touched in order, and used is the index of the head that should end up on the
// bud.
struct Choice {
    std::vector<int> taps;
    int used;
};

TEST_F(MonkeyTest, TheChosenBudHeadIsHungOnTheBud) {
    // No tap falls back to head 0. The pairs {1, 2} and {2, 1} show that the last tap wins, not
    // the higher index.
    const Choice cases[] = {{{}, 0}, {{2}, 2}, {{1, 2}, 2}, {{2, 1}, 1}};
    for (const Choice& c : cases) {
        SCOPED_TRACE(testing::Message() << "taps " << c.taps.size() << " used " << c.used);
        SetUp();
        MonkeyManager& m = AtTool1();
        FinishTool1(m);
        m.EarPressed();
        for (int t : c.taps) m.BudsSelection(t);
        for (int i = 0; i < m.budsTick.Count(); ++i)
            EXPECT_EQ(m.budsTick[i]->activeSelf(), !c.taps.empty() && i == c.used) << "tick " << i;
        if (!c.taps.empty()) {
            EXPECT_TRUE(animatorOn(m.okBtn));
        }
        m.OkPressed();
        EXPECT_FALSE(m.budPopUp->activeSelf());
        // The bud cannot be picked up while its head is still being hung; its collider comes back
        // on by the end of the wait.
        EXPECT_FALSE(colliderOn(m.bud));
        Seconds(2.2f);
        EXPECT_EQ(m.budPas, c.used);
        Ref<GameObject> head = m.buds[c.used];
        // Compares addresses, so it has to be this very bud that became the parent and not an
        // object that looks like it.
        EXPECT_EQ(&head->transform().parent()->gameObject(), m.bud.get());
        EXPECT_FALSE(colliderOn(head));
        EXPECT_TRUE(colliderOn(m.bud));
        EXPECT_TRUE(m.budProgressBar->activeSelf());
        // Hung at the bud's tip, where its collider is.
        Vector3 d = head->transform().position() - centre(m.budColl);
        EXPECT_LT(std::abs(d.x) + std::abs(d.y), 0.05f);
    }
}

TEST_F(MonkeyTest, TheBudWipesGermsAnywhereWithoutTheEarArea) {
    MonkeyManager& m = AtTool1();
    FinishTool1(m);
    OpenBudStep(m);
    // With this collider off, any wiping below cannot have come through the ear area.
    m.EarArea->GetComponent<engine::Collider2D>()->SetEnabled(false);
    // Germ 1 sits on the outer ear, well outside the ear area.
    Ref<GameObject> germ = m.budGerms[0];
    // An assertion that stops the test: were the germ inside the ear area, the rest would prove
    // nothing about wiping outside it.
    ASSERT_FALSE(m.EarArea->GetComponent<engine::Collider2D>()->bounds().Intersects(
        germ->GetComponent<engine::Collider2D>()->bounds()));
    m.budGerms.erase(m.budGerms.begin() + 1, m.budGerms.end());
    HoldTipOn(m.bud, m.budColl, centre(germ), 5);
    EXPECT_NEAR(alpha(germ), 1.0f - 5 * 0.02f, 1e-4f);
    EXPECT_TRUE(m.budParticle->isPlaying());
    EXPECT_TRUE(playing("budSound"));
    EXPECT_GT(fill(m.budFilling), 0.0f);
    // Off every germ: the effect stops, nothing fades.
    Hold({0, 3.5f, 0}, 3);
    EXPECT_FALSE(m.budParticle->isPlaying());
    EXPECT_NEAR(alpha(germ), 1.0f - 5 * 0.02f, 1e-4f);
}

TEST_F(MonkeyTest, AReleaseStopsEveryToolSoundTheBudsLoopToo) {
    MonkeyManager& m = AtTool1();
    FinishTool1(m);
    OpenBudStep(m);
    m.budGerms.erase(m.budGerms.begin() + 1, m.budGerms.end());
    // Noted before the pick-up, as the release is expected to bring the bud back to this spot.
    Vector3 home = m.bud->transform().position();
    HoldTipOn(m.bud, m.budColl, centre(m.budGerms[0]), 3);
    // Started by hand, since the bud step plays budSound. This shows that a release silences the
    // other tools' sounds as well as that of the tool in hand.
    game::AudioManager::instance->Play("tool1");
    game::AudioManager::instance->Play("Wash");
    ASSERT_TRUE(playing("budSound"));
    Release();
    EXPECT_FALSE(playing("tool1"));
    EXPECT_FALSE(playing("Wash"));
    EXPECT_FALSE(playing("budSound")) << "the bud's loop outlived the release";
    // Half a second more, to catch a loop that stops on the release and is then started again by a
    // later frame.
    Frames(30);
    EXPECT_FALSE(playing("budSound"));
    EXPECT_FALSE(m.DragObject);
    EXPECT_FALSE(m.budParticle->isPlaying());
    EXPECT_NEAR(m.bud->transform().position().x, home.x, 1e-4f);
    EXPECT_NEAR(m.bud->transform().position().y, home.y, 1e-4f);
    EXPECT_FALSE(animatorOn(m.bud));
    // Unlike the green dirt, whose animators go off when tool1 is let go.
    for (auto& g : m.budGerms) EXPECT_TRUE(animatorOn(g)) << "the germs keep wriggling";
}

TEST_F(MonkeyTest, TheBudsSoundRunsOnWhileItWipesInsteadOfStartingOverEachFrame) {
    MonkeyManager& m = AtTool1();
    FinishTool1(m);
    OpenBudStep(m);
    m.budGerms.erase(m.budGerms.begin() + 1, m.budGerms.end());
    HoldTipOn(m.bud, m.budColl, centre(m.budGerms[0]), 2);
    ASSERT_TRUE(playing("budSound"));
    engine::AudioSource* source = nullptr;
    for (auto& sound : game::AudioManager::instance->sounds)
        if (sound.name == "budSound") source = sound.source.get();
    ASSERT_NE(source, nullptr);
    // Taken after the sound has begun, as the mark the later position is measured against.
    const float early = source->time();
    Frames(10);  // still held on the germ
    ASSERT_TRUE(playing("budSound"));
    // Ten frames on, about 0.17 s should have played, and the check asks for more than 5/60, about
    // 0.08 s. A sound started over each frame would stay near its beginning and fail.
    EXPECT_GT(source->time(), early + 5.0f / 60) << "restarted every frame, the child hears only its first click";
}

TEST_F(MonkeyTest, AReleaseOfTool1StillsTheGreenDirt) {
    MonkeyManager& m = AtTool1();
    // Three frames are enough to set the animators, the fire and the sound going, so that the
    // release has something to stop.
    HoldTipOn(m.tool1, m.tool1Coll, centre(m.EarArea), 3);
    Release();
    for (auto& d : m.greenDirt) EXPECT_FALSE(animatorOn(d));
    EXPECT_FALSE(animatorOn(m.tool1));
    EXPECT_FALSE(m.fire->isPlaying());
    EXPECT_FALSE(playing("tool1"));
}

TEST_F(MonkeyTest, NothingIsDraggedUnderTheInputLock) {
    MonkeyManager& m = AtTool1();
    // Locked after the tool is in place, so it is the press itself that gets refused and
    // DragObject stays empty.
    game::SettingHandler::isDrag = true;
    HoldTipOn(m.tool1, m.tool1Coll, centre(m.greenDirt[0]), 20);
    EXPECT_FALSE(m.DragObject);
    for (auto& d : m.greenDirt) EXPECT_FLOAT_EQ(alpha(d), 1.0f);
}

TEST_F(MonkeyTest, WashingRinsesThePatchThenCoinsAndTheHandOffToTheReportCheck) {
    MonkeyManager& m = AtTool1();
    FinishTool1(m);
    OpenBudStep(m);
    FinishBud(m);
    EXPECT_FALSE(m.bud->activeSelf());
    EXPECT_FALSE(m.budProgressBar->activeSelf());
    EXPECT_TRUE(m.washingProgressBar->activeSelf());
    EXPECT_NEAR(m.washing->transform().position().x, 4.65f, 1e-3f);

    // Out of the ear: no spray.
    HoldTipOn(m.washing, m.washingColl, {-6, -3, 0}, 5);
    EXPECT_FALSE(m.washParticle->isPlaying());
    EXPECT_FALSE(playing("Wash"));
    // On the patch: 1 / 0.009 frames rinse it away.
    Hold(centre(m.washingGerm) - (centre(m.washingColl) - m.washing->transform().position()), 30);
    EXPECT_TRUE(m.washParticle->isPlaying());
    EXPECT_TRUE(playing("Wash"));
    EXPECT_NEAR(alpha(m.washingGerm), 1.0f - 30 * 0.009f, 1e-3f);
    // The bar gains what the patch loses: after 30 frames it stands at 0.27 while the alpha is
    // down to 0.73.
    EXPECT_NEAR(fill(m.washingFilling), 30 * 0.009f, 1e-3f);
    // With the 30 frames before, this makes 120, past the 112 or so that 1 / 0.009 calls for. The
    // washer is still held here, so the step ends by itself and clears DragObject before the
    // release.
    Frames(90);
    EXPECT_FALSE(m.washing->activeSelf());
    EXPECT_FALSE(m.DragObject);
    EXPECT_FALSE(m.washingProgressBar->activeSelf());
    EXPECT_TRUE(m.par3->activeSelf());
    EXPECT_FALSE(playing("Wash"));
    Release();

    // The reward is still waiting right after the rinse. About a second later coinAmount drops to
    // 0, which keeps the same coins from being paid twice, and the saved balance is checked after
    // the 4 s that follow.
    EXPECT_EQ(GameManager::coinAmount, kReward);
    Seconds(1.1f);
    EXPECT_EQ(GameManager::coinAmount, 0) << "coins awarded once";
    Seconds(4.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentCoinAmount", 0), kStartBalance + kReward);
    EXPECT_FALSE(m.nextBtn->activeSelf());
    // The button comes between 5.1 s and 6.3 s after the release, once the balance has been seen
    // to be updated.
    Seconds(1.2f);
    EXPECT_TRUE(m.nextBtn->activeSelf());
    EXPECT_FALSE(m.setBtn->activeSelf());

    game::SettingHandler::isDrag = true;
    m.NextButtonPressed();
    Frames(1);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), kMonkey) << "ignored under the input lock";
    game::SettingHandler::isDrag = false;
    m.NextButtonPressed();
    EXPECT_TRUE(reported("LevelCompleted", "Monkey Scene Completed"));
    // 6 is the stored destination, yet the scene active a frame later is 1: the hand-off goes by
    // way of another scene and does not open its target at once.
    EXPECT_EQ(game::LoadingScene::sceneInd, 6);
    Frames(1);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 1);
}

}  // namespace
