// The play-script language and the command line: what parses, and the one
// line a mistake gives.
#include <gtest/gtest.h>

#include "engine/app/Options.h"
#include "engine/app/Script.h"
#include "engine/core/Statics.h"

using namespace engine;

namespace {
struct ScriptTestStatics {
    static inline int selected = 0;
};
TV_STATIC(ScriptTestStatics, selected)
}  // namespace

TEST(ScriptParse, EveryStepAndConditionForm) {
    const char* text = R"(# a comment line
wait 1.5
frames 3
tap button:BagPackManager.NextBtnPressed      # trailing comment
tap button:levelManager.VariantPressed(2)
press LionManager.paste
press 1.5,-2
move LionManager.mouthColl 0.5
bring LionManager.pasteColl to LionManager.brushColl 1
release
drag Drag_Hippo[itemType=bones] to "/Scene Root/damage teeth 1/0" 2
key back
open 4
set ScriptTestStatics.selected 3
until scene 6 30
until LionManager.nextBtn tappable
until count LionManager.dust 0
try tap LionManager.trayColl/0@Drag_Teeth.myMainObj
repeat 10 until LionManager.dust hidden
  tap LionManager.gridBrush
  wait 0.2
end
screenshot out.png
quit
)";
    Script s;
    std::string err;
    ASSERT_TRUE(Script::Parse("t.txt", text, s, err)) << err;
    using K = ScriptStep::Kind;
    std::vector<K> kinds;
    for (auto& st : s.steps) kinds.push_back(st.kind);
    // Only top-level steps are listed here. The tap inside try and the tap and wait inside repeat
    // live in their parents' bodies, and comments and end leave no step behind.
    EXPECT_EQ(kinds, (std::vector<K>{K::Wait, K::Frames, K::Tap, K::Tap, K::Press, K::Press, K::Move, K::Bring, K::Release,
                                     K::Drag, K::KeyBack, K::Open, K::Set, K::Until, K::Until, K::Until, K::Try, K::Repeat,
                                     K::Screenshot, K::Quit}));
    EXPECT_FLOAT_EQ(s.steps[0].seconds, 1.5f);
    EXPECT_EQ(s.steps[2].target, "button:BagPackManager.NextBtnPressed");
    // A press takes either a target name or a point. The pair 1.5,-2 is read as a point, with a
    // negative coordinate allowed.
    EXPECT_TRUE(s.steps[5].hasPoint);
    EXPECT_FLOAT_EQ(s.steps[5].y, -2);
    EXPECT_EQ(s.steps[9].target2, "/Scene Root/damage teeth 1/0") << "quotes keep spaces";
    EXPECT_FLOAT_EQ(s.steps[9].seconds, 2);
    // In "until scene 6 30" the first number belongs to the condition and the last one is the
    // timeout in seconds.
    EXPECT_EQ(s.steps[13].condition->number, 6);
    EXPECT_FLOAT_EQ(s.steps[13].seconds, 30);
    // This until line gives no number after tappable, so the timeout falls back to 60 seconds.
    EXPECT_FLOAT_EQ(s.steps[14].seconds, 60) << "default timeout";
    // The 0 that ends this line belongs to the count condition, unlike the trailing number of the
    // scene form, which is a timeout.
    EXPECT_EQ(s.steps[15].condition->kind, ScriptCondition::Kind::Count);
    // Try keeps the step it wraps as a body of exactly one, the same field that repeat uses for
    // its block.
    ASSERT_EQ(s.steps[16].body.size(), 1u);
    EXPECT_EQ(s.steps[16].body[0].target, "LionManager.trayColl/0@Drag_Teeth.myMainObj");
    EXPECT_EQ(s.steps[17].count, 10);
    EXPECT_EQ(s.steps[17].body.size(), 2u);
    EXPECT_EQ(s.steps[17].line, 19);
}

TEST(ScriptParse, MistakesNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (Case c : {
             Case{"wait\n", "t.txt:1: usage: wait SECS"},
             Case{"wait soon\n", "t.txt:1: 'soon' is not a number of seconds"},
             Case{"\n\njump A\n", "t.txt:3: unknown step 'jump'"},
             Case{"key home\n", "t.txt:1: usage: key back"},
             Case{"set Nobody.field 1\n", "t.txt:1: no static named 'Nobody.field'"},
             Case{"until A sleeping\n", "t.txt:1: unknown condition 'sleeping'"},
             Case{"repeat 3\n  tap A\n", "t.txt:1: this repeat block is not closed with 'end'"},
             Case{"wait 1\nrepeat 3\n  repeat 2\n    tap A\n  end\n", "t.txt:2: this repeat block is not closed with 'end'"},
             Case{"end\n", "t.txt:1: 'end' without 'repeat'"},
             Case{"drag A B\n", "t.txt:1: usage: drag TARGET to TARGET [SECS]"},
             Case{"tap \"A\n", "t.txt:1: unclosed quote"},
             Case{"try repeat 2\n", "t.txt:1: try takes one plain step"},
         }) {
        Script s;
        std::string err;
        EXPECT_FALSE(Script::Parse("t.txt", c.text, s, err)) << c.text;
        EXPECT_EQ(err, c.error) << c.text;
    }
}

TEST(CommandLine, ParsesEveryFlag) {
    Options o;
    std::string err;
    // A bare word picks the chain, while flags that take a value read it from the next argument.
    ASSERT_TRUE(Options::Parse({"farm", "--headless", "--data-dir", "/tmp/d", "--content", "c", "--seed", "7",
                                "--script", "s.txt", "--offline", "--ads", "nofill", "--size", "640x360",
                                "--safe-area", "88,0,44,21", "--max-seconds", "2.5"},
                               o, err))
        << err;
    EXPECT_EQ(o.chain, "farm");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    // Seed and maxSeconds are dereferenced because a run may leave them out.
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_FALSE(o.adsFill);
    EXPECT_EQ(o.width, 640);
    // The four numbers go left, top, right, bottom. All but the top are non-zero and no two are
    // alike, so a swapped pair would show.
    EXPECT_FLOAT_EQ(o.safeArea.left, 88);
    EXPECT_FLOAT_EQ(o.safeArea.top, 0);
    EXPECT_FLOAT_EQ(o.safeArea.right, 44);
    EXPECT_FLOAT_EQ(o.safeArea.bottom, 21);
    EXPECT_FLOAT_EQ(*o.maxSeconds, 2.5f);
    // The same Options object is parsed into again. Each --set adds one pair, kept in the order
    // given, and negative values are accepted.
    ASSERT_TRUE(Options::Parse({"prefs", "--set", "A=1", "--set", "Coins=-5"}, o, err)) << err;
    EXPECT_EQ(o.command, Options::Command::Prefs);
    EXPECT_EQ(o.prefSets, (std::vector<std::pair<std::string, int>>{{"A", 1}, {"Coins", -5}}));
    ASSERT_TRUE(Options::Parse({"--help"}, o, err));
    EXPECT_EQ(o.command, Options::Command::Help);
}

// Parse returns false and gives one exact line that quotes the offending argument where there is
// one. Numbers are checked for range as well as form: 99999999999 does not fit a 32-bit int, so it
// is refused and not wrapped. A safe area needs exactly four filled fields, so three, five, a
// negative and an empty one all get the same message.
TEST(CommandLine, BadUsageIsOneClearLine) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    for (const Case& c : {
             Case{{"--bogus"}, "unknown option '--bogus'"},
             Case{{"--seed", "x"}, "--seed needs a whole number from 0 to 4294967295, got 'x'"},
             Case{{"--ads", "maybe"}, "--ads is fill or nofill, got 'maybe'"},
             Case{{"--size", "big"}, "--size needs WxH between 64 and 8192, got 'big'"},
             Case{{"--safe-area", "1,2,3"}, "--safe-area needs L,T,R,B: four whole numbers of pixels from 0 to 4096, got '1,2,3'"},
             Case{{"--safe-area", "1,2,3,4,5"}, "--safe-area needs L,T,R,B: four whole numbers of pixels from 0 to 4096, got '1,2,3,4,5'"},
             Case{{"--safe-area", "1,-2,3,4"}, "--safe-area needs L,T,R,B: four whole numbers of pixels from 0 to 4096, got '1,-2,3,4'"},
             Case{{"--safe-area", "1,,3,4"}, "--safe-area needs L,T,R,B: four whole numbers of pixels from 0 to 4096, got '1,,3,4'"},
             Case{{"--script"}, "--script needs a value"},
             Case{{"clinic", "farm"}, "only one of clinic, farm and demo"},
             Case{{"prefs", "--set", "A"}, "--set needs KEY=INT, got 'A'"},
             Case{{"prefs", "--set", "A=99999999999"}, "--set needs KEY=INT, got 'A=99999999999'"},
             Case{{"--max-seconds", "-1"}, "--max-seconds needs a positive number, got '-1'"},
         }) {
        Options o;
        std::string err;
        EXPECT_FALSE(Options::Parse(c.args, o, err));
        EXPECT_EQ(err, c.error);
    }
}
