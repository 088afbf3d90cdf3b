// The report check on its real scene file: the patient's walk-in and the
// report button's gate, the carousel's turns and slot table, the check of
// icon 1's slot, and the hand-off to the treatment through the loading scene.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Button.h"
#include "game/clinic/MiniGameSelection.h"
#include "game/clinic/ReportManager.h"
#include "game/frame/AudioManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/SelectionManager.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using game::LoadingScene;
using game::MiniGameSelection;
using game::ReportManager;
using game::SelectionManager;

// Build index of the scene under test. It keys the scene file in files, goes to Open, and is what
// activeSceneIndex must still return until the loading scene takes over.
constexpr int kReportCheck = 6;

// The lookups below search the running scene on every call and keep no pointer, so they stay right
// when a test opens the scene again in a loop.
class ReportCheckTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        files[kReportCheck] = "scenes/ReportCheck.json";
    }
    // The patient is set before the scene opens, so the manager already finds it when it starts.
    // The helper has to return void because a failing ASSERT returns from it without a value.
    void OpenFor(int patient) {
        SelectionManager::selectedAnimal = patient;
        Open(kReportCheck);
        Frames(1);
        ASSERT_NE(manager(), nullptr);
    }
    // Walk-in done, button ready, pop-up opened and its panel started.
    void OpenCarousel(int patient) {
        OpenFor(patient);
        // 4.5 s until the walk plus 1.5 s until the collider wakes, with 0.1 s to spare: 6.1 s in
        // all.
        Seconds(ReportManager::kButtonDelay + ReportManager::kColliderDelay + 0.1f);
        manager()->ReportButtonPressed();
        Frames(1);
        ASSERT_NE(carousel(), nullptr);
    }
    static ReportManager* manager() { return engine::FindObjectOfType<ReportManager>(); }
    // The closing test also calls this while selectionPop is inactive, hence the argument true,
    // which manager() does without.
    static MiniGameSelection* carousel() { return engine::FindObjectOfType<MiniGameSelection>(true); }
    // Readiness is read from the collider, since that is what the manager switches to lock and
    // wake the report button.
    static bool buttonReady() { return manager()->reportBtn->GetComponent<engine::Collider2D>()->enabled(); }
    static engine::Button& iconButton(int icon) { return *carousel()->gamesIcon[icon]->GetComponent<engine::Button>(); }
    // Returns a copy, indexed by icon with the slot as value, so a test can hold the state before
    // a turn and compare it afterwards.
    static std::vector<int> slots() { return {carousel()->currentPos.begin(), carousel()->currentPos.end()}; }
    // The icon standing in the middle slot.
    static int middleIcon() {
        // currentPos maps icon to slot, so finding the icon of a given slot needs a search.
        // Callers index gamesIcon with the result straight away and so rely on some icon standing
        // in the middle.
        for (int i = 0; i < static_cast<int>(carousel()->currentPos.size()); ++i)
            if (carousel()->currentPos[i] == MiniGameSelection::kMiddleSlot) return i;
        return -1;
    }
    // True is Next and moves every icon one slot up, false is Back and moves it one down. Waiting
    // out each turn keeps the taps from overlapping and leaves the middle icon tappable.
    void Turn(bool status, int taps = 1) {
        for (int n = 0; n < taps; ++n) {
            carousel()->NextBackBtnClicked(status);
            Seconds(MiniGameSelection::kTurnSeconds + 0.05f);
        }
    }
    // Compares whole lines, so a search for "3" is not satisfied by "3 True".
    static bool logged(const std::string& text) {
        for (auto& l : engine::Log::Lines())
            if (l.text == text) return true;
        return false;
    }
};

TEST_F(ReportCheckTest, ThePatientWalksToItsPlaceAndOnlyThenTheReportButtonWakes) {
    struct Case {
        int patient;
        float y;
        const char* line;
    };
    // Patients 2 and 4 stop at the lower place and log "inside", the others at y 1 with "Outside".
    // The x of the stop is the same for all five.
    const Case cases[] = {{0, 1.0f, "Outside"}, {1, 1.0f, "Outside"}, {2, -1.6f, "inside"},
                          {3, 1.0f, "Outside"}, {4, -1.6f, "inside"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("patient " + std::to_string(c.patient));
        OpenFor(c.patient);
        EXPECT_TRUE(logged(std::to_string(c.patient)));
        EXPECT_TRUE(reported("GamePlayStartWithLevel", "Report Check Scene Started "));
        engine::Transform& walker = manager()->Animals[c.patient]->transform();
        const engine::Vector3 start = walker.position();
        Seconds(ReportManager::kButtonDelay - 0.1f);
        EXPECT_EQ(walker.position().x, start.x) << "waits 4.5 s before walking in";
        EXPECT_FALSE(buttonReady());
        // The first 0.1 s completes the start delay, so this ends 0.05 s after the walk does.
        Seconds(0.1f + ReportManager::kWalkSeconds + 0.05f);
        EXPECT_NEAR(walker.position().x, -2.52f, 1e-3f);
        EXPECT_NEAR(walker.position().y, c.y, 1e-3f);
        EXPECT_TRUE(logged(c.line));
        EXPECT_FALSE(buttonReady()) << "locked until 1.5 s after the walk starts";
        EXPECT_FALSE(manager()->indictor->activeInHierarchy());
        // The collider delay runs from the start of the walk, not its end, so just the difference
        // is left. The waits add up to 4.4 + 0.1 + 0.05 + 1.5 = 6.05 s, a little past the 6 s at
        // which the button wakes.
        Seconds(ReportManager::kColliderDelay - ReportManager::kWalkSeconds);
        EXPECT_TRUE(buttonReady());
        EXPECT_TRUE(manager()->indictor->activeInHierarchy());
        for (int other = 0; other < 5; ++other) {
            if (other == c.patient) continue;
            EXPECT_LT(manager()->Animals[other]->transform().position().x, -9.0f) << "patient " << other << " stays out";
        }
    }
}

TEST_F(ReportCheckTest, ThePressOpensTheReportsAndCountsTheSceneCompletedAtOnce) {
    OpenCarousel(3);
    EXPECT_TRUE(playing("Click"));
    EXPECT_TRUE(playing("Task Complete"));
    EXPECT_FALSE(buttonReady());
    EXPECT_TRUE(manager()->selectionPop->activeInHierarchy());
    EXPECT_FALSE(manager()->indictor->activeInHierarchy());
    EXPECT_TRUE(reported("LevelCompleted", " Report Check Scene Completed ")) << "before any report is chosen";
    // The manager and the carousel must point at each other: closing the panel wakes the manager's
    // report button, and the press opens the carousel.
    EXPECT_EQ(carousel()->mainScript.get(), manager());
    EXPECT_EQ(manager()->mainScript.get(), carousel());
}

TEST_F(ReportCheckTest, WhileTheInputIsLockedTheReportButtonDoesNothing) {
    OpenFor(0);
    // The same 6.1 s as in OpenCarousel, so the button is awake and isDrag is the one thing left
    // to stop the press.
    Seconds(6.1f);
    game::SettingHandler::isDrag = true;
    manager()->ReportButtonPressed();
    Frames(1);
    EXPECT_FALSE(manager()->selectionPop->activeInHierarchy());
    // A refused press must not use up the button, which an accepted one disables.
    EXPECT_TRUE(buttonReady());
    EXPECT_FALSE(reported("LevelCompleted", " Report Check Scene Completed "));
}

TEST_F(ReportCheckTest, TurningWrapsAtBothEndsAndAFullRoundBringsEveryIconBack) {
    OpenCarousel(0);
    const std::vector<int> start = slots();
    const int slotCount = static_cast<int>(carousel()->positions.size());
    ASSERT_EQ(slotCount, 6);
    for (bool status : {true, false}) {
        SCOPED_TRACE(status ? "Next" : "Back");
        std::vector<int> before = slots();
        Turn(status);
        for (std::size_t i = 0; i < before.size(); ++i) {
            // Back adds slotCount - 1 instead of subtracting 1, so the remainder never sees a
            // negative number: slot 0 gives (0 + 5) % 6 = 5, and Next takes slot 5 to (5 + 1) % 6
            // = 0.
            const int expected = status ? (before[i] + 1) % slotCount : (before[i] + slotCount - 1) % slotCount;
            EXPECT_EQ(slots()[i], expected) << "icon " << i << " from slot " << before[i];
        }
        // Undoes the turn, so Back is tried from the opening slots too and the full rounds below
        // can be compared with start.
        Turn(!status);
    }
    Turn(true, slotCount);
    EXPECT_EQ(slots(), start);
    Turn(false, slotCount);
    EXPECT_EQ(slots(), start);
}

TEST_F(ReportCheckTest, EachTurnGivesEveryIconItsSlotsLookAndPlace) {
    OpenCarousel(0);
    // Counted from the opening place the carousel stands at +1, +2, +1, 0 and -1, so the looks are
    // checked in both directions and on either side of the start.
    for (bool status : {true, true, false, false, false}) {
        Turn(status);
        for (int i = 0; i < static_cast<int>(carousel()->gamesIcon.size()); ++i) {
            const int slot = carousel()->currentPos[i];
            const auto& look = MiniGameSelection::kSlotTable[static_cast<std::size_t>(slot)];
            engine::Transform& icon = carousel()->gamesIcon[i]->transform();
            SCOPED_TRACE("icon " + std::to_string(i) + " in slot " + std::to_string(slot));
            EXPECT_FLOAT_EQ(icon.localScale().x, look.scale);
            EXPECT_EQ(iconButton(i).interactable, look.tappable);
            const engine::Vector3 target = carousel()->positions[slot]->position();
            EXPECT_NEAR(icon.position().x, target.x, 1e-2f);
            EXPECT_NEAR(icon.position().y, target.y, 1e-2f);
        }
        // The middle icon is drawn over the others (and so is hit first).
        engine::Transform& middle = carousel()->gamesIcon[middleIcon()]->transform();
        EXPECT_EQ(middle.GetSiblingIndex(), middle.parent()->childCount() - 1);
    }
}

// On its way to the middle an icon passes under Back and Next: it takes taps
// only once it is there, and after two quick turns only the latest arrival counts.
TEST_F(ReportCheckTest, TheIconTurningIntoTheMiddleIsTappableOnlyOnceItArrives) {
    OpenCarousel(0);
    auto tappable = [] {
        std::vector<int> icons;
        for (int i = 0; i < static_cast<int>(carousel()->gamesIcon.size()); ++i)
            if (iconButton(i).interactable) icons.push_back(i);
        return icons;
    };
    carousel()->NextBackBtnClicked(true);
    Seconds(MiniGameSelection::kTurnSeconds / 2);
    // No icon at all takes taps here: the one leaving the middle loses them at once, the one
    // arriving has not got them yet.
    EXPECT_TRUE(tappable().empty());
    carousel()->NextBackBtnClicked(true);  // again, before the first turn ends
    // 1.1 turns after the first tap but 0.6 into the second. An arrival still pending from the
    // first turn would have switched its icon on by now, though that icon is already leaving the
    // middle.
    Seconds(MiniGameSelection::kTurnSeconds * 0.6f);  // the first turn's moves are done
    EXPECT_TRUE(tappable().empty());
    // Now 1.2 turns after the second tap, so its arrival counts.
    Seconds(MiniGameSelection::kTurnSeconds * 0.6f);
    EXPECT_EQ(tappable(), std::vector<int>{middleIcon()});
}

TEST_F(ReportCheckTest, EveryPatientsReportComesUpWithIcon1InItsSlotAndLeadsToItsTreatment) {
    struct Case {
        int patient;
        int treatment;
    };
    const Case cases[] = {{0, 8}, {1, 11}, {2, 13}, {3, 14}, {4, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE("patient " + std::to_string(c.patient));
        OpenCarousel(c.patient);
        while (carousel()->currentPos[MiniGameSelection::kCheckedIcon] != c.patient) Turn(true);
        // Looked up after the turning, because the icon in the middle is usually not icon 1. The
        // tapped icon's click argument names the treatment, while icon 1's slot decides whether
        // the answer is right.
        const int icon = middleIcon();
        ASSERT_TRUE(iconButton(icon).interactable);
        EXPECT_EQ(iconButton(icon).onClick.handler, "GameIconClicked");
        EXPECT_EQ(iconButton(icon).onClick.arg.i, c.treatment);
        Tap(*carousel()->gamesIcon[icon]);
        EXPECT_TRUE(carousel()->tick->activeInHierarchy());
        EXPECT_FALSE(carousel()->cross->activeInHierarchy());
        EXPECT_FALSE(carousel()->next->activeInHierarchy());
        EXPECT_FALSE(carousel()->back->activeInHierarchy());
        EXPECT_TRUE(playing("Task Complete"));
        Seconds(MiniGameSelection::kLeaveDelay - 0.1f);
        EXPECT_EQ(rt->activeSceneIndex(), kReportCheck) << "a second passes before leaving";
        Seconds(0.2f);
        EXPECT_EQ(LoadingScene::sceneInd, c.treatment);
        // Scene 1 is the loading scene. It becomes active first, and sceneInd tells it which
        // treatment to load next.
        EXPECT_EQ(rt->activeSceneIndex(), 1);
        EXPECT_TRUE(logged(std::to_string(c.patient) + " True"));
    }
}

TEST_F(ReportCheckTest, TheCheckUpIsWrongOnTheFirstVisitAndRightOnceThePatientsOwnTreatmentIsDone) {
    for (int patient = 0; patient < 5; ++patient) {
        SCOPED_TRACE("patient " + std::to_string(patient));
        // treatedPatient is static and outlives a scene, so it is cleared to make this a first
        // visit.
        MiniGameSelection::treatedPatient = -1;
        OpenCarousel(patient);
        ASSERT_EQ(carousel()->currentPos[MiniGameSelection::kCheckedIcon], MiniGameSelection::kCheckUpSlot)
            << "the carousel opens on the check-up";
        EXPECT_EQ(iconButton(middleIcon()).onClick.arg.i, 10);
        Tap(*carousel()->gamesIcon[middleIcon()]);
        EXPECT_TRUE(carousel()->cross->activeInHierarchy());
        EXPECT_FALSE(carousel()->tick->activeInHierarchy());

        // The patient's own report: off to the treatment, which brings the child back here.
        while (carousel()->currentPos[MiniGameSelection::kCheckedIcon] != patient) Turn(true);
        Tap(*carousel()->gamesIcon[middleIcon()]);
        ASSERT_TRUE(carousel()->tick->activeInHierarchy());
        // Recorded at the tap itself, before the leave delay has run.
        EXPECT_EQ(MiniGameSelection::treatedPatient, patient);

        // Opening the scene again stands in for the return from the treatment. treatedPatient
        // still holds this patient, so the same check-up icon now earns the tick.
        OpenCarousel(patient);
        Tap(*carousel()->gamesIcon[middleIcon()]);
        EXPECT_TRUE(carousel()->tick->activeInHierarchy()) << "the check-up after the own treatment";
        Seconds(MiniGameSelection::kLeaveDelay + 0.1f);
        EXPECT_EQ(LoadingScene::sceneInd, 10);
        EXPECT_EQ(MiniGameSelection::treatedPatient, -1) << "the check-up ends the visit";
    }
}

TEST_F(ReportCheckTest, AnotherPatientsTreatmentDoesNotOpenTheCheckUp) {
    // A treatment has been done, but for patient 2 while patient 3 is here: the check-up must
    // compare the patients, not just look for a value other than -1.
    MiniGameSelection::treatedPatient = 2;
    OpenCarousel(3);
    Tap(*carousel()->gamesIcon[middleIcon()]);
    EXPECT_TRUE(carousel()->cross->activeInHierarchy());
}

TEST_F(ReportCheckTest, AWrongReportShowsTheCrossUntilTheNextTurnAndTheChildCanTryAgain) {
    OpenCarousel(4);
    ASSERT_NE(carousel()->currentPos[MiniGameSelection::kCheckedIcon], 4);
    Tap(*carousel()->gamesIcon[middleIcon()]);
    EXPECT_TRUE(playing("Wrong Report"));
    EXPECT_TRUE(carousel()->cross->activeInHierarchy());
    EXPECT_TRUE(carousel()->next->activeInHierarchy());
    EXPECT_TRUE(carousel()->back->activeInHierarchy());
    EXPECT_TRUE(manager()->selectionPop->activeInHierarchy());
    // Longer than the leave delay, so a departure wrongly started by the cross would show up here.
    Seconds(2);
    EXPECT_EQ(rt->activeSceneIndex(), kReportCheck);
    // One Back is enough for patient 4: the carousel opens with icon 1 in the check-up slot, 5,
    // and (5 + 5) % 6 = 4.
    Tap(*carousel()->back);
    EXPECT_FALSE(carousel()->cross->activeInHierarchy());
    EXPECT_TRUE(playing("Report Next"));
    // Lets the turn finish, since the icon coming into the middle takes no tap before it arrives.
    Seconds(0.4f);
    ASSERT_EQ(carousel()->currentPos[MiniGameSelection::kCheckedIcon], 4);
    Tap(*carousel()->gamesIcon[middleIcon()]);
    EXPECT_TRUE(carousel()->tick->activeInHierarchy());
}

TEST_F(ReportCheckTest, TheCheckLooksOnlyAtIcon1sSlotNotAtTheIconTapped) {
    OpenCarousel(1);
    while (carousel()->currentPos[MiniGameSelection::kCheckedIcon] != 1) Turn(true);
    // Calls the check directly with a number that belongs to no icon in these tests. The tick
    // still appears because icon 1 is in slot 1, and 99 is passed on unchanged as the scene to
    // load.
    carousel()->LoadSelectedGame(99);
    EXPECT_TRUE(carousel()->tick->activeInHierarchy());
    Seconds(1.2f);
    EXPECT_EQ(LoadingScene::sceneInd, 99);
}

TEST_F(ReportCheckTest, ClosingAndOpeningThePanel) {
    OpenCarousel(0);
    engine::Transform& panel = carousel()->transform();
    carousel()->ClosePanel();
    EXPECT_TRUE(buttonReady()) << "the report button wakes at once";
    Seconds(MiniGameSelection::kPanelSeconds + 0.05f);
    EXPECT_FLOAT_EQ(panel.localScale().y, 0.0f);
    // The pop-up goes inactive by the end of the shrinking, whereas opening activates it at once
    // so that the growing panel can be seen.
    EXPECT_FALSE(manager()->selectionPop->activeInHierarchy());
    carousel()->ActivatePanel();
    EXPECT_TRUE(manager()->selectionPop->activeInHierarchy());
    Seconds(MiniGameSelection::kPanelSeconds + 0.05f);
    EXPECT_FLOAT_EQ(panel.localScale().y, MiniGameSelection::kOpenScaleY);
}

}  // namespace
