// Procedural clips and the controller text scene files declare states in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace {
using namespace engine;

// Checks the offsets that AnimationClip gives at chosen times, and the text format
// AnimatorController reads and writes, with no scene or running clock. The clip tests set the
// fields directly and pass Evaluate a time in seconds, so the expected values can be worked out by
// hand. The controller tests go through Parse, look at the resulting states and, for round trips,
// feed ToText back into Parse. A failed Parse has to give a reason and leave the controller it was
// handed as it was.
TEST(AnimClipTest, PeriodicClipsStartAndEndACycleAtRest) {
    for (ClipKind kind : {ClipKind::Pulse, ClipKind::Wobble, ClipKind::Bob, ClipKind::Blink, ClipKind::Shake}) {
        AnimationClip clip;
        clip.kind = kind;
        clip.speed = 2;  // half a second a cycle
        // speed counts cycles per second here, so a cycle lasts 1 / 2 = 0.5 seconds.
        EXPECT_FLOAT_EQ(clip.length(), 0.5f) << EnumName(kind);
        EXPECT_TRUE(clip.Evaluate(0).isIdentity()) << EnumName(kind) << " at the start";
        // The end of the cycle is compared with tolerances because a float sine of a full turn
        // needn't be exactly zero. The start has to be exactly at rest.
        VisualOffset end = clip.Evaluate(0.5f);
        EXPECT_NEAR(end.scale, 1, 1e-4) << EnumName(kind);
        EXPECT_NEAR(end.rotation, 0, 1e-3) << EnumName(kind);
        EXPECT_NEAR(end.position.magnitude(), 0, 1e-4) << EnumName(kind);
        EXPECT_NEAR(end.alpha, 1, 1e-4) << EnumName(kind);
        // 0.1 s at speed 2 is a fifth of a cycle. Without this check a clip that did nothing would
        // pass the ones above.
        EXPECT_FALSE(clip.Evaluate(0.1f).isIdentity()) << EnumName(kind) << " moves within the cycle";
        clip.loop = false;
        EXPECT_TRUE(clip.Evaluate(3.0f).isIdentity()) << EnumName(kind) << " rests after a single play";
    }
}

TEST(AnimClipTest, AmountsFollowAmplitude) {
    // A kind moves one channel, and read picks it out, so one loop can check scale, rotation,
    // height and alpha.
    struct Case {
        ClipKind kind;
        // Zero selects the kind's default amplitude, as the last row expects, so it can't be used
        // to ask for no movement.
        float amp;
        float quarter;  // the value a quarter of the way through a cycle
        float (*read)(const VisualOffset&);
    };
    // A quarter cycle is the peak for three of the kinds: Pulse 1 + 0.2 = 1.2, Wobble 15 degrees,
    // Bob 0.3 up. Blink is only half way down by then and reaches its lowest alpha at half a
    // cycle.
    const Case cases[] = {
        {ClipKind::Pulse, 0.2f, 1.2f, [](const VisualOffset& v) { return v.scale; }},
        {ClipKind::Wobble, 15, 15, [](const VisualOffset& v) { return v.rotation; }},
        {ClipKind::Bob, 0.3f, 0.3f, [](const VisualOffset& v) { return v.position.y; }},
        {ClipKind::Blink, 0.6f, 0.7f, [](const VisualOffset& v) { return v.alpha; }},  // 1 - 0.6·½
        {ClipKind::Pulse, 0, 1 + AnimationClip::DefaultAmplitude(ClipKind::Pulse),
         [](const VisualOffset& v) { return v.scale; }},
    };
    for (const Case& c : cases) {
        AnimationClip clip;
        clip.kind = c.kind;
        clip.amplitude = c.amp;
        // speed is left at its initial value, so 0.25 is a quarter cycle only while that value
        // means one cycle a second.
        EXPECT_NEAR(c.read(clip.Evaluate(0.25f)), c.quarter, 1e-4) << EnumName(c.kind) << " amp " << c.amp;
    }
}

TEST(AnimClipTest, FrameSwapCyclesAndHoldsTheLastFrameWithoutLoop) {
    AnimationClip clip;
    clip.kind = ClipKind::FrameSwap;
    clip.speed = 4;  // frames per second
    clip.frames = {SpriteRef{"a.svg"}, SpriteRef{"b.svg"}, SpriteRef{"c.svg"}};
    // For this kind the length depends on the frame count: 3 frames / 4 per second = 0.75 s.
    EXPECT_FLOAT_EQ(clip.length(), 0.75f);
    EXPECT_EQ(clip.Evaluate(0).sprite.path, "a.svg");
    // The frame is the whole part of time times speed: 0.3 gives 1.2, frame 1; 0.6 gives 2.4,
    // frame 2; 0.8 gives 3.2, frame 3, which wraps round to 0.
    EXPECT_EQ(clip.Evaluate(0.3f).sprite.path, "b.svg");
    EXPECT_EQ(clip.Evaluate(0.6f).sprite.path, "c.svg");
    EXPECT_EQ(clip.Evaluate(0.8f).sprite.path, "a.svg") << "loops";
    clip.loop = false;
    EXPECT_EQ(clip.Evaluate(5).sprite.path, "c.svg") << "holds the last frame";
}

TEST(AnimControllerTest, ParsesStatesWithSettings) {
    AnimatorController c;
    std::string error;
    // The text is untidy on purpose: stray spaces, a kind in capitals, a comma after the only
    // frame and a semicolon at the end. None of these may be refused or add an empty state or
    // frame.
    ASSERT_TRUE(AnimatorController::Parse(
        " pulse:Hint speed=1.5 amp=0.1;  idle:Idle ; FRAMES:Talk speed=8 frames=a.svg, loop=false ;", c, error))
        << error;
    ASSERT_EQ(c.states.size(), 3u);
    EXPECT_EQ(c.states[0].name, "Hint");
    EXPECT_EQ(c.states[0].clip.kind, ClipKind::Pulse);
    EXPECT_FLOAT_EQ(c.states[0].clip.speed, 1.5f);
    EXPECT_FLOAT_EQ(c.states[0].clip.amplitude, 0.1f);
    EXPECT_TRUE(c.states[0].clip.loop);
    EXPECT_EQ(c.states[1].clip.kind, ClipKind::Idle);
    EXPECT_EQ(c.states[2].clip.kind, ClipKind::FrameSwap);
    EXPECT_FALSE(c.states[2].clip.loop);
    ASSERT_EQ(c.states[2].clip.frames.size(), 1u);
    EXPECT_EQ(c.states[2].clip.frames[0].path, "a.svg");
    // Find returns a pointer into c.states, so it holds only until the states change, as they do
    // when c is parsed again below.
    EXPECT_EQ(c.Find("Talk"), &c.states[2]);
    EXPECT_EQ(c.Find("talk"), nullptr) << "state names are case-sensitive";

    AnimatorController back;
    ASSERT_TRUE(AnimatorController::Parse(c.ToText(), back, error)) << c.ToText() << ": " << error;
    EXPECT_EQ(back, c) << "ToText reads back into the same controller: " << c.ToText();

    // Empty text is valid and means no states. Parsing into the used c also shows that success
    // replaces the old states instead of adding to them.
    ASSERT_TRUE(AnimatorController::Parse("", c, error));
    EXPECT_TRUE(c.states.empty());
}

TEST(AnimControllerTest, ANameWithSpacesIsWrittenInQuotesAndReadsBack) {
    AnimatorController c;
    std::string error;
    // Without the quotes the name would end at the space, and Move would be refused as a setting
    // that isn't key=value.
    ASSERT_TRUE(AnimatorController::Parse("idle:Idle; shake:\"Gun Move\" speed=2 amp=0.1", c, error)) << error;
    ASSERT_EQ(c.states.size(), 2u);
    EXPECT_EQ(c.states[1].name, "Gun Move");
    EXPECT_EQ(c.states[1].clip.kind, ClipKind::Shake);
    EXPECT_FLOAT_EQ(c.states[1].clip.speed, 2.0f);
    AnimatorController back;
    ASSERT_TRUE(AnimatorController::Parse(c.ToText(), back, error)) << c.ToText() << ": " << error;
    EXPECT_EQ(back, c) << c.ToText();
    // The first text lacks its closing quote and the second has an empty name in quotes. Quoting
    // doesn't make an empty name acceptable.
    for (const char* bad : {"shake:\"Gun Move speed=2", "shake:\"\" speed=2"})
        EXPECT_FALSE(AnimatorController::Parse(bad, c, error)) << bad;
}

TEST(AnimControllerTest, RejectsBadTextWithAReasonAndKeepsTheOld) {
    struct Case {
        const char* text;
        // A fragment, not the full message, so the wording around it can change. States are
        // counted from 1: in the last row wobble:B is state 2.
        const char* mentions;
    };
    const Case cases[] = {
        {"pulse", "kind:Name"},
        {"pulse:", "kind:Name"},
        {":Hint", "kind:Name"},
        {"spin:Hint", "unknown kind \"spin\""},
        {"pulse:Hint speed=fast", "speed \"fast\""},
        {"pulse:Hint amp=", "amp \"\""},
        {"pulse:Hint loop=maybe", "loop \"maybe\""},
        {"pulse:Hint colour=red", "unknown setting \"colour\""},
        {"pulse:Hint fast", "key=value"},
        {"frames:Talk speed=2", "needs frames"},
        {"bob:Up frames=a.svg", "only a frames state"},
        {"idle:A; pulse:A", "used twice"},
        {"idle:A; wobble:B speed=x", "state 2"},
    };
    for (const Case& c : cases) {
        AnimatorController out;
        // The state put in beforehand is what shows that a failed Parse left the controller alone;
        // an empty one couldn't tell untouched from cleared.
        out.states.push_back({"Kept", {}});
        std::string error;
        EXPECT_FALSE(AnimatorController::Parse(c.text, out, error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos)
            << c.text << ": expected the reason to mention [" << c.mentions << "], got [" << error << "]";
        // Stops the test here if the count is wrong, as the next check would index past the end of
        // an emptied list.
        ASSERT_EQ(out.states.size(), 1u) << c.text;
        EXPECT_EQ(out.states[0].name, "Kept") << c.text;
    }
}

}  // namespace
