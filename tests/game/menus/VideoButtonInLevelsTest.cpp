// Every level scene carries the video button: in each real scene file the
// child finds it, asks for a video, watches it to the end, and the coins land
// in the counter; the scene is given back with the lock cleared and the
// button returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frame/MobAdsNetwork.h"
#include "game/menus/RewardedVideoScript.h"
#include "game/menus/SelectionManager.h"
#include "tests/game/menus/MenusTestSupport.h"

namespace {

using game::RewardedVideoScript;
using game::SettingHandler;

struct Level {
    int index;
    const char* scene;
    int patient;       // the patient chosen before the level
    bool waitsWhileUp;  // the level's clock stands still under the prompt
};

const Level kLevels[] = {
    {3, "BagPack", 0, false},          {4, "Drive", 0, true},
    {6, "ReportCheck", 0, false},      {7, "ClinicDecoration", 0, false},
    {8, "LionTreatment", 0, false},    {9, "LensSelection", 2, false},
    {10, "PandaTreatment", 4, false},  {11, "MonkeyTreatment", 1, false},
    {12, "GermsRemoving", 3, false},   {13, "ElephantTreatment", 2, false},
    {14, "HippoTreatment", 5, false},  {15, "DogTreatment", 3, false},
};

class VideoButtonInLevelsTest : public menustest::MenusTest {
protected:
    void Use(const Level& level) {
        std::vector<engine::SceneEntry> table{{0, "MainMenu"}, {1, "Loading"}};
        for (const Level& l : kLevels) table.push_back({l.index, l.scene});
        rt->SetBuildTable(table);
        files = {{level.index, std::string("scenes/") + level.scene + ".json"}};
    }
    static bool Logged(const std::string& line) {
        for (auto& l : engine::Log::Lines())
            if (l.text == line) return true;
        return false;
    }
    static engine::GameObject& In(engine::GameObject& root, const char* path) {
        engine::Transform* t = root.transform().Find(path);
        if (!t) throw std::runtime_error(std::string("no ") + path);
        return t->gameObject();
    }
};

TEST_F(VideoButtonInLevelsTest, EachLevelOffersAVideoThatPaysItsCoins) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.scene);
        TearDown();  // each level in a fresh run
        SetUp();
        Use(level);
        StoreBalance(40);
        game::SelectionManager::selectedAnimal = level.patient;
        Open(level.index);
        ASSERT_NE(game::MobAdsNetwork::instance, nullptr);
        engine::PlayerPrefs::SetInt("ConsentSet", 0);    // the grown-ups answered the ads question
        game::MobAdsNetwork::instance->InitializeAds();  // done by the main menu in the game
        Seconds(2.0f);                                   // the ads initialise and the first video loads
        auto* found = engine::FindObjectOfType<RewardedVideoScript>(true);
        ASSERT_NE(found, nullptr) << "no video button";
        RewardedVideoScript& v = *found;
        ASSERT_TRUE(v.videoAdButton->activeInHierarchy());
        auto& wallet = *game::CoinCollectionSystem::instance;
        const int before = wallet.currentCoin;

        Tap(*v.videoAdButton);
        ASSERT_TRUE(v.videoAdPopUp->activeSelf()) << "the prompt";
        EXPECT_TRUE(SettingHandler::isDrag);
        EXPECT_EQ(engine::Time::timeScale == 0.0f, level.waitsWhileUp);
        Tap(In(*v.videoAdPopUp, "Board/Yes"));
        EXPECT_TRUE(Logged("Rewarded Video Shown"));
        for (int frame = 0; frame < 8 * 60 && !Logged("Rewarded Video Successfull"); ++frame) Frames(1);
        ASSERT_TRUE(Logged("Rewarded Video Successfull")) << "the whole video";
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        Seconds(menustest::AwardSeconds(wallet) + 0.1f);
        EXPECT_EQ(wallet.currentCoin, before + v.coinsToAward) << "the coins land";
        EXPECT_EQ(Stored(), before + v.coinsToAward);
        Seconds(3.0f);
        // The drive may have crashed meanwhile (nobody steers): then its gear
        // has gone and the button with it.
        const bool offered = !v.shownWith || v.shownWith->activeInHierarchy();
        EXPECT_EQ(v.videoAdButton->activeSelf(), offered) << "the button comes back";
        EXPECT_FALSE(SettingHandler::isDrag);
    }
}

TEST_F(VideoButtonInLevelsTest, ALevelThatHidesItsGearAtTheEndTakesTheVideoButtonWithIt) {
    // The drive and the lens selection leave by themselves a few seconds after
    // hiding the gear; a video asked for then would lose its coins to the
    // scene change.
    for (const Level& level : kLevels) {
        TearDown();
        SetUp();
        Use(level);
        game::SelectionManager::selectedAnimal = level.patient;
        Open(level.index);
        Frames(2);
        auto& v = *engine::FindObjectOfType<RewardedVideoScript>(true);
        if (!v.shownWith) continue;
        SCOPED_TRACE(level.scene);
        ASSERT_TRUE(v.videoAdButton->activeInHierarchy());
        v.shownWith->SetActive(false);
        Frames(1);
        EXPECT_FALSE(v.videoAdButton->activeSelf());
        v.shownWith->SetActive(true);  // the exit pop-up gives the gear back
        Frames(1);
        EXPECT_TRUE(v.videoAdButton->activeSelf());
    }
}

TEST_F(VideoButtonInLevelsTest, TheDriveWaitsUnderThePromptAndUnderThePanelOpenedOverIt) {
    const Level& drive = kLevels[1];
    Use(drive);
    StoreBalance(40);
    Open(drive.index);
    Seconds(1.0f);
    auto& v = *engine::FindObjectOfType<RewardedVideoScript>(true);
    auto& settings = *engine::FindObjectOfType<SettingHandler>();
    Tap(*v.videoAdButton);
    ASSERT_EQ(engine::Time::timeScale, 0.0f);
    settings.SettingPanel();
    settings.CrossBtn();
    EXPECT_EQ(engine::Time::timeScale, 0.0f) << "the prompt is still up";
    EXPECT_TRUE(SettingHandler::isDrag);
    v.NoPressed();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(SettingHandler::isDrag);
}

}  // namespace
