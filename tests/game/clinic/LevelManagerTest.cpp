// The clinic decoration on its real scene file: the grid arriving, the six
// categories with their pick-and-confirm steps, the phone call, the reward,
// Next, and the returning child's panel.
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/clinic/levelManager.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/menus/SelectionManager.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using game::GameManager;
using game::levelManager;
using game::SettingHandler;

// Build index of the clinic scene. SetUp ties it to the scene file and Start opens it, so the two
// have to use the same number.
constexpr int kClinic = 7;

// Drives the manager by calling its press handlers directly instead of tapping the screen, so a
// handler runs even while its button's collider is off. What the child could really tap is checked
// apart, through tappable(). Slides and waits only progress inside Frames and Seconds.
class LevelManagerTest : public frametest::FrameTest {
protected:
    // The balance of 100 is the base of the later totals: 100 + 250 = 350 once the call has paid
    // its reward, and still 100 where nothing may be paid.
    void SetUp() override {
        FrameTest::SetUp();
        files[kClinic] = "scenes/ClinicDecoration.json";
        engine::PlayerPrefs::SetInt("StarterCoinGiven", 1);
        engine::PlayerPrefs::SetInt("CurrentCoinAmount", 100);
    }
    // The default of -1 writes no key, which is the first visit; 1 gives the returning child and 7
    // an unknown value. The key has to be stored before Open, and one frame passes before the
    // manager is handed out. A test that calls this in a loop opens the scene again each round and
    // must use the new reference.
    levelManager& Start(int decorationHandle = -1) {
        if (decorationHandle >= 0) engine::PlayerPrefs::SetInt("DecorationHandle", decorationHandle);
        Open(kClinic);
        Frames(1);
        return *engine::FindObjectOfType<levelManager>();
    }
    static Vector3 at(const Ref<GameObject>& go) { return go->transform().position(); }
    // Compares x and y to within a thousandth and ignores z, so the depth of an object never
    // decides a position check.
    static bool near(Vector3 a, Vector3 b) { return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f; }
    // The collider is tested for null before it is asked for its state, so an object without one
    // counts as not tappable. The object itself has to exist. An enabled collider under an
    // inactive parent does not count either.
    static bool tappable(const Ref<GameObject>& go) {
        auto col = go->GetComponent<engine::Collider2D>();
        return go->activeInHierarchy() && col && col->enabled();
    }
    // The hint is the object's running animation. There is no null check, so use this only on
    // objects that carry an Animator.
    static bool hinting(const Ref<GameObject>& go) { return go->GetComponent<engine::Animator>()->enabled(); }
    // Reads the typed text by position, as the first child of the first child of characterPas.
    // Reordering these children in the scene file makes this read the wrong object.
    static std::string label(levelManager& m) {
        return m.characterPas->transform().GetChild(0).GetChild(0).gameObject().GetComponent<engine::Text>()->text;
    }

    // Category i through the table's handlers: button, variant, confirm, and the slides.
    void Decorate(levelManager& m, int i, int variant, float after = 2.1f) {
        using H = void (levelManager::*)();
        using V = void (levelManager::*)(int);
        // The three tables share one order: floor, background, table, chair, lamp, carpet. Index i
        // has to pick the press, variant and confirm handlers of the same category, so a row added
        // or moved in one table must be added or moved in all of them.
        const H press[] = {&levelManager::FloorPressed, &levelManager::BackgroundPressed, &levelManager::TablePressed,
                           &levelManager::ChairPressed, &levelManager::LampPressed, &levelManager::CarpetPressed};
        const V sub[] = {&levelManager::floorSubPressed, &levelManager::BGSubPressed, &levelManager::TableSubPressed,
                         &levelManager::ChairSubPressed, &levelManager::LampSubPressed, &levelManager::CarpetSubPressed};
        const H tick[] = {&levelManager::FloorTicked, &levelManager::BGTicked, &levelManager::TableTicked,
                          &levelManager::ChairTicked, &levelManager::LampTicked, &levelManager::CarpetTicked};
        // Local copies: GCC's bounds sanitizer misreads a member pointer called
        // straight out of an array.
        const H p = press[i];
        const V v = sub[i];
        const H t = tick[i];
        (m.*p)();
        // Waits until the grid has left and the category's panel stands in place, which the
        // category test finds settled after the same 2.1 s.
        Seconds(2.1f);
        (m.*v)(variant);
        (m.*t)();
        // The default covers two moves of about a second each: the panel leaving, then the grid
        // returning. A shorter value stops in the middle, as the call test does with 1.5 s after
        // the carpet.
        Seconds(after);
    }
    // The opening 2.6 s is the first visit's wait of 1.5 s plus a slide of about 1 s. The variants
    // run 0, 1, 2, 0, 1, 2, so each of the three is chosen twice. Call it once, straight after
    // Start on a first visit.
    void DecorateAll(levelManager& m) {
        Seconds(2.6f);
        for (int i = 0; i < 6; ++i) Decorate(m, i, i % 3);
    }
    // Ring, answer, and let every line be typed.
    void Call(levelManager& m) {
        // Extra time on top of the 2.1 s that DecorateAll leaves after the carpet, so the phone is
        // certainly ready when it is pressed.
        Seconds(1.1f);
        m.PhonePressed();
        // Has to cover the panel, the bubbles, the typing and the five seconds before Next. Longer
        // lines may need more than this.
        Seconds(40);
    }
};

// Brackets the wait from both sides. At 1.4 s the grid has not moved; at 1.4 + 1.2 = 2.6 s the
// wait of 1.5 s and the slide are both over and it stands at its place.
TEST_F(LevelManagerTest, AFirstVisitSetsTheRewardReportsAndSlidesTheGridInAfterASecondAndAHalf) {
    levelManager& m = Start();
    EXPECT_EQ(GameManager::coinAmount, 250);
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Colors Changings Scene Started "));
    EXPECT_FALSE(m.DecorPanel->activeSelf());
    EXPECT_FALSE(SettingHandler::isDrag);
    const Vector3 start = at(m.leftGrid);
    Seconds(1.4f);
    EXPECT_TRUE(near(at(m.leftGrid), start));
    Seconds(1.2f);
    EXPECT_TRUE(near(at(m.leftGrid), {-5.44f, -0.46f, 0}));
    // Only the floor button is tappable, and no tick shows.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tappable(m.mainGrid[i]), i == 0) << i;
        EXPECT_EQ(hinting(m.mainGrid[i]), i == 0) << i;
    }
    for (auto t : {m.tickFloor, m.tickBG, m.tickTable, m.tickChair, m.tickLamp, m.tickCarpet}) EXPECT_FALSE(t->activeSelf());
}

TEST_F(LevelManagerTest, EachCategoryOpensItsPanelShowsTheLastTappedVariantAndHandsOnToTheNext) {
    // One row holds everything that differs between two categories, as pointers to members, so a
    // single loop body checks all six. chosen is a plain int pointer because the Pass fields are
    // static and belong to no single manager.
    struct Row {
        void (levelManager::*press)();
        void (levelManager::*sub)(int);
        void (levelManager::*tick)();
        engine::List<Ref<GameObject>> levelManager::*variants;
        engine::List<Ref<GameObject>> levelManager::*buttons;
        Ref<GameObject> levelManager::*tickObj;
        int* chosen;
    };
    const Row rows[] = {
        {&levelManager::FloorPressed, &levelManager::floorSubPressed, &levelManager::FloorTicked, &levelManager::floors, &levelManager::floorsMain, &levelManager::tickFloor, &levelManager::floorPass},
        {&levelManager::BackgroundPressed, &levelManager::BGSubPressed, &levelManager::BGTicked, &levelManager::BG, &levelManager::BGMain, &levelManager::tickBG, &levelManager::BGPass},
        {&levelManager::TablePressed, &levelManager::TableSubPressed, &levelManager::TableTicked, &levelManager::Table, &levelManager::TableMain, &levelManager::tickTable, &levelManager::TablePass},
        {&levelManager::ChairPressed, &levelManager::ChairSubPressed, &levelManager::ChairTicked, &levelManager::Chair, &levelManager::ChairMain, &levelManager::tickChair, &levelManager::ChairPass},
        {&levelManager::LampPressed, &levelManager::LampSubPressed, &levelManager::LampTicked, &levelManager::Lamp, &levelManager::LampMain, &levelManager::tickLamp, &levelManager::LampPass},
        {&levelManager::CarpetPressed, &levelManager::CarpetSubPressed, &levelManager::CarpetTicked, &levelManager::Carpet, &levelManager::CarpetMain, &levelManager::tickCarpet, &levelManager::CarpetPass},
    };
    levelManager& m = Start();
    Seconds(2.6f);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("category " + std::to_string(i));
        const Row& r = rows[i];
        (m.*r.press)();
        // Checked before any time passes: the press itself turns off the button and its hint, so a
        // second tap during the slide finds nothing to hit.
        EXPECT_FALSE(tappable(m.mainGrid[i]));
        EXPECT_FALSE(hinting(m.mainGrid[i]));
        Seconds(2.1f);
        EXPECT_TRUE(near(at(m.leftGrid), {-13.94f, 0, 0}));
        EXPECT_TRUE(near(at(m.selectedObj[i]), {5.71f, -1.24f, 0}));
        // The tick comes only with a variant tap: nothing can be confirmed before.
        EXPECT_FALSE((m.*r.tickObj)->activeInHierarchy());
        (m.*r.sub)(1);
        (m.*r.sub)(2);
        (m.*r.sub)(2);  // the one shown already stays the only one shown
        EXPECT_TRUE((m.*r.tickObj)->activeInHierarchy());
        // Of the taps 1, 2, 2 only the last counts: variant 2 is shown, 0 and 1 are hidden, and
        // the chosen value is 2.
        for (int v = 0; v < 3; ++v) EXPECT_EQ((m.*r.variants)[v]->activeSelf(), v == 2) << v;
        EXPECT_EQ(*r.chosen, 2);
        (m.*r.tick)();
        // Confirming switches off the colliders of the variant buttons at once, so the choice
        // can't change while the panel is sliding away.
        for (auto& b : m.*r.buttons) EXPECT_FALSE(b->GetComponent<engine::Collider2D>()->enabled());
        EXPECT_FALSE((m.*r.tickObj)->transform().GetChild(0).gameObject().GetComponent<engine::Animator>()->enabled());
        // Splits the 2.1 s in two to prove the order: after 1.05 s the panel is out, and only in
        // the second half does the grid come back or, after the carpet, the phone start to ring.
        Seconds(1.05f);
        EXPECT_TRUE(near(at(m.selectedObj[i]), {15.28f, 0, 0}));
        Seconds(1.05f);
        if (i < 5) {
            EXPECT_TRUE(near(at(m.leftGrid), {-5.44f, -0.46f, 0}));
            EXPECT_TRUE(tappable(m.mainGrid[i + 1]));
            EXPECT_TRUE(hinting(m.mainGrid[i + 1]));
        } else {
            // After the carpet the grid stays out and the phone rings.
            EXPECT_TRUE(near(at(m.leftGrid), {-13.94f, 0, 0}));
            EXPECT_TRUE(playing("Phone Ring"));
            EXPECT_TRUE(m.phone->GetComponent<engine::Animator>()->enabled());
        }
    }
}

TEST_F(LevelManagerTest, TheCallTypesEveryLinePaysTheRewardOnceAndShowsNextFiveSecondsLater) {
    levelManager& m = Start();
    Seconds(2.6f);
    for (int i = 0; i < 5; ++i) Decorate(m, i, 0);
    // The carpet is confirmed with a wait of only 1.5 s to look at the moment in between: the
    // phone is not tappable yet. With 0.6 s more, 2.1 s in all, the figure is in place and the
    // phone can be answered.
    Decorate(m, 5, 0, 1.5f);
    EXPECT_FALSE(tappable(m.phone));  // not before the figure has come in
    Seconds(0.6f);
    EXPECT_TRUE(near(at(m.character), {0.18f, 0.36f, 0}));
    ASSERT_TRUE(tappable(m.phone));
    // Copied before the call, because each line is taken out of speechText when its typing begins.
    // Afterwards the list can no longer tell what the first line was.
    const std::string first = m.speechText[0];
    const std::size_t lines = m.speechText.size();
    m.PhonePressed();
    EXPECT_FALSE(playing("Phone Ring"));
    EXPECT_FALSE(m.phone->activeSelf());
    EXPECT_FALSE(m.lowerHand->activeSelf());
    EXPECT_TRUE(m.uperHand->activeSelf());
    // Panel in (1 s), bubble open (0.8 s), then one letter at a time.
    Seconds(1.9f);
    // At 1.9 s the panel and bubble have used 1.8 s, so typing has run for about 0.1 s. The line
    // is already in gameText and gone from the list, while the label holds only its beginning.
    EXPECT_EQ(m.gameText, first);
    EXPECT_EQ(m.speechText.size(), lines - 1);
    const std::string early = label(m);
    EXPECT_LT(early.size(), first.size());
    EXPECT_EQ(first.rfind(early, 0), 0u);  // typed from the start, in order
    Seconds(0.5f);
    EXPECT_GT(label(m).size(), early.size());

    // The last line's bubble closes: the call is over and the reward is paid.
    int waited = 0;
    while (m.index == 0 && waited++ < 60 * 60) Frames(1);
    // The loop gives up after 60 * 60 = 3600 frames, so a call that never ends fails here instead
    // of hanging the run.
    ASSERT_EQ(m.index, 1);
    EXPECT_TRUE(m.speechText.empty());
    EXPECT_EQ(label(m), "");
    // Paying hands over the 250 and sets the amount to zero. That zero is what keeps the reward
    // from being paid twice: the second award further down adds 0 and the balance stays at 350.
    EXPECT_EQ(GameManager::coinAmount, 0);
    // Brackets the five seconds: Next is still hidden at 4.9 s and shown at 5.1 s.
    Seconds(4.9f);
    EXPECT_FALSE(m.next->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(m.next->activeSelf());
    EXPECT_TRUE(m.par3->activeSelf());
    EXPECT_FALSE(m.setBtn->activeInHierarchy());
    EXPECT_FALSE(m.videoBtn->activeInHierarchy());
    Seconds(5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentCoinAmount"), 350);
    // A later award in this scene has nothing left to add.
    game::CoinCollectionSystem::instance->ShowOnDisplay(GameManager::coinAmount, true);
    Seconds(5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentCoinAmount"), 350);

    m.NextBtnPressed();
    // The target, 3, is only noted in sceneInd. The scene that opens one frame later is 1, the
    // loading scene.
    EXPECT_EQ(game::LoadingScene::sceneInd, 3);
    EXPECT_TRUE(reported("LevelCompleted", "Colors Changings Scene Completed "));
    Frames(1);
    EXPECT_EQ(rt->activeSceneIndex(), 1);
}

TEST_F(LevelManagerTest, ACallWhoseLinesRunOutBeforeTheStopCountStillEndsWithNext) {
    struct Case { std::vector<std::string> lines; std::vector<int> stops; };
    const Case cases[] = {
        {{"Hi!", "Come soon!"}, {5}},  // the count is never met
        {{"Hi!"}, {}},                 // no stop count at all
        {{}, {0}},                     // no line to type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines.size()) + " lines");
        // A new first visit each round puts the reward back to 250, so the zero at the end proves
        // that this round's call has paid. The lines and stop counts are replaced after Start and
        // before the call uses them.
        levelManager& m = Start();
        m.speechText = engine::List<std::string>(c.lines);
        m.speechStopValue = engine::List<int>(c.stops);
        DecorateAll(m);
        Call(m);
        EXPECT_TRUE(m.next->activeSelf());
        EXPECT_EQ(GameManager::coinAmount, 0);
    }
}

TEST_F(LevelManagerTest, AReturningChildSeesThePanelAndTheGridWaitsForAChoice) {
    levelManager& m = Start(1);
    EXPECT_TRUE(m.DecorPanel->activeSelf());
    EXPECT_TRUE(SettingHandler::isDrag);
    Seconds(3);
    const Vector3 start = at(m.leftGrid);
    // Grid, phone and Next are all ignored under the panel.
    m.FloorPressed();
    m.floorSubPressed(1);
    m.PhonePressed();
    m.NextBtnPressed();
    Seconds(2.1f);
    EXPECT_TRUE(near(at(m.leftGrid), start));
    EXPECT_TRUE(tappable(m.mainGrid[0]));
    EXPECT_FALSE(m.tickFloor->activeSelf());
    EXPECT_TRUE(m.phone->activeSelf());
    EXPECT_EQ(game::LoadingScene::sceneInd, 0);

    m.WithDefaultDecoration();
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_FALSE(m.DecorPanel->activeSelf());
    Seconds(1.05f);  // at once, without the first visit's wait
    EXPECT_TRUE(near(at(m.leftGrid), {-5.44f, -0.46f, 0}));
}

TEST_F(LevelManagerTest, GoingStraightToTheAmbulanceSkipsTheBagAndPaysNothing) {
    // Set before the scene opens, to show that neither opening it nor skipping the decoration
    // resets the choices of an earlier visit.
    levelManager::floorPass = 2;
    levelManager::TablePass = 1;
    levelManager& m = Start(1);
    m.WithoutDecoration();
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_EQ(game::LoadingScene::sceneInd, 5);
    EXPECT_TRUE(reported("LevelCompleted", " Bag Pack Scene Completed "));
    Frames(1);
    EXPECT_EQ(rt->activeSceneIndex(), 1);
    EXPECT_EQ(levelManager::floorPass, 2);
    EXPECT_EQ(levelManager::TablePass, 1);
    Seconds(6);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentCoinAmount"), 100);
}

// A stored value the game never writes (a damaged or edited store) must not
// leave the clinic with no way on: it is a first visit, and the log says so.
TEST_F(LevelManagerTest, AnUnknownDecorationHandleIsTakenAsAFirstVisitAndLogged) {
    for (int handle : {2, 7, -1, 100000}) {
        SCOPED_TRACE(handle);
        engine::ResetRunState();
        rt = std::make_unique<engine::Runtime>();
        SetUp();
        engine::Log::ClearLines();
        engine::PlayerPrefs::SetInt("DecorationHandle", handle);
        levelManager& m = Start();
        EXPECT_FALSE(m.DecorPanel->activeSelf());
        EXPECT_FALSE(SettingHandler::isDrag);
        Seconds(2.6f);
        EXPECT_TRUE(near(at(m.leftGrid), {-5.44f, -0.46f, 0}));
        EXPECT_TRUE(tappable(m.mainGrid[0]));
        bool logged = false;
        for (const auto& l : engine::Log::Lines())
            logged = logged || (l.level == engine::LogLevel::Warning &&
                                l.text.find("DecorationHandle") != std::string::npos &&
                                l.text.find(std::to_string(handle)) != std::string::npos);
        EXPECT_TRUE(logged);
        // The value is left as it is: only the bag packing writes it.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("DecorationHandle"), handle);
    }
}

// The caller's bubble pictures the patient the child picked and no other;
// a patient index outside the pictures shows none rather than a wrong one.
TEST_F(LevelManagerTest, TheCallPicturesOnlyTheChosenPatient) {
    // 0, 3 and 4 are valid, 5 is one past the last of the five pictures, and -1 lies below the
    // first. For the last two, i == chosen is false for each picture, so all of them have to be
    // hidden.
    for (int chosen : {0, 3, 4, 5, -1}) {
        game::SelectionManager::selectedAnimal = chosen;
        levelManager& m = Start();
        ASSERT_EQ(m.patientPictures.Count(), 5);
        for (int i = 0; i < m.patientPictures.Count(); ++i)
            EXPECT_EQ(m.patientPictures[i]->activeSelf(), i == chosen) << "patient " << chosen << ", picture " << i;
    }
}

}  // namespace
