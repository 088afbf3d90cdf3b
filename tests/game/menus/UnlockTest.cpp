/*
 * Plays the unlock screen through taps and simulated time, and checks the scene's objects against
 * the preference store. A test writes the balance and the Lock keys first and opens the screen
 * afterwards, so the screen loads with them in place. From there a tap on a badge raises the
 * pop-up, which pauses time and sets the shared isDrag lock, and a tap on its board pays, closes
 * or leaves. Waits between the checks separate what happens on the tap from what follows the coin
 * animation.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/menus/RewardedVideoScript.h"
#include "game/menus/UnlockingScript.h"
#include "tests/game/menus/MenusTestSupport.h"

namespace {

using game::SettingHandler;

// The real unlock screen (build index 17) with its prefabs.
class UnlockScreenTest : public menustest::MenusTest {
protected:
    static constexpr int kScreen = 17;
    static constexpr int kSelection = 2;
    void SetUp() override {
        MenusTest::SetUp();
        // The unlock screen alone gets a scene file; the other entries are there so that a change
        // to index 2 finds a scene in the table.
        rt->SetBuildTable({{0, "MainMenu"}, {1, "Loading"}, {kSelection, "SelectionScene"}, {kScreen, "UnlockScreen"}});
        files = {{kScreen, "scenes/UnlockScreen.json"}};
    }
    void OpenScreen() {
        Open(kScreen);
        Frames(2);
    }
    engine::GameObject& Obj(const char* name) { return *rt->Find(name); }
    // Looks below Canvas and then PopUps, in each case for the path as given and then under
    // Badges. "LockBandage/Price" is therefore also found at "Canvas/Badges/LockBandage/Price",
    // and the first match wins. A path found nowhere throws with its name, so callers need no null
    // check.
    engine::GameObject& Path(const char* path) {
        for (auto* root : {"Canvas", "PopUps"})
            if (auto* r = rt->Find(root))
                for (std::string at : {std::string(path), "Badges/" + std::string(path)})
                    if (engine::Transform* t = r->transform().Find(at)) return t->gameObject();
        throw std::runtime_error(std::string("no ") + path);
    }
    game::UnlockingScript& Screen() { return *engine::FindObjectOfType<game::UnlockingScript>(); }
    bool Interactable(engine::GameObject& o) { return o.GetComponent<engine::Button>()->interactable; }
    engine::Color ImageColour(engine::GameObject& o) { return o.GetComponent<engine::Image>()->color; }
    void TapPath(const char* path) { Tap(Path(path)); }
    // The counter's value, which trails the stored balance while coins are animated; tests wait
    // before comparing the two.
    int Balance() { return game::CoinCollectionSystem::instance->currentCoin; }
    // Sees every line since the log was last cleared, so a test that repeats a step has to clear
    // it in between.
    bool HasError() {
        for (auto& l : engine::Log::Lines())
            if (l.level == engine::LogLevel::Error) return true;
        return false;
    }
};

TEST_F(UnlockScreenTest, LockedItemsStartHalfSeeThroughWithTheirBadgeAndUnlockedOnesStayUnlocked) {
    engine::PlayerPrefs::SetInt("LockMedicine", 1);
    OpenScreen();
    EXPECT_TRUE(Path("LockBandage").activeSelf());
    EXPECT_FALSE(Interactable(Path("BandageCard/Bandage")));
    EXPECT_FLOAT_EQ(ImageColour(Path("BandageCard/Bandage")).a, 0.5f);
    EXPECT_FALSE(Path("LockMedicine").activeSelf()) << "unlocked in an earlier run";
    EXPECT_TRUE(Interactable(Path("MedicineCard/Medicine")));
    EXPECT_FLOAT_EQ(ImageColour(Path("MedicineCard/Medicine")).a, 1.0f);
}

TEST_F(UnlockScreenTest, PayingThePriceEqualToTheBalanceUnlocksForGoodAndLeavesZero) {
    // The bandage costs 30, so this is the boundary case: 30 - 30 leaves 0 and must still count as
    // enough.
    StoreBalance(30);
    OpenScreen();
    TapPath("LockBandage");
    EXPECT_TRUE(Path("UnlockPopUp").activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(SettingHandler::isDrag);
    EXPECT_FALSE(Path("Play").activeSelf()) << "the scene's buttons hide behind the pop-up";

    TapPath("UnlockPopUp/Board/Coins");
    EXPECT_FALSE(Path("UnlockPopUp").activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    // The key is written on the tap itself, before any time passes, while the counter and the
    // badge are checked after the deduction has had time to run.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LockBandage", 0), 1);
    EXPECT_TRUE(Interactable(Path("BandageCard/Bandage")));
    EXPECT_FLOAT_EQ(ImageColour(Path("BandageCard/Bandage")).a, 1.0f);
    Seconds(0.6f);
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(CounterText(), "0");
    EXPECT_FALSE(Path("LockBandage").activeSelf());
    Seconds(1.0f);
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_TRUE(Path("Play").activeSelf()) << "the deduction's end gives the buttons back";
    EXPECT_TRUE(Path("LockBath").activeSelf());

    // A later run finds it unlocked.
    Open(kScreen);
    Frames(2);
    EXPECT_FALSE(Path("LockBandage").activeSelf());
    EXPECT_TRUE(Interactable(Path("BandageCard/Bandage")));
}

// A bought item's badge stays away through every way the screen gives its
// buttons back: the end of the deduction, another pop-up closed, the
// not-enough-coins OK, and the video prompt.
TEST_F(UnlockScreenTest, ABoughtItemsBadgeStaysAwayWhateverGivesTheButtonsBack) {
    // 50 pays the bandage's 30 and leaves 20, too little for the bath, which brings up the
    // not-enough-coins notice further down.
    StoreBalance(50);
    OpenScreen();
    TapPath("LockBandage");
    TapPath("UnlockPopUp/Board/Coins");
    Seconds(3);
    EXPECT_FALSE(SettingHandler::isDrag);
    // activeInHierarchy takes the parents into account too, so this tells whether the object
    // really shows, not just whether its own flag is set.
    EXPECT_TRUE(Path("Play").activeInHierarchy());
    EXPECT_FALSE(Path("LockBandage").activeInHierarchy()) << "after the deduction";
    EXPECT_TRUE(Path("LockMedicine").activeInHierarchy());

    TapPath("LockMedicine");
    TapPath("UnlockPopUp/Board/Close");
    Seconds(1);
    EXPECT_FALSE(Path("LockBandage").activeInHierarchy()) << "after closing another pop-up";
    EXPECT_TRUE(Path("LockMedicine").activeInHierarchy());

    TapPath("LockBath");
    TapPath("UnlockPopUp/Board/Coins");
    TapPath("NotEnoughCoinPopUp/Board/Ok");
    Seconds(1);
    EXPECT_FALSE(Path("LockBandage").activeInHierarchy()) << "after the not-enough-coins OK";
    EXPECT_TRUE(Path("LockBath").activeInHierarchy());

    auto& video = *engine::FindObjectOfType<game::RewardedVideoScript>();
    // Hides and returns the buttons directly, as no video has to play for this check.
    video.SetSceneButtonsShown(false);
    video.SetSceneButtonsShown(true);
    EXPECT_FALSE(Path("LockBandage").activeInHierarchy()) << "after the video prompt";
    EXPECT_TRUE(Path("LockMedicine").activeInHierarchy());
    EXPECT_TRUE(Path("Play").activeInHierarchy());
}

TEST_F(UnlockScreenTest, ClosingThePopUpChangesNoCoinsAndNoKey) {
    StoreBalance(80);
    OpenScreen();
    TapPath("LockMedicine");
    TapPath("UnlockPopUp/Board/Close");
    // Long enough for a deduction to have ended, so a charge made by mistake would show in both
    // balances.
    Seconds(1.5f);
    EXPECT_FALSE(Path("UnlockPopUp").activeSelf());
    EXPECT_EQ(Balance(), 80);
    EXPECT_EQ(Stored(), 80);
    // Asks for the key itself, since a stored 0 would also read as locked.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("LockMedicine"));
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(Path("Play").activeSelf());
    EXPECT_TRUE(Path("LockMedicine").activeSelf());
}

TEST_F(UnlockScreenTest, TooFewCoinsShowsTheNoticeAndOkPutsTheItemBackGrey) {
    // One coin short of 100 and below the bath's price, so the tap on Coins must end in the
    // notice.
    StoreBalance(99);
    OpenScreen();
    TapPath("LockBath");
    TapPath("UnlockPopUp/Board/Coins");
    EXPECT_TRUE(Path("NotEnoughCoinPopUp").activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.0f) << "the screen stays paused until OK";
    EXPECT_TRUE(SettingHandler::isDrag);
    TapPath("NotEnoughCoinPopUp/Board/Ok");
    EXPECT_FALSE(Path("NotEnoughCoinPopUp").activeSelf());
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(Path("LockBath").activeSelf());
    EXPECT_TRUE(Path("Play").activeSelf());
    EXPECT_NEAR(ImageColour(Path("BathCard/Bath")).r, 200 / 255.0f, 1e-3f);
    // 128/255 is about 0.502, so the tolerance of 0.001 tells this grey apart from the 0.5 a
    // locked item starts with.
    EXPECT_NEAR(ImageColour(Path("BathCard/Bath")).a, 128 / 255.0f, 1e-3f);
    EXPECT_FALSE(Interactable(Path("BathCard/Bath")));
    Seconds(1.0f);
    EXPECT_EQ(Balance(), 99);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("LockBath"));
}

TEST_F(UnlockScreenTest, APriceLabelThatIsNotAPlainNumberLogsAnErrorAndUnlocksNothing) {
    // Nothing, a letter O for a zero, a sign, a decimal point, a leading space, and a number
    // beyond the int limit of 2147483647. The balance of 1000 rules out a refusal for lack of
    // coins.
    for (const char* bad : {"", "3O", "-5", "12.5", " 30", "99999999999"}) {
        SCOPED_TRACE(bad);
        // Without this an error from the previous label would satisfy the check for this one.
        engine::Log::ClearLines();
        StoreBalance(1000);
        engine::PlayerPrefs::DeleteKey("LockBandage");
        OpenScreen();
        // Set after opening, because each opening loads the scene's own label again.
        Path("LockBandage/Price").GetComponent<engine::Text>()->text = bad;
        TapPath("LockBandage");
        TapPath("UnlockPopUp/Board/Coins");
        Seconds(1.5f);
        EXPECT_TRUE(HasError());
        EXPECT_EQ(Balance(), 1000);
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("LockBandage"));
        EXPECT_TRUE(Path("UnlockPopUp").activeSelf()) << "the child can still close it";
        TapPath("UnlockPopUp/Board/Close");
        EXPECT_FALSE(SettingHandler::isDrag);
    }
    EXPECT_EQ(game::UnlockingScript::ParsePrice("0"), 0);
    EXPECT_EQ(game::UnlockingScript::ParsePrice("250"), 250);
}

TEST_F(UnlockScreenTest, TheTreatmentButtonLeavesForThePatientSelectionAndTheBadgeCanBeDroppedOnReturn) {
    // With no coins at all, the way to the treatment must still be open.
    StoreBalance(0);
    OpenScreen();
    TapPath("LockBath");
    TapPath("UnlockPopUp/Board/Treat");
    // Both buttons go dead at once, so nothing can be bought or closed in the time before the
    // scene changes.
    EXPECT_FALSE(Interactable(Path("UnlockPopUp/Board/Coins")));
    EXPECT_FALSE(Interactable(Path("UnlockPopUp/Board/Close")));
    EXPECT_EQ(game::GameManager::buttonIndex, 2);
    Seconds(0.7f);
    // The change falls between 0.7 and 0.9 seconds after the tap.
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), kScreen);
    Seconds(0.2f);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), kSelection) << "straight there, no loading scene";
    EXPECT_FALSE(SettingHandler::isDrag) << "the patient selection opens unlocked";

    OpenScreen();
    // The screen has been opened anew, yet the badge tapped before leaving is the one that goes:
    // the choice outlasts the scene.
    Screen().DisableButtonFromMinigame();
    EXPECT_FALSE(Path("LockBath").activeSelf());
    EXPECT_TRUE(Path("LockBandage").activeSelf());
}

}  // namespace
