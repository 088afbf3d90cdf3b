// The shared state: its initial values, the interstitial pacing and the
// holder made on demand.
#include "engine/core/RunState.h"
#include "engine/core/Statics.h"
#include "game/frame/GameManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::GameManager;
using GameManagerTest = enginetest::EngineTest;

// Exercises the state shared through static fields and the object that gives access to it. The
// first tests cover the values after a run reset and access by name, the later ones the counter
// that spaces out interstitials and the way the current holder is found or created. Because the
// fields are static, the tests depend on every run starting from the initial values.
TEST_F(GameManagerTest, StaticsStartAtTheirInitialValuesAndResetWithTheRun) {
    // Each value written here differs from its start, so the checks below can tell a reset from a
    // field left alone. The speed, the maximum and the camera aspect are not changed first; for
    // them only the initial value is checked.
    GameManager::coinAmount = 250;
    GameManager::homeBtn = true;
    GameManager::showAds = true;
    GameManager::sceneCounter = 2;
    GameManager::stopEscacpe = false;
    GameManager::buttonIndex = 3;
    engine::ResetRunState();
    EXPECT_EQ(GameManager::coinAmount, 0);
    EXPECT_FLOAT_EQ(GameManager::gameSpeed, 0.5f);
    EXPECT_FALSE(GameManager::homeBtn);
    EXPECT_FALSE(GameManager::showAds);
    EXPECT_EQ(GameManager::sceneCounter, 0);
    EXPECT_EQ(GameManager::maxSceneCounter, 2);
    EXPECT_TRUE(GameManager::stopEscacpe);
    EXPECT_EQ(GameManager::buttonIndex, 0);
    EXPECT_FLOAT_EQ(GameManager::cameraAspect, 1.7708334f);
}

TEST_F(GameManagerTest, ScriptsCanSetTheStaticsByName) {
    const engine::StaticField* f = engine::FindStatic("GameManager.homeBtn");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Set("true"));
    EXPECT_TRUE(GameManager::homeBtn);
    // The other fields are only looked up, not written: a null result means the name is not
    // registered.
    for (const char* name : {"GameManager.coinAmount", "GameManager.gameSpeed", "GameManager.showAds",
                             "GameManager.sceneCounter", "GameManager.maxSceneCounter", "GameManager.stopEscacpe",
                             "GameManager.buttonIndex", "GameManager.cameraAspect"})
        EXPECT_NE(engine::FindStatic(name), nullptr) << name;
}

TEST_F(GameManagerTest, EveryThirdCountedLoadMakesAnInterstitialDue) {
    struct Step {
        bool due;
        int counter;
    };
    // Due means showAds is set by this call; the loading scene clears it.
    const Step steps[] = {{false, 1}, {false, 2}, {true, 0}, {false, 1}, {false, 2}, {true, 0}, {false, 1}};
    GameManager& gm = GameManager::Instance();
    int n = 0;
    for (const Step& s : steps) {
        ++n;
        // Cleared before each call so that the flag shows this call's result. Otherwise the true
        // from the third load would still be there at the fourth, which expects false.
        GameManager::showAds = false;
        // With a maximum of 2 the counter goes 0 to 1 to 2; the third call finds it at the
        // maximum, sets the flag and puts it back to 0.
        gm.ShowAdsOnScene();
        EXPECT_EQ(GameManager::showAds, s.due) << "load " << n;
        EXPECT_EQ(GameManager::sceneCounter, s.counter) << "load " << n;
    }
}

TEST_F(GameManagerTest, InstanceMakesABareHolderWhenTheSceneHasNone) {
    ASSERT_FALSE(GameManager::instance);
    GameManager& made = GameManager::Instance();
    EXPECT_EQ(GameManager::instance.get(), &made);
    EXPECT_EQ(&GameManager::Instance(), &made) << "made once, then reused";
    EXPECT_EQ(engine::FindObjectsOfType<GameManager>().size(), 1u);

    // Adding the component to a live object is enough to replace the holder made above; no call to
    // Instance() is needed in between.
    engine::GameObject& own = Make("Scene holder");
    auto& holder = own.AddComponent<GameManager>();
    EXPECT_EQ(&GameManager::Instance(), &holder) << "a holder that wakes up takes over";
}

}  // namespace
