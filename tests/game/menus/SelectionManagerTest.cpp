// Patient selection on its real scene file: paging with the arrows, the
// choice and its hand-off to the clinic decoration through the loading scene.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/SelectionManager.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using game::GameManager;
using game::LoadingScene;
using game::SelectionManager;

// Opens the selection scene in SetUp(), so each test begins on patient 0. The helpers look the
// manager up again on each call, since a scene switch replaces it.
class SelectionManagerTest : public frametest::FrameTest {
protected:
    static constexpr int kSelection = 2;

    void SetUp() override {
        FrameTest::SetUp();
        // Sets one entry in the fixture's scene files and keeps the others, which the hand-off to
        // the loading scene and the clinic relies on.
        files[kSelection] = "scenes/SelectionScene.json";
        Open(kSelection);
        Frames(1);
        ASSERT_NE(manager(), nullptr);
    }
    // Gives a pointer, unlike the button helper below, so that SetUp() can check that the scene
    // has a manager at all.
    SelectionManager* manager() { return engine::FindObjectOfType<SelectionManager>(); }
    engine::Button& button(const engine::Ref<engine::GameObject>& go) { return *go->GetComponent<engine::Button>(); }
    bool leftOn() { return button(manager()->left).interactable; }
    bool rightOn() { return button(manager()->right).interactable; }
    // Uses activeInHierarchy(), so a card under a hidden parent does not count. Returning a list
    // of indices also exposes two cards shown at once.
    std::vector<int> shownCards() {
        std::vector<int> shown;
        for (std::size_t i = 0; i < manager()->allButtonsObjects.size(); ++i)
            if (manager()->allButtonsObjects[i]->activeInHierarchy()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    bool logged(const std::string& text) {
        for (auto& l : engine::Log::Lines())
            if (l.text == text) return true;
        return false;
    }
    void Choose(int patient) { Tap(*manager()->allButtonsObjects[patient]); }
};

TEST_F(SelectionManagerTest, TheSceneOpensOnTheFirstPatientWithOnlyTheRightArrowAndReportsItsStart) {
    EXPECT_EQ(manager()->LevelIndex, 0);
    EXPECT_EQ(shownCards(), std::vector<int>{0});
    EXPECT_FALSE(leftOn());
    EXPECT_TRUE(rightOn());
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Selection Scene Started "));
}

TEST_F(SelectionManagerTest, PagingShowsOneCardAtATimeAndDisablesTheArrowAtEachEnd) {
    struct Step { bool toRight; int index; bool left, right; };
    // Each row gives the direction tapped and the state after it. Walking from 0 to 4 and back
    // covers both ends: at 4 the right arrow is off, at 0 the left one.
    const Step steps[] = {
        {true, 1, true, true},  {true, 2, true, true},  {true, 3, true, true},  {true, 4, true, false},
        {false, 3, true, true}, {false, 2, true, true}, {false, 1, true, true}, {false, 0, false, true},
    };
    for (const Step& s : steps) {
        Tap(*(s.toRight ? manager()->right : manager()->left));
        SCOPED_TRACE("paged to " + std::to_string(s.index));
        EXPECT_EQ(manager()->LevelIndex, s.index);
        EXPECT_EQ(shownCards(), std::vector<int>{s.index});
        EXPECT_EQ(leftOn(), s.left);
        EXPECT_EQ(rightOn(), s.right);
    }
}

TEST_F(SelectionManagerTest, TheDisabledEndArrowNeverPagesOutsideThePatients) {
    Tap(*manager()->left);
    EXPECT_EQ(manager()->LevelIndex, 0);
    // Four taps reach patient 4, the last of five; the other two hit a disabled arrow and must
    // change nothing.
    for (int i = 0; i < 6; ++i) Tap(*manager()->right);
    EXPECT_EQ(manager()->LevelIndex, 4);
    EXPECT_EQ(shownCards(), std::vector<int>{4});
}

TEST_F(SelectionManagerTest, ChoosingAPatientStoresItsRewardAndHidesEverythingElseUntilTheLoadingScene) {
    Tap(*manager()->right);
    Tap(*manager()->right);
    // Noted before the choice, so the expectations do not depend on anything LoadScene() changes.
    const int reward = manager()->coinRewardedOnCompletion[2];
    const std::string name = manager()->allButtonsObjects[2]->name;
    engine::Ref<engine::GameObject> setBtn = manager()->setBtn, left = manager()->left, right = manager()->right;

    // As the card's click does; the scene switch waits for the end of the next frame.
    manager()->LoadScene(2);
    EXPECT_FALSE(setBtn->activeInHierarchy());
    EXPECT_FALSE(left->activeInHierarchy());
    EXPECT_FALSE(right->activeInHierarchy());
    EXPECT_EQ(GameManager::coinAmount, reward);
    EXPECT_EQ(GameManager::patientReward, reward) << "kept for the treatment, past the clinic's own rewards";
    EXPECT_EQ(SelectionManager::selectedAnimal, 2);
    // The hand-off goes through statics, which outlive the scene: sceneInd tells the loading scene
    // (index 1) where to go, here scene 7, and selectedAnimal keeps the patient.
    EXPECT_EQ(LoadingScene::sceneInd, 7);
    EXPECT_TRUE(reported("LevelCompleted", name + " Selected "));
    EXPECT_TRUE(logged(name + " Selected "));
    Frames(1);
    EXPECT_EQ(rt->activeSceneIndex(), 1);
    // Long enough for the loading scene to finish and bring up scene 7.
    Seconds(4.2f);
    EXPECT_EQ(rt->activeSceneIndex(), 7);
    // The choice outlives the scenes that follow.
    EXPECT_EQ(SelectionManager::selectedAnimal, 2);
}

TEST_F(SelectionManagerTest, WhileTheInputIsLockedArrowsAndCardsDoNothing) {
    game::SettingHandler::isDrag = true;
    // Called directly, so the lock must hold inside the methods and not just in the buttons'
    // handling of taps.
    manager()->NextLevelInterface(true);
    manager()->LoadScene(0);
    // One frame more than a scene switch needs, so a choice that got through would show in the
    // scene index.
    Frames(2);
    EXPECT_EQ(manager()->LevelIndex, 0);
    EXPECT_EQ(shownCards(), std::vector<int>{0});
    EXPECT_TRUE(manager()->left->activeInHierarchy());
    EXPECT_EQ(GameManager::coinAmount, 0);
    EXPECT_EQ(rt->activeSceneIndex(), kSelection);
}

// Scene data the report check and the cards rely on: five patients, a reward
// for each (the one its card shows), each card choosing its own index.
TEST_F(SelectionManagerTest, EveryCardChoosesItsOwnPatientAndShowsItsReward) {
    SelectionManager& m = *manager();
    ASSERT_EQ(m.allButtonsObjects.size(), 5u);
    // Rewards are matched to cards by index. These two ASSERTs end the test on a size mismatch,
    // before the loop could read past the end of either list.
    ASSERT_EQ(m.coinRewardedOnCompletion.size(), m.allButtonsObjects.size());
    const std::vector<std::string> names = {"Lion", "Monkey", "Elephant", "Hippo", "Dog"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        engine::GameObject& card = *m.allButtonsObjects[i];
        EXPECT_EQ(card.name, names[i]);
        const auto& click = card.GetComponent<engine::Button>()->onClick;
        EXPECT_EQ(click.handler, "LoadScene");
        // The click's argument is the patient LoadScene() receives, so a card copied with a stale
        // index would pick another patient.
        EXPECT_EQ(click.arg.i, static_cast<int>(i));
        EXPECT_GT(m.coinRewardedOnCompletion[i], 0);
        auto amount = card.transform().Find("Reward/Amount");
        ASSERT_NE(amount, nullptr);
        EXPECT_EQ(amount->gameObject().GetComponent<engine::Text>()->text,
                  "+ " + std::to_string(m.coinRewardedOnCompletion[i]));
    }
}

}  // namespace
