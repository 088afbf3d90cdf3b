// The cow scene on its real file: the walk-in, the thought bubble that makes
// one food tappable, feeding (each food counts once, Next after all four) and
// the stages after it.
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/farm/CustumSpriteAnimation.h"
#include "game/farm/Feeding.h"
#include "game/farm/MainSceneCowFeeding.h"
#include "tests/game/farm/FarmScenes.h"

namespace {

using game::Feeding;
using game::MainSceneCowFeeding;

// The position in this list is the index into the scene's items, so kFoods[i] names the food at
// items[i]. Reordering one without the other breaks every test here that looks a food up by its
// name. "leave" is the spelling the game accepts; "leaves" enables nothing.
const char* const kFoods[] = {"corn", "leave", "wheat", "carrot"};

class CowFeedingTest : public farmtest::FarmTest {
protected:
    // Seconds become frames at 60 per second. The cast drops any fraction, and the two extra
    // frames make up for that and for the frame in which the movement begins: 1.5 s would give 92
    // frames.
    static constexpr int kWalkFrames = static_cast<int>(MainSceneCowFeeding::kWalkSeconds * 60) + 2;
    // The bubble flips for a moment and then settles on a food.
    static constexpr int kSettleFrames = static_cast<int>(game::CustumSpriteAnimation::kSettleSeconds * 60) + 2;
    // Flying to the mouth and being eaten.
    static constexpr int kEatFrames = static_cast<int>((Feeding::kFlySeconds + Feeding::kEatSeconds) * 60) + 2;

    // Returns when the cow has just arrived and the bubble is still flipping, so no food is
    // tappable yet. A test that needs the bubble's pick must run kSettleFrames more.
    MainSceneCowFeeding& Arrive() {
        Show(farmtest::kCowScene);
        auto* s = engine::FindObjectOfType<MainSceneCowFeeding>();
        EXPECT_NE(s, nullptr);
        Frames(kWalkFrames);
        return *s;
    }
    engine::GameObject& food(MainSceneCowFeeding& s, int i) { return s.items[i]->gameObject(); }
    // A food takes a tap only while its entry in items is enabled, so the tests read and switch
    // this one flag.
    bool tappable(MainSceneCowFeeding& s, int i) { return s.items[i]->enabled(); }
    // The food the bubble asks for now, or -1.
    int asked(MainSceneCowFeeding& s) {
        int found = -1;
        for (int i = 0; i < 4; ++i)
            if (tappable(s, i)) {
                // The loop goes on after the first find, so that a second enabled food is reported
                // and not missed.
                EXPECT_EQ(found, -1) << "two foods tappable at once";
                found = i;
            }
        return found;
    }
    // Compares whole lines over the entire log, so a line that merely contains the text is not
    // counted.
    static int logged(const std::string& line) {
        int n = 0;
        for (const auto& l : engine::Log::Lines())
            if (l.text == line) ++n;
        return n;
    }
};

TEST_F(CowFeedingTest, CowWalksInAndTheBubbleAsksForOneFood) {
    Show(farmtest::kCowScene);
    auto& s = *engine::FindObjectOfType<MainSceneCowFeeding>();
    EXPECT_EQ(logged("Closing Milkcan Loading"), 1);
    EXPECT_TRUE(shown(s.CowFeeding));
    EXPECT_FALSE(shown(s.CowMilk) || shown(s.CowMilkPopUp) || shown(s.MilkCanLoading));
    EXPECT_FALSE(shown(s.MindGlow));
    Frames(kWalkFrames);
    // The counter names the stage: 1 while feeding, 2 and 3 as Next is pressed, and 0 again after
    // Home.
    EXPECT_EQ(MainSceneCowFeeding::counter, 1);
    EXPECT_TRUE(shown(s.MindGlow));
    EXPECT_NEAR(s.Cow->transform().position().x, 0, 1e-3);
    EXPECT_FALSE(s.bell->enabled());
    EXPECT_EQ(asked(s), -1) << "nothing yet while the bubble flips";
    Frames(kSettleFrames);
    int i = asked(s);
    // This has to stop the test, because i is used as an index into kFoods below and -1 would read
    // before the array.
    ASSERT_GE(i, 0);
    // The animation sits on the first child of MindGlow, so the order of children in the scene
    // file matters here.
    auto* bubble = s.MindGlow->transform().GetChild(0).gameObject().GetComponent<game::CustumSpriteAnimation>().get();
    EXPECT_EQ(game::CustumSpriteAnimation::SpriteName(bubble->myImg->sprite), kFoods[i]) << "shows what it asks for";
}

TEST_F(CowFeedingTest, FoodTheBubbleDidNotAskForCannotBeTapped) {
    auto& s = Arrive();
    Frames(kSettleFrames);
    const int want = asked(s);
    ASSERT_GE(want, 0);
    // The neighbouring food, wrapping at the end: if the bubble wants 3, (3 + 1) % 4 gives 0. The
    // result is in range and differs from want.
    const int other = (want + 1) % 4;
    Frames(20);
    EXPECT_NE(food(s, want).transform().localScale().x, 1.0f) << "the asked-for food pulses";
    EXPECT_FLOAT_EQ(food(s, other).transform().localScale().x, 1.0f);
    TapWorld(food(s, other));
    Frames(kEatFrames);
    // A tap that counts enters temp at once, as the check after the second tap shows, so an empty
    // list here means the wrong food's tap was ignored.
    EXPECT_TRUE(Feeding::temp.empty());
    EXPECT_FALSE(food(s, other).transform().GetChild(0).gameObject().activeSelf()) << "its piece never flew";

    TapWorld(food(s, want));
    EXPECT_EQ(Feeding::temp.Count(), 1);
    EXPECT_EQ(logged("abc"), 1);
    EXPECT_FALSE(tappable(s, want)) << "one tap per ask";
}

TEST_F(CowFeedingTest, EatenFoodCountsOnceAndNextComesAfterTheFour) {
    auto& s = Arrive();
    // Lets the bubble make its own pick first, so that it does not enable a random food in the
    // middle of the rounds below.
    Frames(kSettleFrames);
    // The bubble asks at random; ask for each food in turn, corn twice.
    const int order[] = {0, 0, 1, 2, 3};
    for (int k = 0; k < 5; ++k) {
        // Clears whatever the bubble or the last round left enabled, so that only the food named
        // next can take the tap.
        for (int i = 0; i < 4; ++i) s.items[i]->SetEnabled(false);
        s.ItemsBoxColliders(kFoods[order[k]]);
        TapWorld(food(s, order[k]));
        // The different foods tapped so far go 1, 1, 2, 3, 4 over the five rounds. Next must stay
        // hidden for the first four taps; had the second corn counted, it would be due at the
        // fourth.
        if (k < 4) {
            EXPECT_FALSE(shown(s.Next)) << "after " << k + 1 << " taps";
        }
        Frames(kEatFrames);
    }
    EXPECT_TRUE(shown(s.Next));
    EXPECT_TRUE(Feeding::temp.empty()) << "cleared for another round";
    // Five taps but four lines: the repeated corn logs nothing.
    EXPECT_EQ(logged("abc"), 4);
    engine::GameObject& piece = food(s, 0).transform().GetChild(0).gameObject();
    EXPECT_FALSE(piece.activeSelf());
    EXPECT_NEAR(piece.transform().position().x, food(s, 0).transform().position().x, 1e-3) << "back in the basket";
}

TEST_F(CowFeedingTest, OnlyTheFourFoodNamesMakeAFoodTappable) {
    auto& s = Arrive();
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"corn", 0}, {"leave", 1}, {"wheat", 2}, {"carrot", 3}, {"leaves", -1}, {"", -1}, {"Corn", -1}};
    // An index of -1 means that no food may be enabled. The last three names show that the match
    // is on the exact word, including its case.
    for (const auto& c : cases) {
        // Without this the food of the case before would still be enabled, and asked would see two
        // foods, or one where none is expected.
        for (int i = 0; i < 4; ++i) s.items[i]->SetEnabled(false);
        s.ItemsBoxColliders(c.name);
        EXPECT_EQ(asked(s), c.index) << c.name;
    }
}

TEST_F(CowFeedingTest, RestartedBubbleSettlesOnce) {
    auto& s = Arrive();
    Frames(kSettleFrames);
    for (int i = 0; i < 4; ++i) s.items[i]->SetEnabled(false);
    // Marks the end of the log, so that only picks made after the restart are counted.
    const auto before = engine::Log::Lines().size();
    MainSceneCowFeeding::StartBubble(s.MindGlow);
    // Half a second, which must be shorter than the settling time for the second start to
    // interrupt the first.
    Frames(30);
    MainSceneCowFeeding::StartBubble(s.MindGlow);
    // Twice the settling time, so that a first run left alive would also reach its pick and be
    // counted.
    Frames(kSettleFrames * 2);
    int picks = 0;
    const auto& lines = engine::Log::Lines();
    // The bubble logs the name of the food it settles on, so two runs side by side would leave two
    // names here.
    for (auto k = before; k < lines.size(); ++k)
        for (const char* f : kFoods)
            if (lines[k].text == f) ++picks;
    EXPECT_EQ(picks, 1);
}

TEST_F(CowFeedingTest, StagesAfterFeedingAndHome) {
    auto& s = Arrive();
    // Shows Next directly instead of feeding all four foods, since this test is about the stages
    // that follow.
    s.Next->SetActive(true);
    Press(s.Next);
    EXPECT_EQ(MainSceneCowFeeding::counter, 2);
    EXPECT_TRUE(shown(s.CowMilk));
    EXPECT_FALSE(shown(s.CowFeeding) || shown(s.Next));
    Frames(static_cast<int>(MainSceneCowFeeding::kNextDelay * 60) + 2);
    EXPECT_TRUE(shown(s.Next));

    Press(s.Next);
    EXPECT_EQ(MainSceneCowFeeding::counter, 3);
    EXPECT_TRUE(shown(s.CowMilkPopUp));
    EXPECT_FALSE(shown(s.CowMilk) || shown(s.Next));
    Frames(static_cast<int>(MainSceneCowFeeding::kNextDelay * 60) + 2);
    ASSERT_TRUE(shown(s.Next));

    Press(s.Next);
    // The last press starts the loading without raising the counter, which stays at 3.
    EXPECT_EQ(MainSceneCowFeeding::counter, 3);
    EXPECT_TRUE(shown(s.MilkCanLoading));
    EXPECT_FALSE(shown(s.CowMilkPopUp));
    // Next came back after one delay in both stages before; waiting two delays shows that it does
    // not return here.
    Frames(static_cast<int>(MainSceneCowFeeding::kNextDelay * 60) * 2);
    EXPECT_FALSE(shown(s.Next)) << "the truck leaves by itself";

    s.OnClickHome();
    Frames(1);
    EXPECT_EQ(MainSceneCowFeeding::counter, 0);
    EXPECT_EQ(scene(), farmtest::kMenu);
}

}  // namespace
