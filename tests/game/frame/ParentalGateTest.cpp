// The parental gate in the title scene (its real prefab): questions a reader
// answers and a pre-reader cannot, every way of leaving it without the right
// answer, the 30 s shut after three wrong answers, and what it holds while up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "engine/app/ScriptRunner.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "engine/device/Device.h"
#include "game/frame/GameManager.h"
#include "game/frame/MobAdsNetwork.h"
#include "game/frame/ParentalGate.h"
#include "game/frame/SettingHandler.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using game::GameManager;
using game::GateQuestion;
using game::ParentalGate;
using game::SettingHandler;

// Asks the gate for a pass, answers with taps or the back key, and checks what is handed out and
// what is given back. Ask passes a callback that raises granted, so a test can see whether the
// request went through. While the gate is up it takes over two static flags, the input lock isDrag
// and the back-key flag stopEscacpe, and closing it has to restore them. The count of wrong
// answers is static too and outlives a single question. The word tests need no scene and call the
// question maker directly.
constexpr float kIntro = 1.5f;

class ParentalGateTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // A returning player: the menu opens without its first-launch panels.
        engine::PlayerPrefs::SetInt("AdsPopUp", 1);
        engine::PlayerPrefs::SetInt("StartPolicy", 100);
        engine::PlayerPrefs::SetInt("ShowRewardPopUp", 1);
        // A stored answer, here no, lets the ads start. Without it there would be no banner for
        // the tests that watch it go away and come back.
        engine::PlayerPrefs::SetInt("ConsentSet", 0);
        Open(0);
        Seconds(kIntro + 0.6f);  // the intro, and the ads with their banner
    }
    // Reads the instance anew on each call, as a scene load can replace the gate.
    ParentalGate& Gate() { return *ParentalGate::instance; }
    static engine::GameObject& At(const std::string& path) {
        auto f = engine::ScriptTargets::Resolve(path);
        // A path that does not resolve throws with the reason, so a renamed object cannot pass for
        // one that is merely hidden.
        if (!f.object) throw std::runtime_error(path + ": " + f.why);
        return *f.object;
    }
    static bool Shown(const std::string& path) { return engine::ScriptTargets::Shown(At(path)); }
    bool Up() { return Shown("/ParentalGate/GatePanel"); }
    // Asks the gate; granted counts the passes handed out.
    void Ask() {
        // The callback writes to the fixture, so granted adds up over several asks in one test and
        // would show a callback that ran twice.
        ParentalGate::Ask("a test", [this](engine::GatePass) { ++granted; });
    }
    void BackKey() {
        engine::Input::InjectKeyDown(engine::KeyCode::Escape);
        Frames(1);
        engine::Input::InjectKeyUp(engine::KeyCode::Escape);
        // The frames after the release give other listeners, such as the exit pop-up, time to
        // react to the same press.
        Frames(2);
    }

    int granted = 0;
};

TEST(ParentalGateWords, NumbersReadAsAGrownUpWritesThem) {
    // The cases sit on the edges of the rule: a single word below twenty, a bare ten such as
    // seventy, a hyphen between ten and unit, and 100, which is past the words and comes back as
    // digits.
    const std::pair<int, const char*> cases[] = {{0, "zero"},         {7, "seven"},        {13, "thirteen"},
                                                 {20, "twenty"},       {47, "forty-seven"}, {70, "seventy"},
                                                 {99, "ninety-nine"}, {100, "100"}};
    for (auto [n, words] : cases) EXPECT_EQ(ParentalGate::NumberInWords(n), words) << n;
}

TEST(ParentalGateWords, EveryQuestionIsInWordsWithFourDistinctChoicesOneOfThemRight) {
    std::set<std::string> texts;
    bool sums = false, numbers = false;
    // Fixed seeds keep the run repeatable, and three hundred of them are enough to meet both kinds
    // of question.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        engine::Random::InitState(seed);
        GateQuestion q = ParentalGate::MakeQuestion();
        SCOPED_TRACE(q.text);
        EXPECT_TRUE(std::none_of(q.text.begin(), q.text.end(), [](unsigned char c) { return std::isdigit(c); }))
            << "a child who knows digits must not find the answer in the question";
        // A set drops repeats, so a size of 4 means four different choices. The count below then
        // makes sure that exactly one of them equals the answer.
        std::set<int> choices(q.choices.begin(), q.choices.end());
        EXPECT_EQ(choices.size(), 4u);
        EXPECT_EQ(std::count(q.choices.begin(), q.choices.end(), q.answer), 1);
        for (int c : q.choices) EXPECT_TRUE(c >= 1 && c <= 99) << c;
        texts.insert(q.text);
        sums |= q.text.find(" plus ") != std::string::npos;
        // rfind with position 0 tests for a prefix. For an answer of 47 the whole text has to be
        // "Tap the number forty-seven."
        numbers |= q.text.rfind("Tap the number ", 0) == 0;
        if (q.text.rfind("Tap the number ", 0) == 0)
            EXPECT_EQ(q.text, "Tap the number " + ParentalGate::NumberInWords(q.answer) + ".");
    }
    EXPECT_TRUE(sums && numbers) << "both kinds of question come up";
    EXPECT_GT(texts.size(), 100u) << "a new question each time";

    engine::Random::InitState(7);
    GateQuestion a = ParentalGate::MakeQuestion();
    engine::Random::InitState(7);
    GateQuestion b = ParentalGate::MakeQuestion();
    EXPECT_EQ(a.text, b.text) << "the seed decides the question";
    EXPECT_EQ(a.choices, b.choices);
}

TEST_F(ParentalGateTest, AWrongAnswerTheCrossAndTheBackKeyGrantNothingAndGiveTheGameBack) {
    for (const char* how : {"wrong answer", "cross", "back key"}) {
        SCOPED_TRACE(how);
        // From the second round on, these two checks also prove that the round before gave the
        // flags back.
        ASSERT_FALSE(SettingHandler::isDrag);
        ASSERT_TRUE(GameManager::stopEscacpe);
        Ask();
        ASSERT_TRUE(Up());
        EXPECT_TRUE(SettingHandler::isDrag) << "the gate holds the input lock";
        EXPECT_FALSE(GameManager::stopEscacpe) << "the back key is the gate's";
        EXPECT_FALSE(ads().bannerShown()) << "the banner is not drawn over the gate";
        std::string h = how;
        // The wrong answer goes first, so the count is already 1 when the cross and the back key
        // are tried. The check after the loop then shows that those two neither raise it nor set
        // it back to 0.
        if (h == "wrong answer") Tap(*Gate().wrongAnswer);
        else if (h == "cross") Tap(At("/ParentalGate/GatePanel/Board/Close"));
        else BackKey();
        Frames(1);
        EXPECT_FALSE(Up());
        EXPECT_EQ(granted, 0);
        EXPECT_FALSE(SettingHandler::isDrag);
        EXPECT_TRUE(GameManager::stopEscacpe);
        EXPECT_FALSE(Shown("/ExitPop/ExitPopBg")) << "the key that closed the gate opens no exit pop-up";
        EXPECT_TRUE(ads().bannerShown());
        EXPECT_TRUE(engine::Device::openedURLs().empty());
    }
    EXPECT_EQ(ParentalGate::wrongInARow, 1) << "only the wrong answer counts";
}

TEST_F(ParentalGateTest, TheRightAnswerHandsOutOnePassAndPutsTheLockBackAsItWas) {
    SettingHandler::isDrag = true;  // say, the settings panel is open under it
    Ask();
    ASSERT_TRUE(Gate().rightAnswer);
    EXPECT_NE(Gate().rightAnswer, Gate().wrongAnswer);
    Tap(*Gate().rightAnswer);
    EXPECT_EQ(granted, 1);
    EXPECT_FALSE(Up());
    // The gate has to put back the value it found, true here, instead of simply writing false on
    // its way out.
    EXPECT_TRUE(SettingHandler::isDrag) << "the panel under it still holds the lock";
    Frames(5);
    EXPECT_EQ(granted, 1);
    // A second ask while one is up keeps the first question.
    Ask();
    std::string question = At("/ParentalGate/GatePanel/Board/Question").GetComponent<engine::Text>()->text;
    // The gate is still up from the ask above, so this callback has to be dropped and the first
    // one kept. The tap below then raises granted to 2.
    ParentalGate::Ask("another", [](engine::GatePass) { ADD_FAILURE() << "the second ask is not answered"; });
    EXPECT_EQ(At("/ParentalGate/GatePanel/Board/Question").GetComponent<engine::Text>()->text, question);
    Tap(*Gate().rightAnswer);
    EXPECT_EQ(granted, 2);
}

TEST_F(ParentalGateTest, ThreeWrongAnswersInARowShutItForThirtySecondsEvenWhileThePlayIsPaused) {
    // Two wrong answers bring the count to 2 and the right one sets it to 0. Without that reset
    // the next wrong answer would already be the third, and the later loop would run into a shut
    // gate.
    for (int i = 0; i < 2; ++i) {
        Ask();
        Tap(*Gate().wrongAnswer);
    }
    Ask();
    Tap(*Gate().rightAnswer);
    EXPECT_EQ(granted, 1) << "two wrong answers, then the right one";
    EXPECT_EQ(ParentalGate::wrongInARow, 0);

    for (int i = 0; i < 3; ++i) {
        Ask();
        Tap(*Gate().wrongAnswer);
    }
    EXPECT_TRUE(ParentalGate::Locked());
    engine::Time::timeScale = 0;  // a paused game: the shut still counts down
    Ask();
    EXPECT_TRUE(Up());
    EXPECT_TRUE(Shown("/ParentalGate/GatePanel/Board/WaitNote"));
    EXPECT_FALSE(Shown("/ParentalGate/GatePanel/Board/Answers"));
    EXPECT_FALSE(Gate().rightAnswer) << "nothing to answer while shut";
    // The answers are hidden, so the press is sent straight to the method, which has to refuse it
    // by itself.
    Gate().AnswerPressed(0);
    EXPECT_EQ(granted, 1);
    Tap(At("/ParentalGate/GatePanel/Board/Close"));
    // The shut began with the third wrong tap, a few frames back. 29 s still fall inside it, and
    // 1.1 s more bring the wait to 30.1 s, just past its end. With timeScale at 0, only a count in
    // unscaled time gets there.
    Seconds(29);
    EXPECT_TRUE(ParentalGate::Locked());
    Seconds(1.1f);
    EXPECT_FALSE(ParentalGate::Locked());
    Ask();
    EXPECT_TRUE(Shown("/ParentalGate/GatePanel/Board/Answers"));
    Tap(*Gate().rightAnswer);
    EXPECT_EQ(granted, 2);
    // timeScale is static and would freeze whatever runs next.
    engine::Time::timeScale = 1;
}

TEST_F(ParentalGateTest, ItCoversTheWholeScreenSoNothingUnderItTakesATap) {
    Ask();
    auto rect = At("/ParentalGate/GatePanel").GetComponent<engine::RectTransform>();
    ASSERT_TRUE(rect);
    // Anchors from (0, 0) to (1, 1) stretch the panel with its parent, whatever the screen size.
    EXPECT_EQ(rect->anchorMin, (engine::Vector2{0, 0}));
    EXPECT_EQ(rect->anchorMax, (engine::Vector2{1, 1}));
    // The gift badge does not look at the input lock: only the cover keeps it shut.
    Tap(At("/Canvas/DailyGift"));
    EXPECT_FALSE(Shown("/RewardCanvas"));
    Tap(At("/Canvas/Play"));
    // A tap that got through to Play would show up as a changed scene index.
    EXPECT_EQ(rt->activeSceneIndex(), 0);
    EXPECT_TRUE(Up()) << "a tap beside the answers does not close it";
}

TEST_F(ParentalGateTest, ASceneChangeWhileItIsUpGrantsNothingAndLeavesNothingHeld) {
    Ask();
    // The gate goes down with its scene and is never closed by a tap or key. isDrag is static and
    // survives the load, so it has to be released on the way, or the next scene would start with
    // its input locked.
    Open(1);
    Frames(1);
    EXPECT_EQ(granted, 0);
    EXPECT_FALSE(SettingHandler::isDrag);
}

}  // namespace
