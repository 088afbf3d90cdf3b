// The dental check-up on its real scene file, for every patient: the opening,
// the paste, the two kinds of pull, the tray's new tooth, releasing a tool,
// the scanner and the tooth puzzle, the germs inside the mouth, the syringe
// and the closing mouth with the hand-off to patient selection.
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/frame/AudioManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/SelectionManager.h"
#include "game/treatments/Drag_Teeth.h"
#include "game/treatments/PandaManager.h"
#include "tests/game/treatments/TreatmentTest.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using game::PandaManager;
using game::SettingHandler;

// Ties together the build table, the scene file and the Open call; all three must use the same
// index.
constexpr int kPanda = 10;

// Drives the scene partly with the pointer and partly by calling the manager's step methods
// directly. That lets a test jump to a late step without playing the ones before it, but the test
// must then set the state those would have left.
class PandaTest : public treattest::TreatmentTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        rt->SetBuildTable(treattest::PatientTable(kPanda, "PandaTreatment"));
        files[kPanda] = "scenes/PandaTreatment.json";
        engine::PlayerPrefs::SetInt("StarterCoinGiven", 1);
        engine::PlayerPrefs::SetInt("CurrentCoinAmount", 100);
    }
    // The patient is chosen before the scene opens, because the manager shows it from the first
    // frame. The range is 0 to 4, in the order Lion, Monkey, Elephant, Hippo, Dog.
    PandaManager& Start(int patient = 0) {
        game::SelectionManager::selectedAnimal = patient;
        Open(kPanda);
        Frames(1);
        return *engine::FindObjectOfType<PandaManager>();
    }
    // The head has grown, the mouth is open and the grid is in.
    PandaManager& Opened(int patient = 0) {
        PandaManager& m = Start(patient);
        Seconds(3.0f + 1.2f);
        return m;
    }
    static void setAnimator(const Ref<GameObject>& go, bool on) { go->GetComponent<engine::Animator>()->SetEnabled(on); }
    // Picks the tool up at its centre and moves the pointer so that its tip
    // lies on target (the grab offset is kept).
    void HoldTipOn(const Ref<GameObject>& tool, const Ref<GameObject>& tip, Vector3 target, int frames = 1) {
        // The pointer moves by the same distance the tip has to travel. Grabbed at (5, 0) with the
        // tip at (4, 1) and a target of (0, 0), d is (-4, -1), so the pointer goes to (1, -1) and
        // the tip lands on (0, 0). The tip is read after the press, once the tool is held.
        Vector3 from = tool->GetComponent<engine::Collider2D>()->bounds().center;
        Press(from);
        Vector3 d = target - at(tip);
        MoveTo({from.x + d.x, from.y + d.y, 0}, frames);
    }
    // The plier on screen with only `name` left to pull.
    Ref<GameObject> PlierOn(PandaManager& m, const std::string& name) {
        // The name must be one of damagedTeeths; otherwise the list would be left holding a null.
        m.Plier();
        Seconds(1.2f);
        Ref<GameObject> tooth;
        for (auto& t : m.damagedTeeths)
            if (t->name == name) tooth = t;
        // With one entry left, the plier can only choose this tooth. It also makes this pull the
        // last one, so its end brings on the next step.
        m.damagedTeeths = {tooth};
        return tooth;
    }
    // Inside the mouth with four germs tapped: the syringe has come.
    PandaManager& SyringeIn() {
        // Uses patient 3, the Hippo, whose name the closing report must carry. The fourth germ is
        // the one that calls the syringe.
        PandaManager& m = Opened(3);
        m.MouthInteriorPressed();
        for (int i = 0; i < 4; ++i) m.MouthInteriorGerms(i);
        Seconds(1.2f);
        return m;
    }
    // Wraps the address of the child's object in a Ref. The index must exist, and it shifts
    // whenever a sibling is moved out of the parent.
    static Ref<GameObject> child(const Ref<GameObject>& go, int i) { return &go->transform().GetChild(i).gameObject(); }
};

TEST_F(PandaTest, ShowsThePickedPatientAndNamesItInEveryReport) {
    const char* names[] = {"Lion", "Monkey", "Elephant", "Hippo", "Dog"};
    for (int patient = 0; patient < 5; ++patient) {
        SCOPED_TRACE(names[patient]);
        PandaManager& m = Start(patient);
        // Exactly one animal may be active, so the four others are checked to be hidden too.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(m.Animals[i]->activeSelf(), i == patient);
        EXPECT_EQ(m.patientName(), names[patient]);
        EXPECT_TRUE(reported("GamePlayStartWithLevel", std::string("Game Play Started ") + names[patient]));
        Seconds(3.0f + 1.2f);
        Ref<GameObject> head = m.head();
        EXPECT_NEAR(head->transform().localScale().x, 1.0f, 1e-3f);
        EXPECT_TRUE(m.openMouth->activeSelf());
        EXPECT_TRUE(m.openMouth->transform().parent() == &head->transform());
        // This order matters to later code that finds parts of the head by child index, such as
        // the closed mouth at 3.
        EXPECT_EQ(head->transform().GetChild(0).gameObject().name, "Eyes");  // the body moved out
        EXPECT_TRUE(near(at(m.grid), {-7.62f, 0, 0}));
        EXPECT_TRUE(colliderOn(m.gridBrush));
        EXPECT_FALSE(colliderOn(m.plierGrid));
        // The scanner normally sets this index. It is set by hand because the puzzle scene is
        // opened here without scanning.
        m.randomCracks = 0;
        m.TeethPuzzleScene();
        m.MouthInteriorPressed();
        // The two spaces after "Puzzle" are part of the reported text and must match exactly.
        EXPECT_TRUE(reported("GamePlayStartWithLevel", std::string("Puzzle  Started ") + names[patient]));
        EXPECT_TRUE(reported("GamePlayStartWithLevel", std::string("Mouth Interior Started ") + names[patient]));
    }
}

TEST_F(PandaTest, ThePastePlaysTaskCompleteAtTheBrushAndAsItLeaves) {
    PandaManager& m = Opened();
    m.Brush();
    Seconds(2.2f);
    EXPECT_TRUE(near(at(m.paste), {-6.62f, -1.94f, 0}));
    HoldTipOn(m.paste, m.pasteColl, at(m.brushColl));
    EXPECT_FALSE(m.DragObject);
    EXPECT_TRUE(playing("Task Complete"));
    // Silenced so that the next time it is heard can only be a second play, at the end of the
    // squeeze.
    game::AudioManager::instance->Stop("Task Complete");
    Release(at(m.paste));
    // Silent at 3.9 s and playing by 4.2 s: the two checks pin the second sound to that short
    // window. The brush's collider must stay off until then, so it cannot be taken early.
    Seconds(3.9f);
    EXPECT_FALSE(playing("Task Complete"));
    EXPECT_FALSE(colliderOn(m.brush));
    Seconds(0.3f);  // the 3 s squeeze has ended
    EXPECT_TRUE(playing("Task Complete"));
    EXPECT_TRUE(colliderOn(m.brush));
    EXPECT_TRUE(colliderOn(m.mouthColl));
}

TEST_F(PandaTest, ReleasingAnyToolWakesTheToolAnimatorsAndResetsThePin) {
    PandaManager& m = Opened();
    m.Brush();
    Seconds(2.2f);
    // Only the paste is picked up below, yet all five animators are switched off first, to show
    // that one release wakes every tool in this list.
    std::vector<Ref<GameObject>> tools{m.paste, m.plier, m.pin, m.scanner, m.injection};
    for (auto& tool : tools) setAnimator(tool, false);
    // Any value other than 12 would do; without it the reset on release could not be seen.
    m.pin->GetComponent<engine::SpriteRenderer>()->sortingOrder = 15;

    Press(at(m.paste));
    ASSERT_TRUE(m.DragObject == m.paste);
    Release(at(m.paste));
    for (auto& tool : tools) EXPECT_TRUE(animatorOn(tool)) << tool->name;
    EXPECT_FALSE(animatorOn(m.brush));  // only a released brush wakes its own
    EXPECT_EQ(m.pin->GetComponent<engine::SpriteRenderer>()->sortingOrder, 12);
    EXPECT_FALSE(m.DragObject);
}

TEST_F(PandaTest, AStraightPullLocksInputOnlyOnceThePlierHasArrived) {
    PandaManager& m = Opened();
    Ref<GameObject> tooth = PlierOn(m, "damage teeth 2");
    HoldTipOn(m.plier, m.plierColl, at(tooth));
    Frames(3);
    ASSERT_FALSE(m.DragObject);
    EXPECT_FALSE(SettingHandler::isDrag);
    Release(at(m.plier));
    // A press during the move is still seen, but the plier on its way to the
    // tooth can't be taken again: no second pull, and its home stays.
    Vector3 home = m.my_pos;
    Press(at(m.plier));
    EXPECT_FALSE(m.DragObject);
    EXPECT_TRUE(near(m.my_pos, home));
    Release(at(m.plier));
    Seconds(1.0f);
    EXPECT_TRUE(SettingHandler::isDrag);
    EXPECT_TRUE(near(at(m.plier), {-1.257f, -2.376f, 0}));

    Seconds(8.0f);
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_FALSE(tooth->activeSelf());
    EXPECT_EQ(m.damagedTeeths.Count(), 0);
    EXPECT_GT(at(m.plier).x, 10.0f) << "the plier leaves from its home, not from where it was grabbed";
    // Home again, still tilted.
    // (the head was still rocking back when the plier reached -7°)
    EXPECT_NEAR(m.plier->transform().eulerZ(), -7.0f, 0.5f);
}

TEST_F(PandaTest, ATurnedOverPullLocksInputFromTheStartAndTurnsThePlierBack) {
    PandaManager& m = Opened();
    Ref<GameObject> tooth = PlierOn(m, "damage teeth 1");
    Vector3 home = at(m.plier);
    engine::Transform& top = m.plier->transform().GetChild(0);
    engine::Transform& bottom = m.plier->transform().GetChild(1);
    // The jaw angles at rest are kept, since the pull changes them and must put them back at the
    // end.
    const float open[2] = {top.localEulerZ(), bottom.localEulerZ()};
    HoldTipOn(m.plier, m.plierColl, at(tooth), 3);
    // Unlike the straight pull, the lock is already on while the plier is still travelling, so it
    // cannot be grabbed while it turns.
    EXPECT_TRUE(SettingHandler::isDrag);
    Release(at(m.plier));
    Seconds(1.0f);
    EXPECT_TRUE(near(at(m.plier), {1.601f, -1.8f, 0}));
    // Brings the angle into 0 to 360 before comparing, so that -180 and 180 both count as turned
    // over: -180 + 360 is 180, and 180 + 360 leaves 180 after the modulo.
    EXPECT_NEAR(std::fmod(m.plier->transform().eulerZ() + 360.0f, 360.0f), 180.0f, 1e-2f);
    Seconds(1.7f);
    EXPECT_NEAR(top.localEulerZ(), -5.0f, 1e-3f) << "the jaws bite";
    EXPECT_NEAR(bottom.localEulerZ(), 10.0f, 1e-3f);

    Seconds(6.3f);
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_FALSE(tooth->activeSelf());
    EXPECT_NEAR(m.plier->transform().eulerZ(), 0.0f, 1e-2f);
    EXPECT_NEAR(top.localEulerZ(), open[0], 1e-3f) << "the plier goes with its jaws open again";
    EXPECT_NEAR(bottom.localEulerZ(), open[1], 1e-3f);
    // The last tooth is out: the plier leaves and the tray comes in.
    EXPECT_GT(at(m.plier).x, 10.0f);
    EXPECT_TRUE(near(at(m.Tray), {-6.16f, 0, 0}));
    EXPECT_TRUE(colliderOn(child(m.trayColl, 0)));
    (void)home;
}

TEST_F(PandaTest, ANewToothFromTheTraySendsTheTrayAwayAndOpensThePin) {
    PandaManager& m = Opened();
    // Puts the tray where it would stop and opens its first tooth by hand, the state the last pull
    // leaves. The frame that follows lets the scene take this in before the press.
    m.Tray->transform().SetPosition({-6.16f, 0, 0});
    Ref<GameObject> tooth = child(m.trayColl, 0);
    tooth->GetComponent<engine::Collider2D>()->SetEnabled(true);
    Frames(1);
    Press(at(tooth));
    // Each tray tooth carries its own socket in myMainObj, and the drop counts only there. A tooth
    // that has taken its place becomes the socket's child.
    Ref<GameObject> socket = tooth->GetComponent<game::Drag_Items>()->myMainObj;
    MoveTo(at(socket), 10);
    Release(at(socket));
    EXPECT_TRUE(tooth->transform().parent() == &socket->transform());
    Seconds(2.2f);
    EXPECT_TRUE(near(at(m.Tray), {-16.0f, 0, 0}));
    EXPECT_TRUE(colliderOn(m.pinGrid));
    EXPECT_TRUE(animatorOn(m.pinGrid));
    EXPECT_NEAR(m.pinGrid->GetComponent<engine::SpriteRenderer>()->color.a, 1.0f, 1e-3f);
    EXPECT_TRUE(near(at(m.grid), {-7.62f, 0, 0}));
}

// Both kinds of damaged tooth pulled leave two gaps: the tray stays until
// both are filled, and only then the pin comes.
TEST_F(PandaTest, TheTrayStaysUntilEveryPulledToothIsReplaced) {
    PandaManager& m = Opened();
    m.Plier();
    Seconds(1.2f);
    while (m.damagedTeeths.Count() > 0) {
        Ref<GameObject> tooth = m.damagedTeeths[0];
        const int before = m.damagedTeeths.Count();
        HoldTipOn(m.plier, m.plierColl, at(tooth), 200);
        Release(at(m.plier));
        Seconds(10.0f);
        ASSERT_FALSE(SettingHandler::isDrag);
        ASSERT_EQ(m.damagedTeeths.Count(), before - 1);
    }
    Seconds(2.2f);
    ASSERT_TRUE(near(at(m.Tray), {-6.16f, 0, 0}));
    ASSERT_EQ(m.trayColl->transform().childCount(), 2);
    for (int placed = 1; placed <= 2; ++placed) {
        SCOPED_TRACE("tooth " + std::to_string(placed));
        Ref<GameObject> t = child(m.trayColl, 0);
        Ref<GameObject> socket = t->GetComponent<game::Drag_Items>()->myMainObj;
        Press(at(t));
        MoveTo(at(socket), 10);
        Release(at(socket));
        ASSERT_EQ(t->transform().parent(), &socket->transform());
        Seconds(2.5f);
        if (placed == 1) {
            EXPECT_TRUE(near(at(m.Tray), {-6.16f, 0, 0})) << "a gap is still open";
            EXPECT_FALSE(colliderOn(m.pinGrid));
        }
    }
    EXPECT_TRUE(near(at(m.Tray), {-16.0f, 0, 0}));
    EXPECT_TRUE(colliderOn(m.pinGrid));
    EXPECT_TRUE(near(at(m.grid), {-7.62f, 0, 0}));
}

// The settings panel gives the input lock back as it found it, also in the
// middle of a pull or a scrape. Should the lock be lifted all the same, the
// tool at work still can't be taken up for a second one, and it goes home to
// where it was first picked up.
TEST_F(PandaTest, AToolAtWorkCantBeTakenWhenThePanelHasLiftedTheLock) {
    for (bool plier : {true, false}) {
        SCOPED_TRACE(plier ? "plier" : "pin");
        PandaManager& m = Opened();
        if (plier) m.Plier();
        else m.PinPressed();
        Seconds(1.2f);
        Ref<GameObject> tool = plier ? m.plier : m.pin;
        Ref<GameObject> tip = plier ? m.plierColl : m.pinColl;
        engine::List<Ref<GameObject>>& targets = plier ? m.damagedTeeths : m.greenDirt;
        Ref<GameObject> first;
        for (auto& t : targets)
            if (!plier || t->name == "damage teeth 1") first = t;
        Ref<GameObject> other;
        for (auto& t : targets)
            if (t != first) other = t;
        targets = {first, other};
        const Vector3 homePos = at(tool);
        HoldTipOn(tool, tip, at(first), 1);
        for (int f = 0; f < 120 && !SettingHandler::isDrag; ++f) Frames(1);
        ASSERT_TRUE(SettingHandler::isDrag);
        Release(at(tool));
        Seconds(1.2f);
        auto& panel = *engine::FindObjectOfType<game::SettingHandler>();
        panel.SettingPanel();
        Frames(1);
        panel.CrossBtn();
        Frames(1);
        EXPECT_TRUE(SettingHandler::isDrag) << "the panel gives the lock back as it found it";
        SettingHandler::isDrag = false;
        Press(at(tool));
        EXPECT_FALSE(m.DragObject) << "the tool at work is not taken again";
        MoveTo(at(other), 30);
        Release(at(other));
        Seconds(10.0f);
        EXPECT_EQ(targets.Count(), 1);
        EXPECT_TRUE(near(at(tool), homePos)) << "home is where it was first picked up";
        EXPECT_FALSE(SettingHandler::isDrag);
    }
}

TEST_F(PandaTest, TheScannerPassesOverSoundTeethAndOpensThePuzzleOfItsCrack) {
    PandaManager& m = Opened();
    m.scanner->transform().SetPosition({6.52f, -2.59f, 0});
    Frames(1);
    // Only the sound tooth and the second crack are left in the list.
    Ref<GameObject> sound = m.cracks[1];
    // Guards the indexes used here: if the scene's order changed, the test would stop instead of
    // scanning the wrong tooth.
    ASSERT_EQ(sound->name, "Sound Tooth");
    // Twenty frames on a sound tooth must change nothing: the scanner stays in hand and the
    // tooth's mark stays hidden.
    HoldTipOn(m.scanner, m.scannerColl, at(sound), 20);
    EXPECT_TRUE(m.DragObject == m.scanner);
    EXPECT_FALSE(child(sound, 0)->activeSelf());

    Ref<GameObject> crack = m.cracks[2];
    // Still the same drag, without a new press. The shift is taken from the scanner's present
    // place, and several frames are given for the crack to be found.
    Vector3 d = at(crack) - at(m.scannerColl);
    MoveTo(at(m.scanner) + Vector3{d.x, d.y, 0}, 30);
    EXPECT_FALSE(m.DragObject);
    // The index of the crack found also selects the puzzle, which is why teethPuzzle[2] opens
    // below and teethPuzzle[0] does not.
    EXPECT_EQ(m.randomCracks, 2);
    Release(at(crack));
    Seconds(0.3f);
    EXPECT_TRUE(child(crack, 0)->activeSelf());
    EXPECT_FALSE(colliderOn(m.scanner));
    Seconds(3.0f);
    EXPECT_TRUE(m.teethPuzzle[2]->activeSelf());
    EXPECT_FALSE(m.teethPuzzle[0]->activeSelf());
}

// A quick second press while the scanner glides onto the crack it found
// does not take it up again: one crack, one puzzle, and the scanner rests
// at its home.
TEST_F(PandaTest, TheScannerOnItsWayToTheCrackCantBeTakenAgain) {
    PandaManager& m = Opened();
    m.scanner->transform().SetPosition({6.52f, -2.59f, 0});
    Frames(1);
    const Vector3 home = at(m.scanner);
    Ref<GameObject> crack = m.cracks[2];
    HoldTipOn(m.scanner, m.scannerColl, at(crack), 60);
    ASSERT_FALSE(m.DragObject);
    Release(at(m.scanner));
    Press(at(m.scanner));
    EXPECT_FALSE(m.DragObject) << "the scanner on its way is not taken";
    MoveTo(at(m.cracks[0]), 60);
    Release(at(m.cracks[0]));
    Seconds(3.3f);
    int shown = 0;
    for (auto& puzzle : m.teethPuzzle) shown += puzzle->activeSelf();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(m.teethPuzzle[2]->activeSelf());
    EXPECT_TRUE(near(at(m.scanner), home));
}

TEST_F(PandaTest, SolvingTheToothPuzzleHidesItAndWakesTheMouthButton) {
    PandaManager& m = Opened();
    m.randomCracks = 0;
    m.TeethPuzzleScene();
    Frames(1);
    Ref<GameObject> puzzle = m.teethPuzzle[0];
    auto pieces = puzzle->GetComponentsInChildren<game::Drag_Teeth>();
    ASSERT_EQ(pieces.size(), 2u);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Ref<GameObject> piece = &pieces[i]->gameObject();
        Ref<GameObject> socket = pieces[i]->myMainObj;
        EXPECT_EQ(pieces[i]->itemType, game::ItemType::puzzleTeeth);
        EXPECT_NEAR(piece->transform().localScale().x, 0.4f, 1e-3f);
        Press(at(piece));
        // The piece grows over several frames, from 0.4 at rest to 0.7 when held, so it needs time
        // before its size is checked.
        Frames(15);
        EXPECT_NEAR(piece->transform().localScale().x, 0.7f, 1e-3f);  // grows while held
        MoveTo(at(socket), 10);
        Release(at(socket));
        EXPECT_TRUE(piece->transform().parent() == &socket->transform());
        // Holds for the last piece too: the puzzle is hidden only after a delay, which the wait of
        // 1.1 s below covers.
        EXPECT_EQ(puzzle->activeSelf(), true);
    }
    EXPECT_FALSE(colliderOn(m.openMouthBtn));
    Seconds(1.1f);
    EXPECT_FALSE(puzzle->activeSelf());
    EXPECT_TRUE(colliderOn(m.openMouthBtn));
    EXPECT_TRUE(m.indiMouth->activeSelf());
}

TEST_F(PandaTest, TheSyringeComesOnceAtTheFourthGermAndLaterGermsStillFade) {
    PandaManager& m = Opened();
    // With four germs or fewer the second loop would have nothing to tap, and the test would pass
    // without checking later germs.
    ASSERT_GT(m.interiorGerms.Count(), 4);
    m.MouthInteriorPressed();
    EXPECT_TRUE(m.mouthInterior->activeSelf());
    for (int i = 0; i < 3; ++i) m.MouthInteriorGerms(i);
    Seconds(1.2f);
    EXPECT_GT(at(m.injection).x, 10.0f);
    m.MouthInteriorGerms(3);
    Seconds(1.2f);
    EXPECT_TRUE(near(at(m.injection), {5.59f, -2.26f, 0}));
    // Moved by hand to a place where it never stops by itself. If a later germ called the syringe
    // in again, it would leave this spot.
    m.injection->transform().SetPosition({7, 0, 0});
    for (int i = 4; i < m.interiorGerms.Count(); ++i) m.MouthInteriorGerms(i);
    Seconds(1.6f);
    EXPECT_TRUE(near(at(m.injection), {7, 0, 0}));
    EXPECT_EQ(m.interiorgermsCount, m.interiorGerms.Count());
    for (auto& germ : m.interiorGerms) {
        EXPECT_FALSE(colliderOn(germ));
        EXPECT_NEAR(germ->GetComponent<engine::SpriteRenderer>()->color.a, 0.0f, 1e-3f);
    }
}

// The syringe is back from a sore but its plunger is still coming back: a
// child who grabs it at once can't take it yet, so the plunger never comes
// off the syringe and the next sore is treated whole.
TEST_F(PandaTest, TheSyringeWaitsForItsPlungerBeforeItCanBeTakenAgain) {
    PandaManager& m = SyringeIn();
    ASSERT_GE(m.pimples.Count(), 2);
    Ref<GameObject> plunger = child(m.injection, 1);
    const Vector3 rest = plunger->transform().localPosition();
    Ref<GameObject> first = m.pimples[0], second = m.pimples[1];
    m.pimples = {first, second};
    HoldTipOn(m.injection, m.injecColl, at(first), 30);
    ASSERT_FALSE(m.DragObject);
    Release(at(first));
    m.InjectionPressed();
    Seconds(2.0f + 1.0f + 0.3f);  // the injection, the jump back, a little of the plunger's return
    const Vector3 home = at(m.injection);
    m.pimples = {second};
    HoldTipOn(m.injection, m.injecColl, at(second), 30);
    EXPECT_FALSE(m.arrowIndi->activeSelf()) << "the syringe was taken while its plunger was out";
    Release(at(m.injection));
    Seconds(1.5f);
    EXPECT_NEAR(plunger->transform().localPosition().x, rest.x, 1e-3f) << "the plunger is back in its syringe";
    EXPECT_NEAR(plunger->transform().localPosition().y, rest.y, 1e-3f);
    EXPECT_TRUE(near(at(m.injection), home));
    EXPECT_TRUE(m.DragObject == m.injection);
    Release(at(m.injection));
    HoldTipOn(m.injection, m.injecColl, at(second), 30);
    EXPECT_TRUE(m.arrowIndi->activeSelf());
    EXPECT_TRUE(colliderOn(plunger));
}

TEST_F(PandaTest, TheSyringeStaysHeldBetweenSoresAndLetsGoAfterTheLast) {
    PandaManager& m = SyringeIn();
    const int sores = m.pimples.Count();
    ASSERT_GE(sores, 2);
    Ref<GameObject> plunger = child(m.injection, 1);
    // The sores' order is kept aside because pimples gets shorter with every round, while all[n]
    // must go on meaning the same sore.
    const auto all = m.pimples;
    for (int n = 0; n < sores; ++n) {
        Ref<GameObject> sore = all[n];
        // Held over this sore until the pick of the frame lands on it.
        HoldTipOn(m.injection, m.injecColl, at(sore), 30);
        ASSERT_FALSE(m.DragObject);
        // randomPimples is an index into the shortened list, so it has to be looked up there and
        // not in all.
        EXPECT_EQ(m.pimples[m.randomPimples], sore);
        EXPECT_TRUE(near(at(m.injection), at(sore)));
        // The syringe's own collider goes off and the plunger's comes on, so from here only the
        // injection can be given.
        EXPECT_FALSE(colliderOn(m.injection));
        EXPECT_TRUE(colliderOn(plunger));
        EXPECT_TRUE(m.arrowIndi->activeSelf());
        Release(at(sore));
        // Sitting on the sore, the syringe can't be picked up.
        Press(at(m.injection) + Vector3{1.1f, 0.9f, 0});
        EXPECT_FALSE(m.DragObject);
        Release(at(m.injection));

        m.InjectionPressed();
        EXPECT_FALSE(colliderOn(plunger));
        Seconds(1.0f);
        EXPECT_NEAR(sore->transform().localScale().x, 0.0f, 1e-3f);
        EXPECT_NEAR(m.InjecLiquid->transform().localScale().x, 1.0f, 1e-3f);
        Seconds(1.0f + 1.0f + 1.6f);
        // With three sores, for example, two are left after the first round, where n is 0, and
        // none after the last.
        EXPECT_EQ(m.pimples.Count(), sores - n - 1);
        // After the last sore the syringe is let go and not parked, so the checks below do not
        // apply to it.
        if (n + 1 == sores) break;
        EXPECT_TRUE(near(at(m.injection), {6.26f, -2.24f, 0}));
        // Still held although the pointer is up: the manager keeps DragObject set between sores.
        // The next press therefore need not hit the syringe, and the next round can start from its
        // resting place.
        EXPECT_TRUE(m.DragObject == m.injection);
        // The next press anywhere moves it with the pointer, until the release puts it home.
        Press({0, 0, 0});
        MoveTo({1, 1, 0});
        EXPECT_FALSE(near(at(m.injection), {6.26f, -2.24f, 0}));
        Release({1, 1, 0});
        EXPECT_TRUE(near(at(m.injection), {5.59f, -2.26f, 0}));  // where it was first picked up
    }
    // After the last sore the syringe no longer follows a press.
    EXPECT_FALSE(m.DragObject);
    Seconds(1.1f);
    EXPECT_FALSE(m.mouthInterior->activeSelf());
    EXPECT_FALSE(m.openMouth->activeSelf());
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Mouth Interior Completed Hippo"));
    Press({0, 0, 0});
    MoveTo({1, 1, 0});
    // The press and move that carried the syringe between sores now leave it off screen, because
    // DragObject is empty.
    EXPECT_GT(at(m.injection).x, 15.0f);
    Release({1, 1, 0});
}

TEST_F(PandaTest, TheMouthClosesAndNextLeadsBackToPatientSelection) {
    PandaManager& m = Opened(1);
    Ref<GameObject> head = m.head();
    // Index 3 holds only after the opening, when the body has been moved out of the head; Opened
    // must have run first.
    Ref<GameObject> closed = child(head, 3);
    EXPECT_FALSE(closed->activeSelf());
    m.OpenMouthClose();
    Seconds(2.1f);
    EXPECT_TRUE(closed->activeSelf());
    EXPECT_NEAR(closed->GetComponent<engine::SpriteRenderer>()->color.a, 1.0f, 1e-3f);
    EXPECT_TRUE(m.nextBtn->activeSelf());
    EXPECT_FALSE(m.setBtn->activeSelf());

    // The first press must leave no report at all. Checking this before the second press matters,
    // as both would send the same text.
    SettingHandler::isDrag = true;
    m.NextBtnPressed();
    EXPECT_FALSE(reported("GamePlayStartWithLevel", "Game Play Completed Monkey"));
    SettingHandler::isDrag = false;
    m.NextBtnPressed();
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Game Play Completed Monkey"));
    // 2 is patient selection, the final target; the scene active two frames later is 1, which is
    // passed through on the way.
    EXPECT_EQ(game::LoadingScene::sceneInd, 2);
    Frames(2);
    EXPECT_EQ(rt->activeSceneIndex(), 1);
}

}  // namespace
