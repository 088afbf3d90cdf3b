// The back key and the exit pop-up, in the test level with the real prefab.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/services/OfflineAnalytics.h"
#include "engine/services/Services.h"
#include "game/frame/ExitPopUp.h"
#include "game/frame/GameManager.h"
#include "game/frame/SettingHandler.h"
#include "tests/game/frame/FrameFixture.h"

namespace frametest {
namespace {

// Drives the exit pop-up with scripted back keys and taps in the small test level, then reads the
// result from what is shown, from the log and from shared state. The back key opens the pop-up,
// which hides the level's buttons, sets the drag lock and stops the clock. No, hiding the panel or
// destroying the pop-up must undo that, while Yes ends in a quit request. The lock, the back key
// switch and the time scale are static, so a value set in one step carries over to the next.
class ExitPopUpTest : public FrameLevelTest {
protected:
    void SetUp() override {
        FrameLevelTest::SetUp();
        Frames(1);
    }
    bool popUpShown() { return shown("ExitPopUp.ExitPopBg"); }
    bool dimShown() { return shown("ExitPopUp.blackTexture"); }
    bool levelButtonsShown() { return shown("/Settings/SettingsButton") && shown("/Canvas/LevelButton"); }
    // Counts over the whole log, so the number only grows: a press that is ignored leaves it
    // unchanged, and one that opens the pop-up adds one. The text must match exactly.
    int exitLines() {
        int n = 0;
        for (auto& l : engine::Log::Lines())
            if (l.text == "Exit Button Pressed") ++n;
        return n;
    }
};

TEST_F(ExitPopUpTest, StartsHiddenAndTheBackKeyOpensItOverHiddenButtons) {
    EXPECT_FALSE(popUpShown());
    EXPECT_FALSE(dimShown());
    EXPECT_TRUE(levelButtonsShown());

    Play("key back\n");
    EXPECT_EQ(exitLines(), 1);
    EXPECT_TRUE(popUpShown());
    EXPECT_TRUE(dimShown());
    // Checked one by one, because levelButtonsShown() is already false when just one of the two is
    // hidden.
    EXPECT_FALSE(shown("/Settings/SettingsButton"));
    EXPECT_FALSE(shown("/Canvas/LevelButton"));

    Play("key back\n");
    EXPECT_EQ(exitLines(), 1) << "already shown: the back key does nothing";

    Play("tap button:ExitPopUp.NoButton\n");
    EXPECT_FALSE(popUpShown());
    EXPECT_FALSE(dimShown());
    EXPECT_TRUE(levelButtonsShown());
    EXPECT_FALSE(engine::Device::quitRequested());

    Play("key back\n");
    EXPECT_EQ(exitLines(), 2) << "after no, the back key opens it again";
}

TEST_F(ExitPopUpTest, BackKeyDoesNothingWhileAnotherPanelOwnsTheScreen) {
    // The flag reads the other way round from its name: false makes the back key do nothing, true
    // lets it through.
    game::GameManager::stopEscacpe = false;  // as the main menu's privacy panel leaves it
    Play("key back\n");
    EXPECT_EQ(exitLines(), 0);
    EXPECT_FALSE(popUpShown());

    game::GameManager::stopEscacpe = true;
    Play("tap button:SettingHandler.SettingPanel\n"
         "key back\n");
    EXPECT_EQ(exitLines(), 0) << "the settings panel is open";
    EXPECT_FALSE(popUpShown());

    Play("tap button:SettingHandler.CrossBtn\n"
         "key back\n");
    // One, not three: the two presses ignored earlier were neither logged nor kept for later.
    EXPECT_EQ(exitLines(), 1) << "closing the panel gives the back key back";
    EXPECT_TRUE(popUpShown());
}

TEST_F(ExitPopUpTest, TheLevelWaitsBehindThePopUpAndNoGivesTheLockAndClockBackAsFound) {
    struct Case {
        const char* name;
        bool lockedBefore;
    };
    // The second case tells giving back from merely clearing: a lock that was true before must
    // still be true after No, so a No that always set false would fail here.
    for (Case c : {Case{"a free level", false}, Case{"a pop-up already holding the lock", true}}) {
        SCOPED_TRACE(c.name);
        game::SettingHandler::isDrag = c.lockedBefore;
        Play("key back\n");
        ASSERT_TRUE(popUpShown());
        EXPECT_TRUE(game::SettingHandler::isDrag);
        EXPECT_EQ(engine::Time::timeScale, 0.0f);
        // If this press saved the state again it would save true and 0, and the free level would
        // end locked with its clock stopped.
        Play("key back\n");  // already up: nothing changes what No gives back
        Play("tap button:ExitPopUp.NoButton\n");
        EXPECT_EQ(game::SettingHandler::isDrag, c.lockedBefore);
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        // The second case ends with the lock still true; without this reset the check after the
        // loop would find that lock.
        game::SettingHandler::isDrag = false;
    }
    // Hidden by other code than No: the level is given back all the same.
    Play("key back\n");
    ASSERT_TRUE(popUpShown());
    auto bg = engine::ScriptTargets::Resolve("ExitPopUp.ExitPopBg");
    bg.object->SetActive(false);
    Frames(1);
    EXPECT_FALSE(game::SettingHandler::isDrag);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(ExitPopUpTest, NoBringsBackOnlyTheButtonsThePopUpHid) {
    // A level that has ended hides its gear; the pop-up must not bring it back.
    auto gear = engine::ScriptTargets::Resolve("/Settings/SettingsButton");
    ASSERT_TRUE(gear.object);
    gear.object->SetActive(false);
    Play("key back\n");
    ASSERT_TRUE(popUpShown());
    EXPECT_FALSE(shown("/Canvas/LevelButton"));
    Play("tap button:ExitPopUp.NoButton\n");
    EXPECT_TRUE(shown("/Canvas/LevelButton")) << "hidden by the pop-up, shown again";
    EXPECT_FALSE(shown("/Settings/SettingsButton")) << "hidden before the pop-up came up, it stays hidden";
}

TEST_F(ExitPopUpTest, ALevelLeftWithThePopUpUpTakesNeitherTheLockNorTheStoppedClockAlong) {
    // A tap that leaves the level in the very frame the back key comes: the
    // next scene must not open locked and frozen (the loading bar would
    // never fill).
    Play("key back\n");
    ASSERT_TRUE(popUpShown());
    auto holder = engine::ScriptTargets::Resolve("ExitPopUp.ExitPopBg");
    ASSERT_TRUE(holder.object);
    // Destroys the parent of ExitPopBg, so the whole pop-up goes while it still holds the lock and
    // the clock, and No is never tapped.
    engine::Destroy(&holder.object->transform().parent()->gameObject());
    Frames(1);
    EXPECT_FALSE(game::SettingHandler::isDrag);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(ExitPopUpTest, YesReportsTheQuitAndQuits) {
    Play("key back\n"
         "tap button:ExitPopUp.YesButton\n");
    EXPECT_TRUE(engine::Device::quitRequested());
    auto* analytics = engine::Services::offlineAnalytics();
    ASSERT_NE(analytics, nullptr);
    ASSERT_FALSE(analytics->events().empty());
    // The quit must be the last event reported, whatever came before it. The asserts above stop
    // the test before a null pointer or an empty list is read.
    const auto& e = analytics->events().back();
    EXPECT_EQ(e.name, "MainMenu");
    ASSERT_EQ(e.params.size(), 1u);
    EXPECT_EQ(e.params.begin()->first, "QuitedGame");
    EXPECT_EQ(e.params.begin()->second, "Quit Game From Main Menu");
}

}  // namespace
}  // namespace frametest
