// The germ-removing game on its real scene file: the spray slides in, a press
// picks it up, the nozzle fades the randomly picked germ only inside the
// patient's area, the game is won in a held frame that finds no germ left,
// and the next button hands back to the report check.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/menus/SelectionManager.h"
#include "game/treatments/GermsManager.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using game::GermsManager;

// Also the last index of the build table made in SetUp, which therefore has 13 entries, 0 to 12.
constexpr int kGerms = 12;

// The usual order is OpenReady, PressTool, HoldNozzleAt, Release. Each helper asks for the manager
// anew instead of keeping a pointer, so a test may open the scene several times. Every injected
// pointer event is followed by a frame, because the game only sees it when a frame runs.
class GermsTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        std::vector<engine::SceneEntry> table;
        for (int i = 0; i <= kGerms; ++i) table.push_back({i, i == kGerms ? "GermsRemoving" : "Scene" + std::to_string(i)});
        // Scene 1 gets its own name because the next button leads there first; the last test
        // expects it to be the active scene.
        table[1].name = "Loading";
        rt->SetBuildTable(table);
        files[kGerms] = "scenes/GermsRemoving.json";
        game::SelectionManager::selectedAnimal = 4;
    }
    // The scene open and the spray home, the bar up.
    void OpenReady() {
        Open(kGerms);
        Frames(1);
        ASSERT_NE(manager(), nullptr);
        // The tenth of a second on top carries the scene past the end of the slide, after which
        // the spray can be taken.
        Seconds(GermsManager::kSlideSeconds + 0.1f);
    }
    // Null when no manager is in the scene, so tests check it once after opening and then use it
    // freely.
    static GermsManager* manager() { return engine::FindObjectOfType<GermsManager>(); }
    static engine::Vector2 screenOf(engine::Vector3 world) {
        engine::Vector3 s = engine::Camera::WorldToScreen(world);
        return {s.x, s.y};
    }
    // Press on the spray where it stands.
    void PressTool() {
        // Aims at wherever the spray is now, which may be halfway through its slide or the place
        // of a spray already put away. Whether it is taken is left for the test to check.
        engine::Input::InjectPointerDown(screenOf(manager()->welder->transform().position()));
        Frames(1);
    }
    // Keep holding, with the pointer placed so that the nozzle sits on world point p.
    void HoldNozzleAt(engine::Vector3 p, int frames = 1) {
        auto& m = *manager();
        // The spray centres itself on the pointer while the nozzle sits to one side, so the
        // pointer has to be shifted back by that distance. If the nozzle were 1 left of and 2
        // above the spray's centre, the offset would be (-1, 2), and to bring it to (3, 1) the
        // pointer would go to (4, -1).
        const engine::Vector3 nozzleOffset = m.welderColl->transform().position() - m.welder->transform().position();
        const engine::Vector2 screen = screenOf(p - nozzleOffset);
        // One pointer event and one frame per pass, so the frame count is also the highest number
        // of sprays a call can give.
        for (int i = 0; i < frames; ++i) {
            engine::Input::InjectPointerMove(screen);
            Frames(1);
        }
    }
    void Release() {
        // Lets go where the pointer already is, so the release adds no movement of its own.
        engine::Input::InjectPointerUp(engine::Vector2{engine::Input::mousePosition().x, engine::Input::mousePosition().y});
        Frames(1);
    }
    // Only germ `keep` (scene order) stays in play, with its marker.
    static void KeepOnly(int keep) {
        auto& m = *manager();
        // Both entries are copied before the lists are cleared. The lists run in parallel, a germ
        // and its marker sharing an index, so they must be cut down together. With a single entry
        // left the random pick can only be 0, which lets tests count sprays exactly.
        auto spot = m.weldingPoints[keep];
        auto marker = m.weldingImages[keep];
        m.weldingPoints.clear();
        m.weldingImages.clear();
        m.weldingPoints.Add(spot);
        m.weldingImages.Add(marker);
    }
    static float alphaOf(const engine::Ref<engine::GameObject>& spot) {
        return spot->GetComponent<engine::SpriteRenderer>()->color.a;
    }
    // The bar's filled part, from 0 for empty to 1 for full.
    static float fill() { return manager()->filling->GetComponent<engine::Image>()->fillAmount(); }
    static bool toolHome() {
        const engine::Vector3 p = manager()->welder->transform().position();
        // Compares x and y to within a thousandth and leaves z out, so a difference in depth
        // doesn't count as being away.
        return std::abs(p.x - GermsManager::kToolHome.x) < 1e-3f && std::abs(p.y - GermsManager::kToolHome.y) < 1e-3f;
    }
};

TEST_F(GermsTest, TheSceneSetsItsHundredCoinsAndSlidesTheSprayInBeforeTheBarShows) {
    // Neither 7 nor 300 is the expected 100, so the check fails both if the old amount is kept and
    // if the patient's reward is used.
    game::GameManager::coinAmount = 7;
    game::GameManager::patientReward = 300;
    Open(kGerms);
    Frames(1);
    ASSERT_NE(manager(), nullptr);
    EXPECT_EQ(game::GameManager::coinAmount, 100) << "the mini-game's own reward, not the patient's";
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Germs Removing Dog Mini Game Scene Started"));
    EXPECT_FALSE(manager()->progressBar->activeInHierarchy());
    EXPECT_EQ(manager()->weldingPoints.Count(), manager()->weldingImages.Count());
    for (auto& marker : manager()->weldingImages) EXPECT_FALSE(marker->activeInHierarchy());
    // Checked 0.1 s before the slide ends, then 0.05 s after it, which ties the bar to the end of
    // the slide and not just to some later moment.
    Seconds(GermsManager::kSlideSeconds - 0.1f);
    EXPECT_FALSE(manager()->progressBar->activeInHierarchy());
    Seconds(0.15f);
    EXPECT_TRUE(toolHome());
    EXPECT_TRUE(manager()->progressBar->activeInHierarchy());
    EXPECT_FLOAT_EQ(fill(), 0.0f);
}

// The spray sliding in can't be caught on the way: where the finger caught
// it would become its home.
TEST_F(GermsTest, TheSprayIsTakenOnlyOnceItHasSlidIn) {
    Open(kGerms);
    Frames(1);
    ASSERT_NE(manager(), nullptr);
    // At six tenths of the slide the spray is on the screen, so the press really lands on it and
    // is refused for being early, not for missing.
    Seconds(GermsManager::kSlideSeconds * 0.6f);
    ASSERT_LT(manager()->welder->transform().position().x, 8.0f) << "on the screen, still on its way";
    ASSERT_FALSE(toolHome());
    PressTool();
    EXPECT_FALSE(manager()->DragObject) << "caught on the way";
    Release();
    // A whole slide's time again, though only four tenths remain, so the refused press can't have
    // left the spray short of its home.
    Seconds(GermsManager::kSlideSeconds);
    ASSERT_TRUE(toolHome());
    PressTool();
    EXPECT_TRUE(manager()->DragObject == manager()->welder);
    Release();
    EXPECT_TRUE(toolHome());
}

TEST_F(GermsTest, APressOnTheSprayShowsEveryMarkerAndTheSprayFollowsThePointer) {
    OpenReady();
    // Taken well above the spray, to show that a press has to land on it.
    engine::Input::InjectPointerDown(screenOf({0, 4.5f, 0}));
    Frames(1);
    EXPECT_FALSE(manager()->DragObject) << "a press away from the spray takes nothing";
    engine::Input::InjectPointerUp(screenOf({0, 4.5f, 0}));
    Frames(1);
    PressTool();
    EXPECT_EQ(manager()->DragObject.get(), manager()->welder.get());
    for (auto& marker : manager()->weldingImages) EXPECT_TRUE(marker->activeInHierarchy());
    engine::Input::InjectPointerMove(screenOf({2, 0, 0}));
    Frames(1);
    EXPECT_NEAR(manager()->welder->transform().position().x, 2.0f, 0.02f) << "centred on the pointer, no grab offset";
    EXPECT_NEAR(manager()->welder->transform().position().y, 0.0f, 0.02f);
    Release();
    EXPECT_TRUE(toolHome());
    EXPECT_FALSE(manager()->DragObject);
    EXPECT_FALSE(playing("spray"));
    EXPECT_FALSE(manager()->fire->isPlaying());
    // The markers are switched on by the first pick-up and stay on, unlike the sound and the
    // particles, which end with each release.
    for (auto& marker : manager()->weldingImages) EXPECT_TRUE(marker->activeInHierarchy()) << "a release leaves the markers";
}

TEST_F(GermsTest, OutsideThePatientTheSprayDoesNothingEvenOverAGerm) {
    OpenReady();
    KeepOnly(0);
    auto spot = manager()->weldingPoints[0];
    // The germ itself is moved out, so the nozzle is right over it and only the patient's area is
    // missing. The thirty frames held there would be more than enough to remove a lone germ inside
    // that area.
    spot->transform().SetPosition({6.5f, 2.5f, 0});  // off the dog
    PressTool();
    HoldNozzleAt(spot->transform().position(), 30);
    EXPECT_FALSE(manager()->fire->isPlaying());
    EXPECT_FALSE(playing("spray"));
    EXPECT_FLOAT_EQ(alphaOf(spot), 1.0f);
    EXPECT_FLOAT_EQ(fill(), 0.0f);
    EXPECT_TRUE(manager()->weldingImages[0]->activeInHierarchy());
}

TEST_F(GermsTest, OverThePatientTheSprayRunsAndOnlyThePickedGermFades) {
    OpenReady();
    ASSERT_GE(manager()->weldingPoints.Count(), 3);
    auto target = manager()->weldingPoints[1];
    PressTool();
    HoldNozzleAt(target->transform().position());
    EXPECT_TRUE(manager()->fire->isPlaying());
    EXPECT_TRUE(playing("spray"));
    // The first held frame has already run, so it is counted here by hand. The loop below only
    // sees changes between one frame and the next and would miss it.
    int picked = manager()->randomPoints == 1 ? 1 : 0, fadedFrames = alphaOf(target) < 1 ? 1 : 0;
    std::vector<int> seen(manager()->weldingPoints.Count(), 0);
    // Enough frames for chance to pick germ 1 and others too. It must not grow freely: a germ
    // leaves the list on its twentieth fade, and after that index 1 would mean another germ.
    for (int frame = 0; frame < 40; ++frame) {
        const float before = alphaOf(target);
        HoldNozzleAt(target->transform().position());
        // One spray takes 0.05 off the alpha, so the tiny margin only keeps rounding from counting
        // as a fade.
        const bool faded = alphaOf(target) < before - 1e-6f;
        ++seen[manager()->randomPoints];
        // The nozzle stays on germ 1 throughout, so it fades in just those frames where the random
        // index is 1. A frame that picks another germ sprays nothing, since that germ isn't under
        // the nozzle.
        EXPECT_EQ(faded, manager()->randomPoints == 1) << "frame " << frame;
        picked += manager()->randomPoints == 1;
        fadedFrames += faded;
    }
    EXPECT_EQ(picked, fadedFrames);
    EXPECT_GT(picked, 0);
    int distinct = 0;
    for (int n : seen) distinct += n > 0;
    EXPECT_GT(distinct, 1) << "a new random germ every frame";
    for (int i = 0; i < manager()->weldingPoints.Count(); ++i) {
        if (i == 1) continue;
        EXPECT_FLOAT_EQ(alphaOf(manager()->weldingPoints[i]), 1.0f) << "germ " << i << " is not under the nozzle";
    }
}

TEST_F(GermsTest, WithOneGermLeftItFadesEveryFrameAndIsGoneAfterTwentySprays) {
    OpenReady();
    // With one germ left the pick can't miss it, which makes every held frame a spray and the
    // numbers below exact.
    KeepOnly(2);
    auto spot = manager()->weldingPoints[0];
    auto marker = manager()->weldingImages[0];
    PressTool();
    HoldNozzleAt(spot->transform().position());  // the first spray
    for (int frame = 2; frame <= 19; ++frame) HoldNozzleAt(spot->transform().position());
    // Nineteen sprays of 0.05 leave 1 - 0.95 = 0.05, so the germ is barely visible but still in
    // both lists.
    EXPECT_NEAR(alphaOf(spot), 0.05f, 1e-4f);
    EXPECT_NEAR(fill(), 19 * GermsManager::kFillStep, 1e-4f) << "the bar grows on each of the first nineteen";
    EXPECT_FALSE(marker->activeInHierarchy()) << "a sprayed germ's marker is hidden";
    EXPECT_TRUE(engine::Log::Contains("inside "));
    EXPECT_EQ(manager()->weldingPoints.Count(), 1);
    HoldNozzleAt(spot->transform().position());
    EXPECT_EQ(manager()->weldingPoints.Count(), 0);
    EXPECT_EQ(manager()->weldingImages.Count(), 0);
    // The twentieth spray removes the germ and its marker without moving the bar, so the bar stays
    // at nineteen steps.
    EXPECT_NEAR(fill(), 19 * GermsManager::kFillStep, 1e-4f);
    EXPECT_TRUE(manager()->welder->activeInHierarchy()) << "won only in the next held frame";
    EXPECT_LT(fill(), 1.0f) << "the bar does not decide the end";
}

TEST_F(GermsTest, TheDebugLineIsWrittenOncePerPressNotEveryFrame) {
    OpenReady();
    KeepOnly(2);
    auto spot = manager()->weldingPoints[0];
    // Drops what was logged while the scene opened, so the count at the end covers only the two
    // presses.
    engine::Log::ClearLines();
    for (int press = 0; press < 2; ++press) {
        PressTool();
        HoldNozzleAt(spot->transform().position(), 5);
        Release();
        Seconds(1.0f);  // the spray goes home
    }
    int n = 0;
    // Each comparison adds 1 or 0, which makes n the number of matching lines.
    for (auto& l : engine::Log::Lines()) n += l.text == "inside ";
    EXPECT_EQ(n, 2) << "once for each of the two presses of five sprays";
    // Two presses of five sprays are ten sprays, 10 x 0.05 = 0.5, so the line being written once
    // doesn't mean the spraying stopped after one frame.
    EXPECT_NEAR(alphaOf(spot), 0.5f, 1e-4f) << "every held frame still sprays";
}

TEST_F(GermsTest, TheFirstHeldFrameWithNoGermLeftWinsOnceAndTheNextButtonComesFiveSecondsLater) {
    struct Case {
        const char* name;
        bool releaseOnLastSpray;
    };
    // Removing the last germ doesn't win by itself; a further held frame has to find the list
    // empty. The two cases reach that frame by holding on and by a fresh press after a pause.
    const Case cases[] = {{"held on", false}, {"let go on the last spray, held again", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenReady();
        // Read anew for each case, because the coins of the first case are still in the purse when
        // the second begins.
        const int before = game::CoinCollectionSystem::instance->currentCoin;
        KeepOnly(0);
        auto spot = manager()->weldingPoints[0];
        PressTool();
        HoldNozzleAt(spot->transform().position(), 20);
        ASSERT_EQ(manager()->weldingPoints.Count(), 0);
        if (c.releaseOnLastSpray) {
            Release();
            EXPECT_TRUE(toolHome());
            EXPECT_TRUE(manager()->welder->activeInHierarchy()) << "not won yet";
            EXPECT_EQ(game::GameManager::coinAmount, 100);
            // Frames without a held spray must not win, however many pass.
            Frames(30);
            EXPECT_TRUE(manager()->welder->activeInHierarchy());
            // This press alone is enough: the frame it runs in already holds the spray and finds
            // no germ.
            PressTool();
        } else {
            HoldNozzleAt(spot->transform().position());
        }
        EXPECT_FALSE(manager()->welder->activeInHierarchy());
        EXPECT_FALSE(manager()->welder->GetComponent<engine::Collider2D>()->enabled());
        EXPECT_TRUE(toolHome());
        EXPECT_FALSE(manager()->DragObject);
        EXPECT_FALSE(manager()->fire->isPlaying());
        EXPECT_FALSE(playing("spray"));
        EXPECT_TRUE(manager()->par2->isPlaying());
        EXPECT_TRUE(playing("Task Complete"));
        // The pending hundred is emptied at the win, while the purse is checked further down, once
        // the coins have had time to arrive.
        EXPECT_EQ(game::GameManager::coinAmount, 0);
        Release();
        // A press where the spray was takes nothing any more.
        PressTool();
        EXPECT_FALSE(manager()->DragObject);
        Release();
        // The two waits close in on the delay from 0.2 s before to 0.1 s after, give or take the
        // few frames spent on the presses above.
        Seconds(GermsManager::kNextDelay - 0.2f);
        EXPECT_FALSE(manager()->nextBtn->activeInHierarchy());
        EXPECT_EQ(game::CoinCollectionSystem::instance->currentCoin, before + 100) << "the hundred coins, once";
        Seconds(0.3f);
        EXPECT_TRUE(manager()->nextBtn->activeInHierarchy());
        EXPECT_FALSE(manager()->progressBar->activeInHierarchy());
        EXPECT_FALSE(manager()->setBtn->activeInHierarchy());
        // Time for a second payment to show, if the win were handled in more than one frame.
        Seconds(3);
        EXPECT_EQ(game::CoinCollectionSystem::instance->currentCoin, before + 100);
    }
}

TEST_F(GermsTest, AReleaseDuringTheInputLockStillBringsTheSprayHome) {
    OpenReady();
    PressTool();
    HoldNozzleAt(manager()->weldingPoints[0]->transform().position(), 3);
    ASSERT_FALSE(toolHome());
    // Set in the middle of a hold, which is the awkward moment: the lock stops the following and
    // hides new presses, yet the release must still get through, or the spray would hang in the
    // air with its sound running.
    game::SettingHandler::isDrag = true;
    HoldNozzleAt({0, 0, 0}, 3);
    EXPECT_FALSE(toolHome()) << "under the lock the spray does not follow";
    Release();
    EXPECT_TRUE(toolHome());
    EXPECT_FALSE(manager()->DragObject);
    EXPECT_FALSE(playing("spray"));
    EXPECT_FALSE(manager()->fire->isPlaying());
    // Aimed at the home position, where the spray now stands, so only the lock can be the reason
    // it isn't taken.
    engine::Input::InjectPointerDown(screenOf(GermsManager::kToolHome));
    Frames(1);
    EXPECT_FALSE(manager()->DragObject) << "no press is seen under the lock";
}

TEST_F(GermsTest, TheNextButtonHandsBackToTheReportCheckUnlessLocked) {
    OpenReady();
    // Called directly to bring the button up without playing the game to its end.
    manager()->NextBtn();
    Frames(1);
    game::SettingHandler::isDrag = true;
    Tap(*manager()->nextBtn);
    // Under the lock the tap neither changes the scene nor reports. Both are checked, since the
    // report goes out separately from the scene change.
    EXPECT_EQ(rt->activeSceneIndex(), kGerms);
    EXPECT_FALSE(reported("LevelCompleted", " Germs Removing Dog Mini Game Scene Completed "));
    game::SettingHandler::isDrag = false;
    Tap(*manager()->nextBtn);
    EXPECT_TRUE(reported("LevelCompleted", " Germs Removing Dog Mini Game Scene Completed "));
    // Scene 6 is the one to go on to; scene 1, the loading scene of the table above, is active
    // first.
    EXPECT_EQ(game::LoadingScene::sceneInd, 6);
    EXPECT_EQ(rt->activeSceneIndex(), 1);
}

}  // namespace
