// The lens pick on its real scene file: the arrows come after 3.5 s, paging
// ends at both ends, a wrong pick shows the cross until the next page turn,
// the right lens pays once and leads back to the report check by itself;
// and the eyelid's blink loop.
#include <string>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/menus/SelectionManager.h"
#include "game/treatments/EyeScript.h"
#include "game/treatments/LensSelection.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using game::LensSelection;

// Scene index that SetUp maps to the scene file. Tests also compare it with activeSceneIndex() to
// see whether the pick has left the scene yet.
constexpr int kLens = 9;

class LensTest : public frametest::FrameTest {
protected:
    // The base SetUp runs first, then the scene file is registered. selectedAnimal is static and
    // has to be set before the scene opens; with this value the tests expect "Elephant" in the
    // reports and lens 2 as the right pick.
    void SetUp() override {
        FrameTest::SetUp();
        files[kLens] = "scenes/LensSelection.json";
        game::SelectionManager::selectedAnimal = 2;
    }
    // Leaves the scene on page 0 with the arrows showing, 0.1 s past their delay. ASSERT_NE needs
    // a void function, so the tests fetch the pick through lens() instead of getting it returned.
    void OpenChoosing() {
        Open(kLens);
        Frames(1);
        ASSERT_NE(lens(), nullptr);
        Seconds(LensSelection::kArrowsDelay + 0.1f);
    }
    // Searches again on each call, so no pointer is kept across a scene change.
    static LensSelection* lens() { return engine::FindObjectOfType<LensSelection>(); }
    static engine::Button& button(const engine::Ref<engine::GameObject>& obj) { return *obj->GetComponent<engine::Button>(); }
    // The true argument lets the search reach pages that are switched off: the tests read the
    // buttons of all five pages while just one of them is showing.
    static engine::Button& lensButton(int page) {
        return *lens()->allButtonsObjects[page]->GetComponentInChildren<engine::Button>(true);
    }
    // Gives the index of the active page, or -1 when none is active. A second active page fails
    // the test here, so each caller also checks that pages never overlap.
    static int shownPage() {
        int shown = -1;
        for (int i = 0; i < lens()->allButtonsObjects.Count(); ++i)
            if (lens()->allButtonsObjects[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "one page at a time";
                shown = i;
            }
        return shown;
    }
    void TapArrow(const engine::Ref<engine::GameObject>& arrow) { Tap(*arrow); }
    // Taps the lens of whichever page is showing, so a test first turns to the page it wants. Some
    // page must be active, as the result of shownPage() is used as an index.
    void TapLens() { Tap(lensButton(shownPage()).gameObject()); }
};

TEST_F(LensTest, TheSceneSetsItsCoinsAndShowsTheArrowsAfterThreeAndAHalfSeconds) {
    // The reward differs from the 100 expected below, so the check would fail if the scene simply
    // took over the patient's reward. It is set before Open because the scene sets its coins on
    // starting.
    game::GameManager::patientReward = 300;
    Open(kLens);
    Frames(1);
    ASSERT_NE(lens(), nullptr);
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Elephant Lens Scene Started "));
    EXPECT_EQ(game::GameManager::coinAmount, 100);
    EXPECT_EQ(shownPage(), 0);
    // Brackets the delay: 0.1 s before it both arrows are still hidden, and 0.2 s later, 0.1 s
    // past it, both are there.
    Seconds(LensSelection::kArrowsDelay - 0.1f);
    EXPECT_FALSE(lens()->right->activeInHierarchy());
    EXPECT_FALSE(lens()->left->activeInHierarchy());
    Seconds(0.2f);
    EXPECT_TRUE(lens()->right->activeInHierarchy());
    EXPECT_TRUE(lens()->left->activeInHierarchy());
    EXPECT_FALSE(button(lens()->left).interactable) << "no going back from the first page";
    EXPECT_TRUE(button(lens()->right).interactable);
    for (int page = 0; page < 5; ++page)
        EXPECT_EQ(lensButton(page).onClick.arg.i, page) << "page " << page << " carries its lens";
}

TEST_F(LensTest, PagingRunsThroughTheFivePagesAndStopsAtBothEnds) {
    OpenChoosing();
    struct Step {
        bool forward;
        int page;
        bool leftOn, rightOn;
    };
    // Each row gives the state after one tap. Four taps forward reach page 4 and the fifth changes
    // nothing; four back reach page 0 and the last again changes nothing.
    const Step steps[] = {{true, 1, true, true},  {true, 2, true, true},   {true, 3, true, true},
                          {true, 4, true, false}, {true, 4, true, false},  {false, 3, true, true},
                          {false, 2, true, true}, {false, 1, true, true},  {false, 0, false, true},
                          {false, 0, false, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.forward ? "forward" : "back") + " to " + std::to_string(s.page));
        TapArrow(s.forward ? lens()->right : lens()->left);
        EXPECT_EQ(lens()->LevelIndex, s.page);
        EXPECT_EQ(shownPage(), s.page);
        EXPECT_EQ(button(lens()->left).interactable, s.leftOn);
        EXPECT_EQ(button(lens()->right).interactable, s.rightOn);
    }
    // The loop ends on page 0, where the right arrow works, so this tap is a real page turn and
    // has to be heard.
    TapArrow(lens()->right);
    EXPECT_TRUE(playing("Click"));
}

TEST_F(LensTest, ATurnPastAnEndStillShowsTheEndPage) {
    OpenChoosing();
    // Calls the method directly, because a tap on a switched-off arrow would not test its own
    // limit. Of the six forward calls below, four reach page 4 and two must be held there.
    lens()->NextLevelInterface(false);
    EXPECT_EQ(lens()->LevelIndex, 0);
    EXPECT_EQ(shownPage(), 0);
    for (int i = 0; i < 6; ++i) lens()->NextLevelInterface(true);
    EXPECT_EQ(lens()->LevelIndex, 4);
    EXPECT_EQ(shownPage(), 4);
}

TEST_F(LensTest, AWrongPickShowsTheCrossUntilThePageTurns) {
    // The four lenses other than 2, the right one in this scene.
    const int wrong[] = {0, 1, 3, 4};
    OpenChoosing();
    for (int page : wrong) {
        SCOPED_TRACE("lens " + std::to_string(page));
        while (lens()->LevelIndex < page) TapArrow(lens()->right);
        while (lens()->LevelIndex > page) TapArrow(lens()->left);
        TapLens();
        EXPECT_TRUE(lens()->cross->activeInHierarchy());
        EXPECT_FALSE(lens()->tick->activeInHierarchy());
        EXPECT_TRUE(playing("SelectLevel"));
        // Page 4 has no next page, so there the turn goes back; the cross must go in either
        // direction. The two loops above then walk from wherever this turn ended to the next wrong
        // lens, for example from page 2 on to 3.
        TapArrow(page < 4 ? lens()->right : lens()->left);
        EXPECT_FALSE(lens()->cross->activeInHierarchy());
    }
    EXPECT_EQ(game::GameManager::coinAmount, 100) << "nothing paid for wrong lenses";
}

TEST_F(LensTest, TheRightLensPaysOnceAndLeadsBackToTheReportCheckByItself) {
    OpenChoosing();
    // The purse is compared with its own earlier balance, so the test does not depend on what it
    // held at the start.
    const int before = game::CoinCollectionSystem::instance->currentCoin;
    TapArrow(lens()->right);
    TapArrow(lens()->right);
    TapLens();
    EXPECT_TRUE(lens()->tick->activeInHierarchy());
    EXPECT_TRUE(playing("SelectLevel"));
    for (int page = 0; page < 5; ++page) EXPECT_FALSE(lensButton(page).interactable) << "page " << page;
    TapLens();  // a second tap on the switched-off button
    // The reward is still waiting 0.1 s before the loading delay ends. 0.1 s after it, coinAmount
    // is 0 and the tick, arrows and settings button are gone.
    Seconds(LensSelection::kLoadingDelay - 0.1f);
    EXPECT_EQ(game::GameManager::coinAmount, 100);
    Seconds(0.2f);
    EXPECT_EQ(game::GameManager::coinAmount, 0);
    EXPECT_FALSE(lens()->tick->activeInHierarchy());
    EXPECT_FALSE(lens()->setBtn->activeInHierarchy());
    EXPECT_FALSE(lens()->right->activeInHierarchy());
    EXPECT_FALSE(lens()->left->activeInHierarchy());
    // The next delay counts from the end of the loading delay, not from the tap. The clock stands
    // 0.1 s past the loading delay, so this wait stops 0.1 s short of the scene change and the 0.2
    // s below crosses it.
    Seconds(LensSelection::kNextDelay - 0.2f);
    EXPECT_EQ(rt->activeSceneIndex(), kLens);
    EXPECT_EQ(game::CoinCollectionSystem::instance->currentCoin, before + 100) << "paid once";
    EXPECT_FALSE(reported("LevelCompleted", " Elephant Lens Scene Completed "));
    Seconds(0.2f);
    EXPECT_TRUE(reported("LevelCompleted", " Elephant Lens Scene Completed "));
    // sceneInd already holds the target, 6, while scene 1 is the active one on the way there.
    EXPECT_EQ(game::LoadingScene::sceneInd, 6);
    EXPECT_EQ(rt->activeSceneIndex(), 1);
    // Counts every event that carries the parameter, whatever its text, so a second completion
    // caused by the second tap would show.
    int completions = 0;
    for (auto& e : analytics().events())
        if (e.params.count("LevelCompleted")) ++completions;
    EXPECT_EQ(completions, 1);
}

// Once the right lens is picked the tick stays under it: the arrows are
// switched off and no page turn (a tap or a bound call) shows another lens.
TEST_F(LensTest, AfterTheRightPickThePageStaysWithTheTickUnderIt) {
    OpenChoosing();
    TapArrow(lens()->right);
    TapLens();  // a wrong lens first: the cross is up
    TapArrow(lens()->right);
    TapLens();
    ASSERT_TRUE(lens()->tick->activeInHierarchy());
    EXPECT_FALSE(lens()->cross->activeInHierarchy());
    EXPECT_FALSE(button(lens()->right).interactable);
    EXPECT_FALSE(button(lens()->left).interactable);
    TapArrow(lens()->right);
    TapArrow(lens()->left);
    lens()->NextLevelInterface(true);
    EXPECT_EQ(lens()->LevelIndex, 2);
    EXPECT_EQ(shownPage(), 2) << "the tick belongs under this lens";
    // A direct call with a wrong lens, as the switched-off buttons would not let a tap through.
    lens()->LoadScene(3);
    EXPECT_FALSE(lens()->cross->activeInHierarchy()) << "no cross beside the tick";
    // The arrows' own timer does not bring them back after the pick.
    lens()->DelayText();
    // Passes the moment when the pick hides the arrows, so DelayText is tried both before and
    // after it.
    Seconds(LensSelection::kLoadingDelay + 0.1f);
    EXPECT_FALSE(lens()->right->activeInHierarchy());
    lens()->DelayText();
    EXPECT_FALSE(lens()->right->activeInHierarchy());
    EXPECT_FALSE(lens()->left->activeInHierarchy());
}

TEST_F(LensTest, WhileTheInputIsLockedNeitherPagingNorPickingReacts) {
    OpenChoosing();
    // isDrag is the game-wide input lock. The methods are called directly, so it is their own
    // check of the lock that is tested and not the buttons.
    game::SettingHandler::isDrag = true;
    lens()->NextLevelInterface(true);
    EXPECT_EQ(lens()->LevelIndex, 0);
    lens()->LoadScene(1);
    EXPECT_FALSE(lens()->cross->activeInHierarchy());
    lens()->LoadScene(2);
    EXPECT_FALSE(lens()->tick->activeInHierarchy());
    // The ignored pick must not use up the right lens: its button still works for a later tap.
    EXPECT_TRUE(lensButton(2).interactable);
    // Gives the timers of a pick that got through time to show themselves by a scene change.
    Seconds(8);
    EXPECT_EQ(rt->activeSceneIndex(), kLens);
}

class EyeScriptTest : public enginetest::EngineTest {};

TEST_F(EyeScriptTest, TheLidOpensAtOnceClosesAfterTheRandomWaitAndReopensAQuarterSecondLater) {
    auto& obj = Make("Eyelid");
    auto& sprite = obj.AddComponent<engine::SpriteRenderer>();
    auto& eye = obj.AddComponent<game::EyeScript>();
    // Equal limits make the random wait exactly 1 s. The lid is open at 0.9 s, shut at 1.05 s, and
    // open again at 1.3 s, a quarter second after the blink at 1.0 s plus 0.05 s.
    eye.minDelay = 1.0f;
    eye.maxDelay = 1.0f;
    Frames(1);
    EXPECT_FALSE(sprite.enabled()) << "open: the lid is hidden";
    Seconds(0.9f);
    EXPECT_FALSE(sprite.enabled());
    Seconds(0.15f);
    EXPECT_TRUE(sprite.enabled()) << "blink";
    Seconds(0.25f);
    EXPECT_FALSE(sprite.enabled());
}

TEST_F(EyeScriptTest, AnImageLidBlinksAndALidWithNeitherFlagKeepsTimingAndChangesNothing) {
    struct Case {
        bool sprite, image;
        bool spriteChanges, imageChanges;
    };
    // Both lids carry a sprite and an image, so a change to the wrong component would be seen. The
    // first blinks by its image, the second has neither flag set.
    const Case cases[] = {{false, true, false, true}, {false, false, false, false}};
    for (const Case& c : cases) {
        auto& obj = Make("Eyelid");
        auto& sprite = obj.AddComponent<engine::SpriteRenderer>();
        auto& image = obj.AddComponent<engine::Image>();
        auto& eye = obj.AddComponent<game::EyeScript>();
        eye.IsSpriteRendererBased = c.sprite;
        eye.IsImageBased = c.image;
        eye.minDelay = 0.5f;
        eye.maxDelay = 0.5f;
        Frames(1);
        // An open lid is a disabled image; without the flag the image stays as it was, enabled.
        EXPECT_EQ(image.enabled(), !c.imageChanges);
        EXPECT_TRUE(sprite.enabled());
        EXPECT_TRUE(eye.IsInvoking("CloseEyeLid"));
        Seconds(0.55f);
        // True in both cases for different reasons: the first lid has just shut, the second was
        // never touched. The pending OpenEyeLid below shows that the loop itself has moved on.
        EXPECT_TRUE(image.enabled());
        EXPECT_TRUE(eye.IsInvoking("OpenEyeLid")) << "the loop runs either way";
        EXPECT_TRUE(sprite.enabled());
    }
}

}  // namespace
