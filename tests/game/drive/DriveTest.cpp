// The drive on its real scene file: the countdown, the traffic dispatch, the
// lanes, the crash and the two ways on.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/ui/Text.h"
#include "game/drive/CarController.h"
#include "game/drive/Collision.h"
#include "game/drive/M1GameController.h"
#include "game/drive/M1PlayerController.h"
#include "game/drive/ScrollBackGround.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using game::CarController;
using game::GameManager;
using game::M1GameController;

// Each accessor searches the open scene afresh instead of keeping a pointer, because the tests
// leave the drive and reopen it, and a pointer stored before that could outlive its object.
// Waiting is done in game time through Seconds and Until.
class DriveTest : public frametest::FrameTest {
protected:
    static constexpr int kDrive = 4;

    // The file entry has to be in place before Open asks for the scene, and one frame then lets
    // the start-up code run. A fatal failure in SetUp makes GoogleTest skip the test body, so the
    // helpers may dereference ctl() without a check.
    void SetUp() override {
        FrameTest::SetUp();
        files[kDrive] = "scenes/Drive.json";
        Open(kDrive);
        Frames(1);
        ASSERT_NE(ctl(), nullptr);
    }
    static M1GameController* ctl() { return engine::FindObjectOfType<M1GameController>(); }
    static game::Collision& crash() { return *engine::FindObjectOfType<game::Collision>(); }
    static engine::GameObject& ambulance() { return crash().gameObject(); }
    static CarController& car(int i) { return *ctl()->Cars[i]->GetComponent<CarController>(); }
    static std::string shownTime() { return ctl()->timer->GetComponent<engine::Text>()->text; }
    // Adds the CanMove flags as 0 or 1. It walks the controller's Cars list, so a car removed from
    // that list no longer counts even if it is still in the scene.
    static int moving() {
        int n = 0;
        for (int i = 0; i < ctl()->Cars.Count(); ++i) n += car(i).CanMove;
        return n;
    }
    // Matches a whole log line exactly; a line that merely contains the text does not count.
    static bool logged(const std::string& text) {
        for (auto& l : engine::Log::Lines())
            if (l.text == text) return true;
        return false;
    }
    // Keeps the traffic off the ambulance: a drive without contact.
    static void NoContact() { ambulance().GetComponent<engine::BoxCollider2D>()->SetEnabled(false); }
    // Calls the crash handler directly with a hand-built contact between car 0 and the ambulance,
    // so it needs no overlap and works after NoContact too. The tag is swapped on the real car
    // only for the call and then put back, so that later traffic keeps its own tag.
    static void Bump(const char* tag = "Car") {
        engine::GameObject& other = *ctl()->Cars[0];
        std::string was = other.tag;
        other.tag = tag;
        engine::Collision2D c{other.GetComponent<engine::BoxCollider2D>(), engine::Ref<engine::GameObject>(other),
                              ambulance().GetComponent<engine::BoxCollider2D>()};
        crash().OnCollisionEnter2D(c);
        other.tag = was;
    }
    // Seconds of the drive's game time (lead-in included) since the scene opened.
    void Until(float secs) { Seconds(secs - static_cast<float>(engine::Time::timeSinceLevelLoad)); }
};

TEST_F(DriveTest, TheStartSetsTheRewardShowsTheFullMinuteAndReports) {
    EXPECT_EQ(GameManager::coinAmount, 100);
    EXPECT_EQ(shownTime(), "1:00");
    EXPECT_FALSE(ctl()->timerPop->activeSelf()) << "the countdown pops up after the lead-in";
    EXPECT_TRUE(ctl()->mainScript && ctl()->mainHandler);
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Ambulance Mini Scene Started "));
    EXPECT_EQ(moving(), 0);
}

// The first tick takes the display from 1:00 straight to 0:29, and from there tick n shows 30 - n:
// tick 20 gives 0:10, tick 29 gives 0:01 and tick 30 ends the drive.
TEST_F(DriveTest, TheCountdownRunsFromTheFullMinuteDownToZeroAndTheSurvivedDriveHandsOver) {
    NoContact();
    // Read from the scene, so the moments below follow the scene's own speed.
    const float tick = ctl()->timerSpeed;
    struct Shown { float at; const char* text; };
    // Lead-in 4 s, then one tick per timerSpeed.
    const Shown table[] = {{3.9f, "1:00"}, {4.0f + tick + 0.05f, "0:29"}, {4.0f + 20 * tick + 0.05f, "0:10"},
                           {4.0f + 21 * tick + 0.05f, "0:09"}, {4.0f + 29 * tick + 0.05f, "0:01"}};
    // Until measures from the opening of the scene, not from the previous row, so errors don't add
    // up, but the rows must stay in rising order. The extra 0.05 s places each look just after its
    // tick.
    for (const Shown& s : table) {
        Until(s.at);
        EXPECT_EQ(shownTime(), s.text) << "at " << s.at << " s";
    }
    EXPECT_TRUE(ctl()->timerPop->activeSelf());
    EXPECT_GE(moving(), 1) << "traffic is out";
    Until(4.0f + 30 * tick + 0.05f);
    EXPECT_EQ(shownTime(), "0:00");
    EXPECT_FALSE(ctl()->timerPop->activeSelf());
    EXPECT_TRUE(ctl()->levelCompPop->activeSelf());
    EXPECT_FALSE(ctl()->mainVehicle->activeSelf()) << "the ambulance leaves the road";
    EXPECT_EQ(GameManager::coinAmount, 100) << "nothing yet: the award comes a second later";

    Seconds(1.05f);
    EXPECT_EQ(GameManager::coinAmount, 0) << "handed to the wallet";
    EXPECT_TRUE(ctl()->screenfader->activeSelf());
    EXPECT_TRUE(reported("LevelCompleted", "Ambulance Mini Scene Completed "));
    EXPECT_EQ(M1GameController::CarCount, 0);
    EXPECT_EQ(moving(), 0);
    EXPECT_FALSE(ctl()->Cars[0]->activeSelf());

    // The two waits bracket the scene change: 5.95 s after the 0:00 check the drive is still open,
    // and at 6.15 s the loading scene has replaced it.
    Seconds(4.9f);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), kDrive);
    Seconds(0.2f);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 1);
    // Scene 1 is only the stop between; sceneInd holds the scene to be opened after it.
    EXPECT_EQ(game::LoadingScene::sceneInd, 6);
}

TEST_F(DriveTest, ACrashStopsEverythingAndACrashJustBeforeZeroAwardsNothing) {
    // A real contact on the way would end the drive early, and the checks after Bump would then
    // prove nothing about it.
    NoContact();
    // Half a tick before zero: the display stands at 0:01 and one tick is still due.
    Until(4.0f + 29.5f * ctl()->timerSpeed);
    // Some car has to be moving now, or finding none moving after the crash would be no evidence.
    ASSERT_GE(moving(), 1);
    Bump();
    // The controller and the cars each hold a static flag of their own, so both have to be raised.
    EXPECT_TRUE(M1GameController::Crash && CarController::Crash);
    EXPECT_TRUE(ctl()->isFinish);
    EXPECT_TRUE(ctl()->levelFailPOp->activeSelf());
    EXPECT_FALSE(ctl()->setBtn->activeSelf());
    EXPECT_FALSE(ctl()->timerPop->activeSelf());
    EXPECT_TRUE(crash().effect->activeSelf() && crash().effect1->activeSelf());
    EXPECT_FALSE(crash().mainScript->slider->interactable);
    EXPECT_EQ(crash().plane->GetComponent<game::ScrollBackGround>()->scrollSpeed, 0);
    EXPECT_EQ(moving(), 0);
    // Count and position are taken after the crash and compared 3 s later. With a timerSpeed under
    // 6 s, the tick that was still due falls inside that wait.
    const int count = M1GameController::CarCount;
    const auto at = ctl()->Cars[0]->transform().position();
    Seconds(3);
    EXPECT_EQ(M1GameController::CarCount, count) << "the count stays as it was";
    EXPECT_EQ(ctl()->Cars[0]->transform().position().x, at.x) << "the cars stand still";
    EXPECT_FALSE(ctl()->levelCompPop->activeSelf()) << "0:00 after a crash completes nothing";
    EXPECT_FALSE(ctl()->screenfader->activeSelf());
    EXPECT_FALSE(reported("LevelCompleted", "Ambulance Mini Scene Completed "));
}

// The ambulance's collider stays on here, so the test also relies on no car reaching it within the
// first 6 s, two of them after the lead-in.
TEST_F(DriveTest, AContactWithAnythingButACarChangesNothing) {
    Until(6);
    Bump("Untagged");
    EXPECT_FALSE(M1GameController::Crash);
    EXPECT_FALSE(ctl()->levelFailPOp->activeSelf());
    EXPECT_GE(moving(), 1);
}

TEST_F(DriveTest, ARealBumpInTheMiddleLaneEndsTheDrive) {
    // The ambulance stays in the middle lane; every car's trip crosses its column.
    Until(20);
    EXPECT_TRUE(M1GameController::Crash) << "some car of the middle lane hit it";
    EXPECT_TRUE(ctl()->levelFailPOp->activeSelf());
}

TEST_F(DriveTest, NextAfterACrashAwardsNothingAndTheNextDriveStartsClean) {
    Until(6);
    Bump();
    // The same tap is made twice, first with the static lock set and then with it released, so the
    // lock alone explains the difference. It must be released before the second tap.
    game::SettingHandler::isDrag = true;
    Tap(*ctl()->nextBtn);
    EXPECT_TRUE(ctl()->nextBtn->activeSelf()) << "the input lock holds the button";
    game::SettingHandler::isDrag = false;
    Tap(*ctl()->nextBtn);
    EXPECT_FALSE(ctl()->nextBtn->activeSelf());
    EXPECT_FALSE(crash().Restart->activeSelf());
    EXPECT_EQ(GameManager::coinAmount, 0) << "the drive's reward is not carried on";
    Seconds(3.1f);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 1);
    EXPECT_EQ(game::LoadingScene::sceneInd, 6);

    // Crash and CarCount are static and outlive the scene, so a second opening shows whether the
    // drive resets them itself.
    Open(kDrive);
    Frames(1);
    EXPECT_FALSE(M1GameController::Crash || CarController::Crash);
    EXPECT_EQ(M1GameController::CarCount, 0);
    EXPECT_EQ(GameManager::coinAmount, 100);
}

// Unlike Next, which gets about three seconds before its scene is checked, Restart is checked
// straight after the tap. The statics have to be clean by then as well.
TEST_F(DriveTest, RestartReopensTheDriveThroughTheLoadingScene) {
    Until(6);
    Bump();
    Tap(*crash().Restart);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 1);
    EXPECT_EQ(game::LoadingScene::sceneInd, 4);
    EXPECT_FALSE(M1GameController::Crash || CarController::Crash);
    EXPECT_EQ(M1GameController::CarCount, 0);
}

// Only the whole values pick a lane: -1 is up, 0 is the centre and 1 is down. A fraction leaves
// the ambulance where the value before it put it, so the order of the cases matters: 0.5 stays up
// because -1 came first, and -0.3 stays down because 1 came first.
TEST_F(DriveTest, TheSliderPutsTheAmbulanceOnAWholeLaneAndKeepsItBetween) {
    auto& player = *crash().mainScript;
    // With whole numbers on, the slider could not rest at the fractions that the test needs.
    player.slider->wholeNumbers = false;
    struct Case { float value; engine::Ref<engine::Transform> lane; };
    const Case cases[] = {{-1, player.MoveUp}, {0.5f, player.MoveUp}, {1, player.MoveDown},
                          {-0.3f, player.MoveDown}, {0, player.MoveCenter}};
    for (const Case& c : cases) {
        player.slider->SetValue(c.value);
        Frames(1);
        EXPECT_EQ(ambulance().transform().position().y, c.lane->position().y) << "value " << c.value;
    }
}

TEST_F(DriveTest, DispatchSendsIdleCarsOnlyAndStopsWhenNoneIsIdle) {
    M1GameController& c = *ctl();
    // The dispatcher is called by hand before the lead-in ends, so no timed dispatch mixes into
    // the counts.
    for (int i = 0; i < 4; ++i) c.WhichCarToMove();
    EXPECT_EQ(moving(), 4);
    EXPECT_EQ(M1GameController::CarCount, 4);
    c.WhichCarToMove();
    EXPECT_EQ(moving(), 4) << "four on the road: nothing more";

    // Fewer than four cars, all on the road: the dispatcher must give up, not spin.
    for (int i = 0; i < 4; ++i) car(i).CanMove = false;
    // CarCount is kept apart from the CanMove flags, so both have to be reset together.
    M1GameController::CarCount = 0;
    // The higher index goes first, because removing 2 would shift the last car down to its place.
    c.Cars.RemoveAt(3);
    c.Cars.RemoveAt(2);
    c.WhichCarToMove();
    c.WhichCarToMove();
    EXPECT_EQ(M1GameController::CarCount, 2);
    // With both remaining cars out, CarCount is 2, below the limit of four, so only the search for
    // an idle car can end the call. Clearing the log ties the message to this call.
    engine::Log::ClearLines();
    c.WhichCarToMove();
    EXPECT_EQ(M1GameController::CarCount, 2);
    EXPECT_TRUE(logged("No idle car to move"));

    c.Cars.clear();
    c.WhichCarToMove();
    EXPECT_EQ(M1GameController::CarCount, 2) << "no cars at all";
}

TEST_F(DriveTest, ACarAsksForOneMoreCarHalfWayAndGoesBackToWaitAtItsTripsEnd) {
    // Three is one below the limit, which leaves room for exactly one more car. Only car 0 really
    // moves, so when it asks, the count goes from 3 to 4 while moving() goes from 1 to 2.
    M1GameController::CarCount = 3;
    CarController& a = car(0);
    a.CanMove = true;
    const float half = 0.5f * a.EndPos->position().x;
    // The car is put within 0.01 of the half-way mark, so the next frames settle the crossing
    // without playing the whole trip. The trip's end is reached in the same way below.
    a.transform().SetPosition({half + 0.01f, a.transform().position().y, 0});
    Frames(2);
    EXPECT_TRUE(a.IsCall);
    EXPECT_EQ(M1GameController::CarCount, 4);
    EXPECT_EQ(moving(), 2);
    a.transform().SetPosition({a.EndPos->position().x - 0.01f, a.transform().position().y, 0});
    Frames(1);
    // Both flags are down at the end of a trip, so the car is idle again and has no earlier
    // request left standing.
    EXPECT_FALSE(a.CanMove || a.IsCall);
    EXPECT_EQ(a.transform().position().x, a.StartPos->position().x);
    EXPECT_EQ(M1GameController::CarCount, 3);
    EXPECT_EQ(moving(), 1) << "the end of a trip sends no car by itself";
}

}  // namespace
