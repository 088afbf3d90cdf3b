// The loading scene on its real scene file: the bar, the two panels, the ad
// pacing, the banner and the hand-off to the stored scene.
#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/DrawList.h"
#include "engine/render/GraphicsBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Image.h"
#include "game/frame/AudioManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/MobAdsNetwork.h"
#include "game/frame/Pokeable.h"
#include "game/frame/TouchWobble.h"
#include "engine/app/ScriptRunner.h"
#include "engine/input/Input.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using engine::Log;
using game::GameManager;
using game::LoadingScene;

// Runs the real loading scene towards a stored target and follows it through its four seconds: the
// panel chosen at the start, the ad request at two seconds, and the target opening once the bar is
// full and the sprites are warm. The target, the pass counter and the home flag are statics, so a
// test sets them before the scene opens. Targets other than the scenes with a file open empty,
// which leaves what is seen there to the loading scene and to what survives a load. Waits stop a
// little before or after each deadline to pin it from both sides.
class LoadingSceneTest : public frametest::FrameTest {
protected:
    // The title of a player whose grown-ups answered the first-launch
    // questions brings the ads facade up; after two seconds the banner and
    // the first interstitial have loaded.
    void AdsReady() {
        // The answers have to be stored before the title opens, because it is the title's start
        // that brings the ads up.
        engine::PlayerPrefs::SetInt("AdsPopUp", 1);
        engine::PlayerPrefs::SetInt("StartPolicy", 100);
        engine::PlayerPrefs::SetInt("ConsentSet", 0);
        Open(0);
        Seconds(2);
        ASSERT_TRUE(ads().bannerShown());
        ASSERT_TRUE(game::MobAdsNetwork::interstitial.IsLoaded());
    }
    // Opens the loading scene on its way to target.
    void Enter(int target) {
        // Stored first: the scene takes its destination from this static, and the load itself
        // carries no argument.
        LoadingScene::sceneInd = target;
        Open(1);
        EXPECT_NE(engine::FindObjectOfType<LoadingScene>(), nullptr) << "the loading scene did not open";
    }
    bool Shown(const char* path) {
        // A path that leads nowhere also reads as not shown, so a false answer alone does not
        // prove that the object exists.
        engine::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    engine::GameObject* Find(const char* path) {
        // More than one root may be called Canvas, so the search goes on until one of them has the
        // path. Hidden objects are found as well; whether they show is left to the caller.
        for (engine::GameObject* root : rt->LiveObjects())
            if (!root->transform().parent() && root->name == "Canvas")
                if (engine::Transform* t = root->transform().Find(path)) return &t->gameObject();
        return nullptr;
    }
    float Fill() {
        auto* loading = engine::FindObjectOfType<LoadingScene>();
        // -1 lies outside the bar's range of 0 to 1, so a scene that has gone cannot pass for an
        // empty bar.
        return loading ? loading->fillBar->fillAmount() : -1.0f;
    }
    // Counts over all events recorded so far, so a test with several passes has to compare the
    // count before and after each.
    int InterstitialReports() {
        int n = 0;
        for (auto& e : analytics().events())
            if (e.name == "Loading" && e.params.count("Interstitial")) ++n;
        return n;
    }
};

TEST_F(LoadingSceneTest, TheBarFillsInTwoLinearHalvesAndTheStoredSceneOpensAtFourSeconds) {
    Enter(7);
    Frames(1);
    EXPECT_NEAR(Fill(), 0.0f, 0.02f);
    Seconds(1);
    // A quarter per second; the margin of 0.02 allows about 0.08 s, or five frames, of slack.
    EXPECT_NEAR(Fill(), 0.25f, 0.02f);
    Seconds(1);
    EXPECT_NEAR(Fill(), 0.5f, 0.02f);
    Seconds(1);
    EXPECT_NEAR(Fill(), 0.75f, 0.02f);
    // With the first frame this makes about 3.87 s; the next wait carries it to about 4.07 s, so
    // the opening is pinned between the two.
    Seconds(0.85f);
    EXPECT_EQ(rt->activeSceneIndex(), 1) << "still loading just before four seconds";
    Seconds(0.2f);
    EXPECT_EQ(rt->activeSceneIndex(), 7);
}

TEST_F(LoadingSceneTest, AStoredSceneThatIsNotBuiltFallsBackToTheMainMenu) {
    // The fixture's build table ends at index 9, so 42 has no entry.
    Enter(42);
    Seconds(4.1f);
    EXPECT_EQ(rt->activeSceneIndex(), 0);
    EXPECT_TRUE(Log::Contains(engine::LogLevel::Error, "no scene 42 in the build table"));
}

TEST_F(LoadingSceneTest, OnlyEveryThirdCountedPassShowsAnInterstitial) {
    AdsReady();
    // The count starts over after a showing: passes 3 and 6 are due, not 3 and all that follow.
    const bool expected[] = {false, false, true, false, false, true};
    int pass = 0;
    for (bool due : expected) {
        ++pass;
        // Cleared for each pass, or the line logged in pass 3 would still be found in pass 4.
        Log::ClearLines();
        const int reportsBefore = InterstitialReports();
        Enter(2);
        // Just past half-way, where the request is made; the target opens about two seconds later.
        Seconds(2.1f);
        EXPECT_EQ(ads().overlayShown(), due) << "pass " << pass;
        EXPECT_EQ(Log::Contains("loading..."), due) << "pass " << pass;
        EXPECT_EQ(InterstitialReports() - reportsBefore, due ? 1 : 0) << "pass " << pass;
        EXPECT_FALSE(GameManager::showAds) << "pass " << pass << ": nothing stays due";
        Seconds(2);
        // Reached with the overlay of a due pass still open: an ad on show does not hold up the
        // bar.
        ASSERT_EQ(rt->activeSceneIndex(), 2) << "pass " << pass;
        // An overlay left open would be taken for one shown by the next pass.
        if (ads().overlayShown()) ads().CloseOverlay();
        Seconds(1.5f);  // the next interstitial loads
    }
}

TEST_F(LoadingSceneTest, HomeAndRestartAlwaysRequestAtHalfWayWithoutCounting) {
    AdsReady();
    GameManager::homeBtn = true;
    // A value other than 0, so that both a count and a reset would be noticed.
    GameManager::sceneCounter = 1;
    Enter(0);
    Frames(1);
    EXPECT_TRUE(Shown("LoadingAd"));
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_EQ(GameManager::sceneCounter, 1) << "home loads are not counted";
    // About 1.92 s in with the first frame, then about 2.12 s after the wait below, so the request
    // falls between.
    Seconds(1.9f);
    EXPECT_FALSE(ads().overlayShown()) << "not before the half-way point";
    EXPECT_TRUE(GameManager::homeBtn);
    Seconds(0.2f);
    EXPECT_TRUE(ads().overlayShown());
    // The flag is used up by the request; left set, it would make the next pass a home load too.
    EXPECT_FALSE(GameManager::homeBtn);
    EXPECT_FALSE(Log::Contains("loading...")) << "that line belongs to the paced interstitial";
    EXPECT_EQ(InterstitialReports(), 1);
}

TEST_F(LoadingSceneTest, ThePanelShowsTheAdCardOnlyWhenOnlineAndAnInterstitialFollows) {
    struct Case {
        const char* what;
        bool online, home, due;
        bool adPanel;
    };
    // The ad card needs both the network and a reason, which is a home load or a paced ad. Offline
    // with a paced ad due, the plain panel shows, yet the request is still made and logged.
    const Case cases[] = {
        {"online, nothing due", true, false, false, false},
        {"online, paced ad due", true, false, true, true},
        {"online, home", true, true, false, true},
        {"offline, paced ad due", false, false, true, false},
        {"offline, home", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Device::SetInternetReachability(c.online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                         : engine::NetworkReachability::NotReachable);
        GameManager::homeBtn = c.home;
        GameManager::showAds = false;
        // At the maximum, the coming pass is the due one; from 0 it is not. This spares the passes
        // that would otherwise have to come first.
        GameManager::sceneCounter = c.due ? GameManager::maxSceneCounter : 0;
        Log::ClearLines();
        Enter(3);
        Frames(1);
        EXPECT_EQ(Shown("LoadingAd"), c.adPanel);
        EXPECT_EQ(Shown("Loading"), !c.adPanel);
        Seconds(2.1f);
        // The request itself does not depend on the network.
        EXPECT_FALSE(GameManager::homeBtn);
        EXPECT_FALSE(GameManager::showAds);
        // AdsReady is not called here, so the request is followed by its log line and the cleared
        // flags instead of by an overlay.
        EXPECT_EQ(Log::Contains("loading..."), c.due);
        Seconds(2);
        EXPECT_EQ(rt->activeSceneIndex(), 3);
    }
}

TEST_F(LoadingSceneTest, TheMainMenuKeepsTheBannerEveryOtherSceneOpensWithoutIt) {
    AdsReady();
    Enter(0);
    Seconds(2);
    EXPECT_TRUE(ads().bannerShown()) << "the banner shows while the bar fills";
    Seconds(2.1f);
    ASSERT_EQ(rt->activeSceneIndex(), 0);
    EXPECT_TRUE(ads().bannerShown()) << "back at the menu, the banner stays up";

    // Scene 5 opens empty, so nothing built in it could have taken the banner down.
    Enter(5);
    Seconds(4.1f);
    ASSERT_EQ(rt->activeSceneIndex(), 5);
    EXPECT_FALSE(ads().bannerShown());
}

TEST_F(LoadingSceneTest, EffectsStopAsItStartsWhileTheMusicPlaysOn) {
    Open(0);
    // The title has to open first for the manager to exist. The same reference is read after the
    // load, so the manager must outlive the scene it came from.
    game::AudioManager& bank = *game::AudioManager::instance;
    bank.Play("Siren");
    bank.Play("Phone Ring");
    Enter(4);
    Frames(1);
    EXPECT_FALSE(bank.IsPlayingAt(game::AudioManager::kSiren));
    EXPECT_FALSE(bank.IsPlayingAt(game::AudioManager::kPhoneRing));
    EXPECT_TRUE(bank.IsPlayingAt(game::AudioManager::kMusic));
}

TEST_F(LoadingSceneTest, ItReportsTheBannerAndTheInterstitialToAnalytics) {
    // Makes the very first pass due, so both reports fall within one load.
    GameManager::sceneCounter = GameManager::maxSceneCounter;
    Enter(2);
    Seconds(2.1f);
    std::vector<std::pair<std::string, std::string>> got;
    for (auto& e : analytics().events())
        for (auto& [k, v] : e.params) got.emplace_back(e.name + "/" + k, v);
    std::vector<std::pair<std::string, std::string>> want{{"Loading/Banner", "None"}, {"Loading/Interstitial", "None"}};
    // Compares the whole list in order, so a report too many, or one sent twice, fails as well.
    EXPECT_EQ(got, want);
}

TEST_F(LoadingSceneTest, WhileTheBarFillsItWarmsTheNextScenesSpritesAtTheSizeTheyWillBeDrawn) {
    std::vector<std::pair<engine::SpriteRef, engine::Vector2>> warmed;
    int batches = 0;
    // Stands in for the backend: the hook receives the batch that would otherwise go to the
    // renderer, and the test keeps it for comparison.
    LoadingScene::prewarmHook = [&](const std::vector<std::pair<engine::SpriteRef, engine::Vector2>>& batch) {
        warmed.insert(warmed.end(), batch.begin(), batch.end());
        ++batches;
    };
    Enter(0);
    Frames(1);
    EXPECT_EQ(batches, 1) << "all queued at once, as the scene starts";
    Seconds(1);
    EXPECT_EQ(batches, 1);
    ASSERT_FALSE(warmed.empty());
    Seconds(3.1f);
    ASSERT_EQ(rt->activeSceneIndex(), 0);

    // What the title's first frame asks the backend for.
    engine::DrawList list;
    // Builds the draw list without drawing it, which gives the sprite sizes in pixels just as a
    // backend would be asked for them.
    engine::Renderer::Build(*rt, list, engine::Screen::width, engine::Screen::height);
    std::set<std::tuple<std::string, int, int>> asked, warm;
    for (auto& item : list.items)
        if (item.key.pass == 0 && !item.sprite.empty())
            asked.insert({item.sprite, item.rasterWidth, item.rasterHeight});
    for (auto& [sprite, size] : warmed) {
        int w = 0, h = 0;
        // Warmed sizes are turned into whole pixels by the sprites' own rule, so both sets hold
        // the same kind of key. Comparing the raw sizes could miss a match over a fraction of a
        // pixel.
        engine::Sprites::RasterSize(engine::Sprites::NativeSize(sprite), size, w, h);
        warm.insert({sprite.path, w, h});
    }
    ASSERT_FALSE(asked.empty());
    // Checked one way: a sprite warmed without being drawn is allowed, one drawn without being
    // warmed is not.
    for (auto& a : asked)
        EXPECT_TRUE(warm.count(a)) << std::get<0>(a) << " at " << std::get<1>(a) << "x" << std::get<2>(a)
                                   << " was not warmed at that size";
}

// Counts what it is asked to warm; draws nothing.
class WarmCountingBackend : public engine::GraphicsBackend {
public:
    int width() const override { return 1280; }
    int height() const override { return 720; }
    void Draw(const engine::DrawList&, engine::Color) override {}
    bool SavePng(const std::string&) override { return false; }
    engine::Color ReadPixel(int, int) override { return {}; }
    void PrewarmSprites(const std::vector<std::pair<engine::SpriteRef, engine::Vector2>>& sprites) override {
        // Adds up over the calls, so a scene warmed twice gives double the number and fails the
        // comparison with the scene's list.
        warmed += static_cast<int>(sprites.size());
    }
    int warmed = 0;
};

TEST_F(LoadingSceneTest, WithoutAHookTheInstalledRenderersBackendIsWarmed) {
    WarmCountingBackend backend;
    engine::Renderer renderer(&backend);
    renderer.Install(*rt, false);
    Enter(0);
    Seconds(1);
    EXPECT_EQ(backend.warmed, static_cast<int>(LoadingScene::SpritesOfScene(0).size()));
    // Without this, an empty list would match a backend that was never asked.
    EXPECT_GT(backend.warmed, 0);
    // The renderer and its backend are locals, while the runtime belongs to the fixture and lives
    // on, so the link has to be cut before they go.
    engine::Renderer::Uninstall(*rt);
}

TEST_F(LoadingSceneTest, AFullBarWaitsForTheWarmedSpritesThenOpens) {
    // Swallows the batch, which leaves the answer about readiness to the hook below alone.
    LoadingScene::prewarmHook = [](const std::vector<std::pair<engine::SpriteRef, engine::Vector2>>&) {};
    bool ready = false;
    // Reads the local by reference, so setting it later in the test is seen at the scene's next
    // question.
    LoadingScene::warmDoneHook = [&] { return ready; };
    Enter(0);
    Seconds(4.1f);
    EXPECT_EQ(rt->activeSceneIndex(), 1) << "the bar is full but the sprites are not ready";
    EXPECT_NEAR(Fill(), 1.0f, 0.01f);
    Seconds(1);
    EXPECT_EQ(rt->activeSceneIndex(), 1);
    ready = true;
    // Past the four seconds the bar has nothing left to wait for, so a couple of frames are
    // enough.
    Frames(2);
    EXPECT_EQ(rt->activeSceneIndex(), 0) << "opens as soon as they are";
}

TEST_F(LoadingSceneTest, AFullBarWaitsAtMostThreeSecondsForSpritesThatNeverFinish) {
    LoadingScene::prewarmHook = [](const std::vector<std::pair<engine::SpriteRef, engine::Vector2>>&) {};
    LoadingScene::warmDoneHook = [] { return false; };
    Enter(0);
    // With a wait of 3 s this stops at 6.8 s, and the 0.4 s below carries it to 7.2 s, on either
    // side of the limit of 7.
    Seconds(4.0f + LoadingScene::kWarmWaitSeconds - 0.2f);
    EXPECT_EQ(rt->activeSceneIndex(), 1);
    Seconds(0.4f);
    EXPECT_EQ(rt->activeSceneIndex(), 0) << "the child is not kept on the bar";
}

TEST_F(LoadingSceneTest, OnlyWhatIsShownWhenTheSceneOpensIsWarmed) {
    // The selection scene keeps all but the chosen animal hidden at the start.
    int selection = -1;
    for (auto& e : rt->buildTable())
        if (e.name == "SelectionScene") selection = e.index;
    ASSERT_GE(selection, 0);
    // Gives the scene its real file before it opens; without the entry the builder would leave it
    // empty and nothing would be shown.
    files[selection] = "scenes/SelectionScene.json";
    Open(selection);
    Frames(1);
    std::set<std::string> shownNow;
    for (engine::GameObject* go : rt->LiveObjects())
        if (go->activeInHierarchy())
            if (auto sr = go->GetComponent<engine::SpriteRenderer>(); sr && sr->enabled() && !sr->sprite.empty())
                shownNow.insert(sr->sprite.path);
    auto warm = LoadingScene::SpritesOfScene(selection);
    ASSERT_FALSE(warm.empty());
    for (auto& [sprite, size] : warm)
        EXPECT_TRUE(shownNow.count(sprite.path)) << sprite.path << " is warmed but not shown when the scene opens";
}

TEST_F(LoadingSceneTest, AStoredSceneWithoutAFileHasNothingToWarm) {
    EXPECT_TRUE(LoadingScene::SpritesOfScene(42).empty()) << "not in the build table";
    // The counterpart that keeps the first check honest: a list that came out empty for any scene
    // would pass it.
    EXPECT_FALSE(LoadingScene::SpritesOfScene(0).empty());
}

}  // namespace

namespace {

// Presses and releases in separate frames, so that the game sees a finger go down and then lift.
// The point is taken once, before the press, so the release lands there even if the target has
// moved. It costs two frames, which count towards the loading time.
void Poke(engine::Runtime& rt, engine::GameObject& target) {
    engine::Vector2 at = engine::ScriptTargets::ScreenPoint(target);
    engine::Input::InjectPointerDown(at);
    rt.RunFrames(1);
    engine::Input::InjectPointerUp(at);
    rt.RunFrames(1);
}

}  // namespace

TEST_F(LoadingSceneTest, TheWaitAnswersPokesAndKeepsItsTime) {
    Enter(7);
    Frames(1);
    engine::GameObject* bubble = nullptr;
    engine::GameObject* ambulance = nullptr;
    for (engine::GameObject* o : rt->LiveObjects()) {
        if (o->name == "Bubble0") bubble = o;
        if (o->name == "Ambulance") ambulance = o;
    }
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(ambulance, nullptr);
    // Taken before the poke, as the size the bubble has to come back to.
    const float full = bubble->transform().localScale().x;

    Poke(*rt, *bubble);
    EXPECT_TRUE(bubble->GetComponent<engine::AudioSource>()->isPlaying()) << "with its pop";
    Seconds(0.3f);
    auto* pop = bubble->GetComponent<game::Pokeable>().get();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->popped());
    EXPECT_LT(bubble->transform().localScale().x, 0.05f) << "popped away";
    Poke(*rt, *ambulance);
    auto wobble = ambulance->GetComponent<game::TouchWobble>();
    ASSERT_TRUE(wobble);
    EXPECT_TRUE(wobble->wobbling()) << "the ambulance sways";
    EXPECT_EQ(ambulance->transform().localEulerZ(), 0.0f) << "drawn only";
    // The pop has to shrink within 0.3 s and be undone about 2.1 s after the poke.
    Seconds(1.8f);
    EXPECT_NEAR(bubble->transform().localScale().x, full, 0.01f) << "floated back";
    EXPECT_FALSE(pop->popped());

    // About 2.2 s have passed: the stored scene opens at four seconds all the same.
    Seconds(1.65f);
    EXPECT_EQ(rt->activeSceneIndex(), 1) << "still loading just before four seconds";
    Seconds(0.25f);
    EXPECT_EQ(rt->activeSceneIndex(), 7);
}
