// The hippo's foot on its real scene file: the drip on the hook, the plaster
// at the drip, the drip running empty, the stand tapped away, the scan, the
// five-bone puzzle, the dressing that turns with the foot, the smile and the
// coins, and Next back to the report check.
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
#include "engine/ui/Text.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/frame/TextController.h"
#include "game/treatments/CollisionHippo.h"
#include "game/treatments/Drag_Hippo.h"
#include "game/treatments/HippoManager.h"
#include "tests/game/treatments/TreatmentTest.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using game::CollisionHippo;
using game::GameManager;
using game::HippoManager;

constexpr int kHippo = 14;
// Used for what the scene hands over and for what reaches the purse, so the final sum is 100 + 300
// = 400.
constexpr int kReward = 300;

// The step helpers must be called in the order they are written, since each step enables the
// colliders the next one needs. Each takes the manager that Start returned or finds its objects by
// path, and those belong to the scene opened last. The waits in them add about a tenth of a second
// to each slide, so the next step never begins on a moving object.
class HippoTest : public treattest::TreatmentTest {
protected:
    // The table has one entry for each index from 0 to 14, so the scene numbers the game asks for,
    // such as 1 on leaving, exist in it.
    void SetUp() override {
        FrameTest::SetUp();
        std::vector<engine::SceneEntry> table;
        for (int i = 0; i <= kHippo; ++i) table.push_back({i, i == kHippo ? "HippoTreatment" : "Scene" + std::to_string(i)});
        rt->SetBuildTable(table);
        files[kHippo] = "scenes/HippoTreatment.json";
        engine::PlayerPrefs::SetInt("StarterCoinGiven", 1);
        engine::PlayerPrefs::SetInt("CurrentCoinAmount", 100);
        GameManager::patientReward = kReward;
    }
    HippoManager& Start() {
        Open(kHippo);
        Frames(1);
        return *engine::FindObjectOfType<HippoManager>();
    }
    // The part before the first slash is looked up among all objects and the rest below that one:
    // "Tray/Drip" finds Tray, then Drip under it. Without a slash the whole string is the name.
    static GameObject& Find(const std::string& path) {
        const auto slash = path.find('/');
        GameObject* go = engine::Runtime::current().Find(path.substr(0, slash));
        if (go && slash != std::string::npos) {
            engine::Transform* t = go->transform().Find(path.substr(slash + 1));
            go = t ? &t->gameObject() : nullptr;
        }
        // ASSERT can't be used in a function that returns a value, so this only reports the path.
        // Callers must name something that exists in the scene.
        EXPECT_NE(go, nullptr) << path;
        return *go;
    }
    // Degrees about z in (-180, 180].
    static float angle(GameObject& go) {
        // fmod keeps the sign, so both ends need folding: 350 becomes -10 and -190 becomes 170.
        // Without this a foot turned slightly to the negative side could read as nearly a full
        // turn.
        float z = std::fmod(go.transform().eulerZ(), 360.0f);
        if (z > 180) z -= 360;
        if (z <= -180) z += 360;
        return z;
    }
    // Presses on the item, moves it onto the point in small steps and lets go.
    void DragTo(GameObject& item, Vector3 world) {
        // The start is copied before the press because the item moves as soon as it is held.
        // Twelve steps let the target's collider meet the item on the way, so an item may be taken
        // some frames before the pointer goes up.
        const Vector3 from = item.transform().position();
        engine::Input::InjectPointerDown(screen(from));
        Frames(1);
        for (int k = 1; k <= 12; ++k) {
            const float f = k / 12.0f;
            engine::Input::InjectPointerMove(screen({from.x + (world.x - from.x) * f, from.y + (world.y - from.y) * f, 0}));
            Frames(1);
        }
        engine::Input::InjectPointerUp(screen(world));
        Frames(1);
    }
    void TapWorld(Vector3 world) { Tap(screen(world)); }

    // ---- the steps, each leaving the scene at the start of the next ----
    void TrayIn() { Seconds(HippoManager::kTrayDelay + 1.1f); }
    // The wait covers the stand sliding in; only after that can the bandage item be picked up.
    void HangDrip() {
        DragTo(Find("Tray/Drip"), at(Find("DripHook")));
        Seconds(1.1f);
    }
    // Needs HangDrip first, because both the item's collider and the one at the drip are off until
    // the stand is in.
    void PlaceBandage(HippoManager& m) {
        DragTo(*m.bandage, at(*m.dripCOll));
        Seconds(1.1f);
    }
    // Counts on PlaceBandage having already waited for the bandage to reach the drip; without that
    // wait this one would end too soon.
    void DripRunsOut() { Seconds(CollisionHippo::kDripSeconds + 0.1f); }
    void SendStandAway(HippoManager& m) {
        TapWorld(at(*m.dripStand) + Vector3{0, 0.5f, 0});
        // Three stretches in a row: the stand leaving, the pause before the scanner starts, and
        // the scanner sliding in.
        Seconds(1.1f + CollisionHippo::kScannerDelay + 1.1f);
    }
    void Scan(HippoManager& m) {
        DragTo(*m.Scanner, at(Find("ScannerZone")));
        // The first part is the scanner's way to the foot, the second the two seconds it stays
        // there before the puzzle opens.
        Seconds(1.1f + 2.1f);
    }
    // Bones and slots are numbered alike from 0, and bone i fits only slot i.
    GameObject& Bone(int i) { return Find("PuzzleMiniGame/Bones/Bone" + std::to_string(i)); }
    GameObject& Slot(int i) { return Find("PuzzleMiniGame/Slots/Slot" + std::to_string(i)); }
    void PlaceBone(int i) {
        DragTo(Bone(i), at(Slot(i)));
        Frames(2);
    }
    void SolvePuzzle() {
        for (int i = 0; i < CollisionHippo::kBones; ++i) PlaceBone(i);
        // Two seconds until the puzzle closes, then one for the dressing tray to come in, each
        // with a tenth to spare.
        Seconds(2.1f + 1.1f);
    }
    void UpToPuzzle(HippoManager& m) {
        TrayIn();
        HangDrip();
        PlaceBandage(m);
        DripRunsOut();
        SendStandAway(m);
        Scan(m);
    }
    // Has no wait of its own, unlike the steps before it, because the tests that use it measure
    // the turning of the foot and the smile from this moment.
    void PlaceDressing(HippoManager& m) { DragTo(Find("DressingTray/Dressing"), at(*m.dressingColl)); }
};

TEST_F(HippoTest, TheSceneReportsItsStartPaysThePatientsRewardAndBringsTheTrayInAfterFourAndAHalfSeconds) {
    // Emptied first, so the reward found below must come from the opening of the scene.
    GameManager::coinAmount = 0;
    HippoManager& m = Start();
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Hippo Scene Started "));
    EXPECT_EQ(GameManager::coinAmount, kReward);
    const Vector3 offStage = at(*m.tray);
    Seconds(HippoManager::kTrayDelay - 0.1f);
    EXPECT_TRUE(near(at(*m.tray), offStage));
    // Takes the clock from 0.1 s before the delay ends to 1.1 s after it, long enough for the
    // slide.
    Seconds(1.2f);
    EXPECT_TRUE(near(at(*m.tray), HippoManager::kTrayIn));
}

// The drip on its tray sliding in can't be caught on the way: it would
// glide home to a point in the air the tray has passed. Once the tray is in
// it hangs as ever.
TEST_F(HippoTest, TheDripIsTakenOnlyOnceItsTrayIsIn) {
    HippoManager& m = Start();
    Seconds(HippoManager::kTrayDelay + 0.5f);
    // A Ref instead of a plain reference, because hanging the drip destroys it shortly afterwards
    // and a Ref then tests false.
    Ref<GameObject> drip(&Find("Tray/Drip"));
    ASSERT_LT(at(*drip).x, 8.0f) << "on the screen, still on its way";
    DragTo(*drip, at(Find("DripHook")));
    // An item that has been placed loses its Drag_Hippo, so a component still there means the hook
    // didn't take it.
    EXPECT_TRUE(drip->GetComponent<game::Drag_Hippo>()) << "caught on the way and hung";
    Seconds(1.1f);
    // Worked out from the tray's place now, not from a position noted earlier, so it can't be
    // satisfied by the point in the air where the drip was pressed.
    const Vector3 onTray = at(*m.tray) + Vector3{-1.0f, 0.55f, 0};
    EXPECT_TRUE(near(at(*drip), onTray)) << "on its tray";
    DragTo(*drip, at(Find("DripHook")));
    // Holds in both outcomes of a successful hanging: the drip is already destroyed, or it is
    // still there without its Drag_Hippo.
    EXPECT_FALSE(drip && drip->GetComponent<game::Drag_Hippo>()) << "hung once the tray is in";
}

TEST_F(HippoTest, TheBandageItemCannotBePlacedBeforeTheDripIsHung) {
    HippoManager& m = Start();
    TrayIn();
    EXPECT_FALSE(colliderOn(*m.bandage));
    EXPECT_FALSE(colliderOn(*m.dripCOll));
    const Vector3 home = at(*m.bandage);
    // The full drag is tried, so the test covers the pick-up as well as the colliders checked
    // above.
    DragTo(*m.bandage, at(*m.dripCOll));
    Seconds(1);
    EXPECT_TRUE(near(at(*m.bandage), home)) << "the bandage item cannot even be picked up";
    EXPECT_NE(m.bandage->GetComponent<game::Drag_Hippo>(), nullptr);
}

TEST_F(HippoTest, HangingTheDripBringsTheStandInAndOnlyThenOpensTheBandageStep) {
    HippoManager& m = Start();
    TrayIn();
    Ref<GameObject> drip(&Find("Tray/Drip"));
    DragTo(*drip, at(Find("DripHook")));
    EXPECT_FALSE(m.indicator->activeSelf());
    EXPECT_FALSE(colliderOn(Find("DripHook")));
    // The order matters here: the bandage's place is on the stand, so its step may open only when
    // the stand has stopped.
    EXPECT_FALSE(colliderOn(*m.bandage)) << "not while the stand is still on its way";
    Seconds(0.45f);
    EXPECT_FALSE(drip) << "the drip goes 0.4 s after it reached the hook";
    Seconds(0.7f);
    EXPECT_TRUE(near(at(*m.dripStand), CollisionHippo::kStandIn));
    EXPECT_TRUE(colliderOn(*m.bandage));
    EXPECT_TRUE(colliderOn(*m.dripCOll));
    EXPECT_TRUE(m.bandage->GetComponent<engine::Animator>()->enabled());
}

TEST_F(HippoTest, TheDripRunsEmptyInTwelveSecondsAndTheStandCannotBeTappedBefore) {
    HippoManager& m = Start();
    TrayIn();
    HangDrip();
    PlaceBandage(m);
    EXPECT_TRUE(near(at(*m.bandage), CollisionHippo::kBandageAtDrip));
    EXPECT_EQ(m.bandage->transform().parent(), nullptr);
    Seconds(1);
    EXPECT_TRUE(near(at(*m.tray), CollisionHippo::kTrayGone));
    // Brings the time since the bandage was let go to about 1.1 + 1 + 9.5 = 11.6 s, while some
    // liquid is left. The tap comes now, and the waits of 1.1 s and 0.5 s after it lead to about
    // 13.2 s: one second for the bandage to arrive, twelve for the drip, and a little over.
    Seconds(CollisionHippo::kDripSeconds - 2.5f);
    EXPECT_GT(m.dripLiquid->transform().localScale().y, 0.0f);
    EXPECT_FALSE(colliderOn(*m.dripStandColl));
    TapWorld(at(*m.dripStand) + Vector3{0, 0.5f, 0});
    Seconds(1.1f);
    EXPECT_TRUE(near(at(*m.dripStand), CollisionHippo::kStandIn)) << "a tap on the full drip changes nothing";
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(m.dripLiquid->transform().localScale().y, 0.0f);
    EXPECT_TRUE(colliderOn(*m.dripStandColl));
    EXPECT_TRUE(m.dripStandColl->GetComponent<engine::Animator>()->enabled());
}

TEST_F(HippoTest, TappingTheEmptyStandSendsItAwayShowsTheScanHintAndBringsTheScannerIn) {
    HippoManager& m = Start();
    TrayIn();
    HangDrip();
    PlaceBandage(m);
    DripRunsOut();
    EXPECT_FALSE(colliderOn(*m.Scanner));
    TapWorld(at(*m.dripStand) + Vector3{0, 0.5f, 0});
    // Switched off in the same frame as the tap, so a second tap can't send the stand away again.
    EXPECT_FALSE(colliderOn(*m.dripStandColl));
    Seconds(1.1f);
    EXPECT_TRUE(near(at(*m.dripStand), CollisionHippo::kStandGone));
    auto* banner = engine::FindObjectOfType<game::TextController>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetComponent<engine::Text>()->text, "Scan the Animal for Crack");
    // Ends 0.1 s before the scanner is due, allowing for the tenth already spent above, and the
    // next wait covers its start and its slide.
    Seconds(CollisionHippo::kScannerDelay - 0.2f);
    EXPECT_FALSE(colliderOn(*m.Scanner));
    Seconds(0.3f + 1.0f);
    EXPECT_TRUE(near(at(*m.Scanner), CollisionHippo::kScannerIn));
    EXPECT_TRUE(colliderOn(*m.Scanner));
}

TEST_F(HippoTest, TheScannerOnTheFootOpensTheBonePuzzleTwoSecondsAfterItArrives) {
    HippoManager& m = Start();
    TrayIn();
    HangDrip();
    PlaceBandage(m);
    DripRunsOut();
    SendStandAway(m);
    DragTo(*m.Scanner, at(Find("ScannerZone")));
    Seconds(1.1f);
    EXPECT_TRUE(near(at(*m.Scanner), CollisionHippo::kScannerAtFoot));
    // The scanner has arrived but the puzzle must still be closed, so the two seconds count from
    // the arrival and not from the drop.
    EXPECT_FALSE(m.puzzleMiniGame->activeSelf());
    Seconds(2.0f);
    EXPECT_TRUE(m.puzzleMiniGame->activeSelf());
    EXPECT_FALSE(m.Scanner->activeSelf());
}

TEST_F(HippoTest, ABoneLightsOnlyItsOwnSlotAndIsNotTakenByAnother) {
    HippoManager& m = Start();
    UpToPuzzle(m);
    GameObject& bone = Bone(2);
    const Vector3 home = at(bone);
    engine::Input::InjectPointerDown(screen(home));
    // Just pressing a bone switches on the picture and the collider of its own slot. The others
    // stay off, and that is why a wrong slot can't take it.
    Frames(1);
    EXPECT_TRUE(Slot(2).GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_TRUE(colliderOn(Slot(2)));
    EXPECT_FALSE(colliderOn(Slot(3)));
    engine::Input::InjectPointerMove(screen(at(Slot(3))));
    Frames(2);
    engine::Input::InjectPointerUp(screen(at(Slot(3))));
    Seconds(0.6f);
    EXPECT_TRUE(near(at(bone), home)) << "glides home from the wrong slot";
    // Letting go without a fit undoes the press: the slot is dark and closed again, and no bone is
    // counted.
    EXPECT_FALSE(colliderOn(Slot(2)));
    EXPECT_FALSE(Slot(2).GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_EQ(CollisionHippo::completedTask, 0);
}

// The count outlives the scene: a finished visit leaves it at 1 (the dressing
// counts after the puzzle cleared it), and a run may leave it anywhere.
class HippoPuzzleVisits : public HippoTest, public ::testing::WithParamInterface<int> {};

TEST_P(HippoPuzzleVisits, ThePuzzleEndsOnTheFifthBoneOnly) {
    // Set before the scene opens, which has to clear it. If a 4 were carried over, the first bone
    // would make five and close the puzzle at once.
    CollisionHippo::completedTask = GetParam();
    HippoManager& m = Start();
    UpToPuzzle(m);
    for (int i = 0; i < 4; ++i) PlaceBone(i);
    EXPECT_EQ(CollisionHippo::completedTask, 4);
    // Longer than the two seconds a finished puzzle takes to close, so one that ended early would
    // be seen shut here.
    Seconds(3);
    EXPECT_TRUE(m.puzzleMiniGame->activeSelf()) << "four bones do not close it";
    PlaceBone(4);
    EXPECT_EQ(CollisionHippo::completedTask, 0);
    // The bone was taken on its way, a few frames before it was let go.
    Seconds(1.7f);
    EXPECT_TRUE(m.puzzleMiniGame->activeSelf());
    Seconds(0.4f);
    EXPECT_FALSE(m.puzzleMiniGame->activeSelf());
    for (int i = 0; i < m.tears.Count(); ++i) EXPECT_FALSE(m.tears[i]->activeSelf());
    EXPECT_TRUE(m.par3->activeSelf());
    Seconds(1.1f);
    EXPECT_TRUE(near(at(*m.dressingTray), CollisionHippo::kDressingTrayIn));
    EXPECT_TRUE(colliderOn(*m.dressingColl));
}

// 0 is a first visit, 1 is what a finished visit leaves behind, and 4 is one short of the full
// set, where a count that isn't cleared would do the most harm.
INSTANTIATE_TEST_SUITE_P(FirstAndLaterVisits, HippoPuzzleVisits, ::testing::Values(0, 1, 4));

TEST_F(HippoTest, TheSecondVisitInOneRunAlsoNeedsAllFiveBones) {
    // Plays two whole visits instead of setting the count by hand, so the second one starts from
    // what the first really left.
    for (int visit = 0; visit < 2; ++visit) {
        HippoManager& m = Start();
        UpToPuzzle(m);
        for (int i = 0; i < 4; ++i) PlaceBone(i);
        Seconds(3);
        EXPECT_TRUE(m.puzzleMiniGame->activeSelf()) << "visit " << visit;
        PlaceBone(4);
        Seconds(2.1f + 1.1f);
        EXPECT_FALSE(m.puzzleMiniGame->activeSelf()) << "visit " << visit;
        PlaceDressing(m);
        Seconds(1);
        // The dressing adds one after the puzzle has set the count to 0, which gives the next pass
        // of the loop a leftover to clear.
        EXPECT_EQ(CollisionHippo::completedTask, 1);
    }
}

TEST_F(HippoTest, TheDressingTurnsWithTheFootAndTheSmileAndCoinsComeAsTheLastTurnStarts) {
    HippoManager& m = Start();
    UpToPuzzle(m);
    SolvePuzzle();
    GameObject& dressing = Find("DressingTray/Dressing");
    // Kept by Ref since the dressing moves out of its tray, so the path used to find it may no
    // longer lead there.
    Ref<GameObject> item(&dressing);
    PlaceDressing(m);
    // As a child of the foot the zone turns with it, which is what lets the dressing follow the
    // wiggle.
    EXPECT_EQ(m.dressingColl->transform().parent(), &m.leftFoot->transform());
    Seconds(1.1f);
    EXPECT_TRUE(near(at(*item), at(*m.leftFoot), 0.05f));
    EXPECT_TRUE(near(at(*m.dressingTray), CollisionHippo::kDressingTrayGone));
    // The picture before the smile, kept so that the check just before the last turn can show it
    // hasn't changed yet.
    const engine::SpriteRef sad = m.sadFace->GetComponent<engine::SpriteRenderer>()->sprite;
    // The wiggle starts 2 s after the placement; find its first frame.
    for (int n = 0; n < 120 && angle(*m.leftFoot) == 0.0f; ++n) Frames(1);
    // The first turn goes to the negative side. Finding its first frame gives the times below a
    // common start, free of the frames the drag took.
    ASSERT_LT(angle(*m.leftFoot), 0.0f);
    Seconds(1.0f);
    EXPECT_NEAR(angle(*m.leftFoot), -10.0f, 1.0f);
    EXPECT_NEAR(angle(*item), -10.0f, 1.0f) << "the dressing turns with the foot";
    EXPECT_TRUE(near(at(*item), at(*m.leftFoot), 0.05f));
    // 1.9 s into the wiggle: the second turn has carried the foot from -10 across to the other
    // side and is nearly over, with no smile and no payment yet.
    Seconds(0.9f);
    EXPECT_GT(angle(*item), 5.0f);
    EXPECT_EQ(m.sadFace->GetComponent<engine::SpriteRenderer>()->sprite, sad);
    EXPECT_EQ(GameManager::coinAmount, kReward);
    // Now at 2.05 s, just past the start of the third turn. The angle is still above 5, so the
    // smile and the coins belong to the start of that turn and not to its end.
    Seconds(0.15f);
    EXPECT_GT(angle(*item), 5.0f) << "the last turn has only begun";
    EXPECT_EQ(m.sadFace->GetComponent<engine::SpriteRenderer>()->sprite, m.smileFace);
    EXPECT_EQ(GameManager::coinAmount, 0) << "paid as the last turn starts";
    // At about 3.05 s the last turn is over and the foot stands straight again.
    Seconds(1.0f);
    EXPECT_NEAR(angle(*m.leftFoot), 0.0f, 0.5f);
    Seconds(3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentCoinAmount"), 100 + kReward);
}

TEST_F(HippoTest, NextShowsFiveSecondsAfterTheSmileAndLeadsBackToTheReportCheck) {
    HippoManager& m = Start();
    UpToPuzzle(m);
    SolvePuzzle();
    PlaceDressing(m);
    // Two seconds until the wiggle starts and two more to its last turn, which is when the smile
    // comes. The button's delay runs from there.
    Seconds(2 + 2.05f);
    EXPECT_FALSE(m.nextBtn->activeSelf());
    Seconds(CollisionHippo::kNextBtnDelay);
    EXPECT_TRUE(m.nextBtn->activeSelf());
    EXPECT_FALSE(m.setBtn->activeSelf());

    game::SettingHandler::isDrag = true;
    m.NextBtnPressed();
    Frames(1);
    // The hippo reports its end under the same event name as its start, so only the text tells the
    // two apart.
    EXPECT_FALSE(reported("GamePlayStartWithLevel", "Hippo Scene Completed "));
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), kHippo);
    game::SettingHandler::isDrag = false;

    m.NextBtnPressed();
    EXPECT_TRUE(playing("Next"));
    // The report and the change of scene are checked after frames have run, while the sound can be
    // heard straight after the call.
    Frames(2);
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Hippo Scene Completed "));
    EXPECT_EQ(game::LoadingScene::sceneInd, 6);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 1);
}

}  // namespace
