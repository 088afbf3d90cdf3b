// The hint hand: when it shows, what it shows, and when it keeps quiet.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Script.h"
#include "engine/app/ScriptRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprites.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/HintHand.h"
#include "game/frame/SettingHandler.h"
#include "game/frame/TouchWobble.h"
#include "tests/game/frame/FrameFixture.h"
#include "tests/support/EngineFixture.h"

namespace frametest {
namespace {

// Builds a one-scene level from a test file, lets the game run frame by frame, and checks when the
// hint hand shows, which step it points at and what makes it keep quiet. Time is counted in frames
// of a sixtieth of a second, and objects are reached by path through the same resolver that the
// played scripts use. The tests steer the hand by switching colliders on and off, since a step
// waits or stops waiting with them, and by the shared lock and clock.
class HintHandTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine::AudioSystem::UseNull());
        std::string err;
        // The one sound the hand needs, short enough at 0.2 s to have ended before a test's next
        // case looks at the audio source.
        ASSERT_TRUE(engine::SoundBank::Main().LoadText(R"({"Soft Boop": {"freq": 440, "dur": 0.2}})", "hint sounds", err))
            << err;
        engine::Sprites::SetContentRoot(TINYVET_SOURCE_CONTENT);
        engine::SortingLayers::Load(std::string(TINYVET_SOURCE_CONTENT) + "/config.json");
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        rt->SetBuildTable({{0, "HintLevel"}});
        rt->sceneBuilder = [this](int) {
            engine::ContentRoot content(TINYVET_SOURCE_CONTENT);
            engine::SceneLoader loader(content);
            bool ok = loader.Load(*rt, "../tests/game/frame/data/HintLevel.json");
            EXPECT_TRUE(ok) << loader.error();
            return ok;
        };
        rt->LoadNow(0);
        Frames(1);
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The bank is shared by the whole process, so the one-sound bank must not stay behind for
        // the suites that follow.
        engine::SoundBank::Main().Clear();
    }
    void Play(const std::string& text) { PlayScript(*rt, text); }
    engine::GameObject& object(const char* path) {
        auto f = engine::ScriptTargets::Resolve(path);
        EXPECT_NE(f.object, nullptr) << path << ": " << f.why;
        return *f.object;
    }
    bool handShown() { return engine::ScriptTargets::Shown(object("/Hints/Hand")); }
    game::HintHand& hints() { return *object("/Hints").GetComponent<game::HintHand>(); }
    engine::Vector2 handScreen() { return object("/Hints/Hand").GetComponent<engine::RectTransform>()->ScreenCenter(); }
    void SetCollider(const char* path, bool on) { object(path).GetComponent<engine::Collider2D>()->SetEnabled(on); }
    // Seconds until the hand shows, at most `limit`; -1 when it never does.
    float SecondsUntilShown(float limit) {
        // The check comes before the step: a hand already up gives 0, and one that comes up after
        // 240 frames gives 4.0.
        for (int f = 0; f < static_cast<int>(limit * 60); ++f) {
            if (handShown()) return static_cast<float>(f) / 60.0f;
            Frames(1);
        }
        return -1;
    }
};

TEST_F(HintHandTest, ShowsAfterFourQuietSecondsAndAgainEveryEight) {
    float first = SecondsUntilShown(10);
    EXPECT_NEAR(first, 4.0f, 0.3f) << "first showing after the spell";
    EXPECT_EQ(hints().waitingStep(), 0);
    float gone = 0;
    // The bound of 5 s makes a hand that stays up fail the check below instead of looping for
    // ever.
    while (handShown() && gone < 5) {
        Frames(1);
        gone += 1.0f / 60;
    }
    EXPECT_LT(gone, 3.0f) << "a showing is short";
    float second = SecondsUntilShown(10);
    // Showings are spaced from start to start: a hand up for 2 s must be followed by about 6 s of
    // quiet, not 8.
    EXPECT_NEAR(first + gone + second, first + 8.0f, 0.3f) << "the next showing starts 8 s after the first";
}

TEST_F(HintHandTest, ATouchHidesItAndStartsTheSpellAgain) {
    ASSERT_GT(SecondsUntilShown(6), 0);
    Play("press 0,4\n");
    EXPECT_FALSE(handShown()) << "never while a finger is down";
    // Longer than the four-second spell, so a timer that ran on under the finger would bring the
    // hand up here.
    Seconds(6);
    EXPECT_FALSE(handShown()) << "held: still quiet";
    Play("release\n");
    // The spell counts from the release: had it counted from the press, the hand would come up at
    // once.
    EXPECT_NEAR(SecondsUntilShown(6), 4.0f, 0.3f);
}

TEST_F(HintHandTest, QuietUnderTheLockAStoppedClockAndThePopUp) {
    struct Case {
        const char* what;
        std::function<void(bool)> set;
    };
    Case cases[] = {
        {"input lock", [](bool on) { game::SettingHandler::isDrag = on; }},
        {"stopped clock", [](bool on) { engine::Time::timeScale = on ? 0.0f : 1.0f; }},
        {"scene's pop-up", [this](bool on) { object("/Popup").SetActive(on); }},
    };
    for (auto& c : cases) {
        // Three seconds of the spell are spent before the obstacle comes. A timer that merely
        // paused would then show the hand 1 s after it goes; the full 4 s prove a fresh start.
        Seconds(3);
        c.set(true);
        Seconds(8);
        EXPECT_FALSE(handShown()) << c.what;
        c.set(false);
        EXPECT_NEAR(SecondsUntilShown(6), 4.0f, 0.3f) << c.what << ": the spell starts again when it is gone";
        // Lets the showing end. With the next case's opening 3 s this makes 6 s, still short of
        // the next showing at 8.
        Seconds(3);
    }
}

TEST_F(HintHandTest, FollowsTheWaitingStepAndCarriesTheToolToItsGoal) {
    // With its button off, step 0 no longer waits, and the box makes step 1 the first that does.
    SetCollider("/Button", false);
    SetCollider("/Box", true);
    ASSERT_GT(SecondsUntilShown(6), 0);
    EXPECT_EQ(hints().waitingStep(), 1);
    engine::Vector2 start = handScreen();
    Seconds(1.5f);
    engine::Vector2 later = handScreen();
    // Box at (2,-2), goal at (4,2): the hand moves up and right, towards the goal.
    EXPECT_GT(later.x, start.x + 20);
    // The way to the goal is 2 units right and 4 up, hence the larger margin for the height.
    EXPECT_GT(later.y, start.y + 50);
    SetCollider("/Box", false);
    Seconds(0.5f);
    EXPECT_EQ(hints().waitingStep(), -1) << "nothing waits";
    EXPECT_FALSE(handShown());
    // Outlasts both the first spell of 4 s and the repeat of 8 s.
    Seconds(10);
    EXPECT_FALSE(handShown());
}

bool wobbling(engine::GameObject& o) {
    auto w = o.GetComponent<game::TouchWobble>();
    // An object without the component, or with it switched off, counts as still.
    return w && w->enabled() && w->wobbling();
}

TEST_F(HintHandTest, ATouchOnWhatCannotBeUsedNowWobblesItWithASoftSound) {
    auto& tool = object("/Tool");
    auto& button = object("/Button");
    ASSERT_FALSE(tool.GetComponent<engine::Collider2D>()->enabled());
    EXPECT_FALSE(object("/Hints").GetComponent<engine::AudioSource>()->isPlaying()) << "silent until a touch";
    struct Case {
        const char* what;
        const char* press;
        bool locked;
        bool toolWobbles;
    };
    const Case cases[] = {
        {"the tool before its turn", "press /Tool\nrelease\n", false, true},
        {"under the input lock", "press /Tool\nrelease\n", true, false},
        {"the button, which answers itself", "press /Button\nrelease\n", false, false},
        {"empty floor", "press 6,-4\nrelease\n", false, false},
    };
    for (const Case& c : cases) {
        // Separates the cases, so that a sway or sound left from one is not read as the answer to
        // the next.
        Seconds(1);
        game::SettingHandler::isDrag = c.locked;
        Play(c.press);
        // Unlocked before the checks, as the lock is static and would otherwise reach into the
        // next case.
        game::SettingHandler::isDrag = false;
        EXPECT_EQ(wobbling(tool), c.toolWobbles) << c.what;
        EXPECT_FALSE(wobbling(button)) << c.what;
        auto& soft = *object("/Hints").GetComponent<engine::AudioSource>();
        EXPECT_EQ(soft.isPlaying(), c.toolWobbles) << c.what;
        if (c.toolWobbles) {
            EXPECT_EQ(soft.clip.name, "Soft Boop");
            Seconds(1);
            EXPECT_FALSE(wobbling(tool)) << "the sway is short";
            EXPECT_EQ(tool.transform().localEulerZ(), 0.0f) << "drawn only: the object never turns";
        }
    }
}

}  // namespace
}  // namespace frametest
