// Single tweens: eases, frame timing, delays and start values, loops,
// rotations, jumps, shakes, time scale and pausing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/DOTween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Plays single tweens and compares the values they write with numbers worked out from the ease
// curve and the frame count. The usual pattern is a table of cases, each giving a frame and the
// value expected there, and a loop that runs only the frames still missing up to the next sample.
// Values on the way are compared with a tolerance, while end values are mostly compared exactly,
// because a finished tween must land on its end value without rounding error. Tables whose cases
// need a clean start reset the run state and build a Runtime of their own for each case.
class TweenTest : public enginetest::EngineTest {
protected:
    Transform& Thing(const char* name = "Thing", Vector3 at = {}) {
        Transform& t = Make(name).transform();
        t.SetLocalPosition(at);
        return t;
    }
};

}  // namespace

TEST(TweenEase, CurvesHitKnownValues) {
    struct Case { Ease ease; float t; float expected; };
    // Back and Elastic leave the range 0 to 1 on purpose, as with -0.0877 and 1.0156. The in-out
    // curves are sampled on both sides of the middle, since each half has its own formula:
    // InOutQuad gives 0.125 at 0.25 and 0.875 at 0.75.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f)
            << EnumName(c.ease) << " at " << c.t << ": expected " << c.expected << ", got " << EaseValue(c.ease, c.t);
}

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    // Walks the values registered for the enum, so an ease listed there is checked without a
    // change to this test.
    for (const auto& [name, value] : EnumInfoOf<Ease>().values) {
        Ease e = static_cast<Ease>(value);
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f) << name;
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f) << name;
        EXPECT_EQ(EaseValue(e, 1.5f), 1.0f) << name << " past the end";
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << name << " before the start";
        // No jumps: neighbouring samples stay close (Elastic and Bounce move fastest).
        float prev = 0;
        // In steps of 0.001 a change of 0.05 means a slope of 50, which only a break in the curve
        // would reach. Starting prev at 0 relies on the check at t = 0 above.
        for (int k = 1; k <= 1000; ++k) {
            float v = EaseValue(e, k / 1000.0f);
            ASSERT_LT(std::fabs(v - prev), 0.05f) << name << " jumps at " << k / 1000.0f;
            prev = v;
        }
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndFramesCountFromTheFrameOfCreation) {
    // A 1 s move from 0 to 1, made before frame 1: frame n has run n/60 s of it.
    Transform& t = Thing();
    Tween tw = DOMoveX(t, 1, 1);
    struct Case { int frame; float x; };
    int done = 0;
    // OutQuad is 1 − (1 − t)²: frame 15 is t = 0.25 and gives 1 − 0.5625 = 0.4375.
    for (Case c : {Case{15, 0.4375f}, Case{30, 0.75f}, Case{45, 0.9375f}, Case{60, 1.0f}}) {
        Frames(c.frame - done);
        done = c.frame;
        EXPECT_NEAR(t.position().x, c.x, 1e-5f) << "after " << c.frame << " frames: expected " << c.x << ", got "
                                                << t.position().x;
    }
    EXPECT_EQ(t.position().x, 1.0f) << "a finished tween sits exactly on its end value";
    // The time is a sum of 60 frame deltas, and rounding in that sum must not leave the tween one
    // frame short.
    EXPECT_FALSE(tw.IsActive()) << "finished after exactly 60 frames";
}

namespace {
// Starts a tween from its own Update on a chosen frame.
class Starter : public Behaviour {
    TV_CLASS(Starter, Behaviour)
    Ref<Transform> target;
    // The frame whose Update makes the tween; the test below counts on it being 3.
    long long onFrame = 3;
    void Update() override {
        // Compares for equality, so the tween is made once and not again on later frames.
        if (Time::frameCount == onFrame) DOMoveX(*target, 1, 1).SetEase(Ease::Linear);
    }
};
TV_REGISTER(Starter)
}  // namespace

TEST_F(TweenTest, ATweenMadeInUpdateIsSteppedInTheSameFrame) {
    Transform& t = Thing();
    auto& s = Make("Starter").AddComponent<Starter>();
    s.target = &t;
    // The tween is made on frame 3 and has already had one step when this returns, because tweens
    // are stepped after Update.
    Frames(3);
    EXPECT_NEAR(t.position().x, 1.0f / 60.0f, 1e-6f) << "the frame that made it steps it by its own delta";
    // With the step on frame 3 this makes 60 steps, the full second.
    Frames(59);
    EXPECT_EQ(t.position().x, 1.0f);
}

TEST_F(TweenTest, StartValuesAreTakenWhenTheDelayEnds) {
    Transform& t = Thing("T", {0, 0, 0});
    int startedOn = -1;
    DOMoveX(t, 5, 1).SetDelay(0.5f).OnStart([&] { startedOn = static_cast<int>(Time::frameCount); });
    Frames(10);
    t.SetPosition({2, 0, 0});  // moved by someone else while the tween waits
    // Ends on frame 29, the last one inside the 0.5 s delay.
    Frames(19);
    EXPECT_EQ(t.position().x, 2.0f) << "nothing is written during the delay";
    EXPECT_EQ(startedOn, -1);
    Frames(1);
    EXPECT_EQ(startedOn, 30) << "starts on the frame its delay ends";
    // No time is left over after the delay on frame 30, so progress is 0 and X still reads the 2
    // it was moved to.
    EXPECT_NEAR(t.position().x, 2.0f, 1e-4f) << "starts from where the target is then, not where it was";
    Frames(30);
    // Half way through the move OutQuad gives 0.75 of the distance from 2 to 5, which is 4.25. A
    // start value taken at creation would give 3.75.
    EXPECT_NEAR(t.position().x, 2.0f + 3.0f * 0.75f, 1e-4f);
    Frames(30);
    EXPECT_EQ(t.position().x, 5.0f);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    // The samples pair frames with x values in rising frame order. One loop lasts 60 frames.
    struct Case { LoopType type; Ease ease; int loops; std::vector<std::pair<int, float>> samples; };
    const Case cases[] = {
        // Restart: every loop from the start values captured once.
        {LoopType::Restart, Ease::Linear, 3, {{30, 0.5f}, {75, 0.25f}, {120, 1.0f}, {150, 0.5f}, {180, 1.0f}}},
        // Yoyo: every other loop backwards; loop ends alternate between the ends.
        {LoopType::Yoyo, Ease::Linear, 3, {{30, 0.5f}, {60, 1.0f}, {75, 0.75f}, {120, 0.0f}, {150, 0.5f}, {180, 1.0f}}},
        // Backwards along the same eased curve: 1.25 s mirrors 0.75 s.
        {LoopType::Yoyo, Ease::OutQuad, 2, {{15, 0.4375f}, {75, 0.9375f}, {105, 0.4375f}, {120, 0.0f}}},
    };
    for (const Case& c : cases) {
        engine::ResetRunState();
        Runtime local;
        Transform& t = local.CreateObject("T").transform();
        int completes = 0;
        Tween tw = DOMoveX(t, 1, 1).SetEase(c.ease).SetLoops(c.loops, c.type).OnComplete([&] { ++completes; });
        int done = 0;
        // A sample that falls on a loop's end shows that loop's end value: Restart reads 1 at
        // frame 120, not the 0 of the loop that follows.
        for (auto [frame, x] : c.samples) {
            local.RunFrames(frame - done);
            done = frame;
            EXPECT_NEAR(t.position().x, x, 1e-4f) << EnumName(c.type) << "/" << EnumName(c.ease) << " frame " << frame
                                                  << ": expected " << x << ", got " << t.position().x;
            // With 3 loops the count changes at frame 180 and with 2 at frame 120; the loop ends
            // before that must leave it at 0.
            EXPECT_EQ(completes, frame >= 60 * c.loops ? 1 : 0)
                << EnumName(c.type) << " frame " << frame << ": OnComplete only after the last loop";
        }
        EXPECT_FALSE(tw.IsActive());
        local.RunFrames(60);
        EXPECT_EQ(completes, 1) << "OnComplete fires once";
    }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndCompleteFinishesTheCurrentLoop) {
    Transform& t = Thing();
    int completes = 0, starts = 0;
    Tween tw = DOMoveX(t, 1, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnStart([&] { ++starts; }).OnComplete([&] {
        ++completes;
    });
    // That is 21.5 s. Odd loops run forwards and even ones backwards, so loop 22 is going from 1
    // to 0.
    Frames(60 * 21 + 30);  // half way through loop 22, a backwards one
    EXPECT_TRUE(tw.IsActive());
    EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);
    EXPECT_EQ(starts, 1) << "OnStart once, not once per loop";
    // An endless tween has no finite length, so code that adds up durations has to expect infinity
    // here.
    EXPECT_EQ(tw.Duration(), std::numeric_limits<float>::infinity());
    // With endless loops there is no last loop to jump to, so the current one decides the final
    // value.
    tw.Complete();
    EXPECT_EQ(t.position().x, 0.0f) << "a backwards loop ends on the start value";
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, RotationsGoTheShortestWayUnlessBeyond360) {
    // half is the reading expected after 30 of 60 frames and end the reading when finished. Both
    // are raw readings that may lie outside 0 to 360, since the angle is not wrapped.
    struct Case { float from, to; RotateMode mode; float half, end; };
    const Case cases[] = {
        {350, 10, RotateMode::Fast, 360, 10},            // +20 through 0, reading 10 at the end
        {10, 350, RotateMode::Fast, 0, 350},             // -20
        {0, 270, RotateMode::Fast, -45, 270},            // -90 is shorter than +270
        {0, 360, RotateMode::FastBeyond360, 180, 360},   // a full turn
        {0, 360, RotateMode::Fast, 0, 360},              // no turn at all
        {90, -270, RotateMode::FastBeyond360, -90, -270},
    };
    for (const Case& c : cases) {
        engine::ResetRunState();
        Runtime local;
        Transform& t = local.CreateObject("T").transform();
        t.SetLocalEulerZ(c.from);
        DOLocalRotate(t, c.to, 1, c.mode).SetEase(Ease::Linear);
        float minSeen = c.from, maxSeen = c.from;
        // Goes frame by frame to record the extremes, because a turn the wrong way could be missed
        // by looking at the half-way point alone.
        for (int f = 0; f < 30; ++f) {
            local.RunFrames(1);
            minSeen = std::min(minSeen, t.localEulerZ());
            maxSeen = std::max(maxSeen, t.localEulerZ());
        }
        std::string what = std::to_string(c.from) + " -> " + std::to_string(c.to) + " " + EnumName(c.mode);
        EXPECT_NEAR(t.localEulerZ(), c.half, 1e-3f) << what << " half way: expected " << c.half << ", got " << t.localEulerZ();
        // Only the first half has been played, so the range runs from the start to the half-way
        // value. For 0 to 270 in Fast mode that is -45 to 0, and a turn the long way would reach
        // 135.
        const float lo = std::min(c.from, c.half), hi = std::max(c.from, c.half);
        EXPECT_GE(minSeen, lo - 1e-3f) << what << " turned the wrong way";
        EXPECT_LE(maxSeen, hi + 1e-3f) << what << " turned the wrong way";
        local.RunFrames(30);
        // Compares the reading, not just the direction it stands for: 0 to 270 travels by way of
        // -90 and must still read 270 at the end.
        EXPECT_EQ(t.localEulerZ(), c.end) << what;
    }
}

TEST_F(TweenTest, DORotateIsInWorldSpaceAndDOLocalRotateInTheParents) {
    Transform& parent = Thing("Parent");
    parent.SetLocalEulerZ(30);
    Transform& a = Thing("A");
    a.SetParent(parent, false);
    Transform& b = Thing("B");
    b.SetParent(parent, false);
    DORotate(a, 90, 0.5f);
    DOLocalRotate(b, 90, 0.5f);
    Frames(30);
    // Under a parent turned by 30, a world angle of 90 is a local angle of 60. B gets its 90
    // locally, on top of the parent's turn.
    EXPECT_NEAR(a.eulerZ(), 90, 1e-3f);
    EXPECT_NEAR(a.localEulerZ(), 60, 1e-3f);
    EXPECT_NEAR(b.localEulerZ(), 90, 1e-3f);
}

TEST_F(TweenTest, JumpArcsOnTopOfTheEasedMove) {
    // x and y are the position expected at the given frame. With a frame count of 15 or 30, plain
    // progress is 0.25 or 0.5.
    struct Case { int jumps; Ease ease; int frame; float x, y; };
    // From (0,0) to (4,1), power 2, 1 s. y = eased line + 2 × 4u(1−u) over each arc of plain progress.
    const Case cases[] = {
        {1, Ease::Linear, 15, 1.0f, 0.25f + 1.5f},
        {1, Ease::Linear, 30, 2.0f, 0.5f + 2.0f},
        {1, Ease::OutQuad, 15, 4 * 0.4375f, 0.4375f + 1.5f},  // horizontal eased, arc not
        {2, Ease::Linear, 15, 1.0f, 0.25f + 2.0f},            // top of the first of two arcs
        {2, Ease::Linear, 30, 2.0f, 0.5f},                    // touching down between them
    };
    for (const Case& c : cases) {
        engine::ResetRunState();
        Runtime local;
        Transform& t = local.CreateObject("T").transform();
        DOJump(t, {4, 1, 0}, 2, c.jumps, 1).SetEase(c.ease);
        // At progress 0.25 a single arc adds 2 × 4 × 0.25 × 0.75 = 1.5. With two jumps the same
        // moment is the middle of the first arc and adds the full 2, and progress 0.5 is the
        // landing between them, where nothing is added.
        local.RunFrames(c.frame);
        EXPECT_NEAR(t.position().x, c.x, 1e-4f) << c.jumps << " jumps, frame " << c.frame;
        EXPECT_NEAR(t.position().y, c.y, 1e-4f) << c.jumps << " jumps, frame " << c.frame << ": expected y " << c.y
                                                << ", got " << t.position().y;
        // Runs past the end for every case, so this also checks that nothing moves the object
        // after the tween has finished.
        local.RunFrames(60);
        EXPECT_EQ(t.position(), Vector3(4, 1, 0)) << "ends exactly on the end point";
    }
}

TEST_F(TweenTest, ShakeSwingsAroundTheStartShrinksAndEndsOnIt) {
    Transform& t = Thing();
    t.SetLocalEulerZ(10);
    // The start angle is 10 and the strength 30, so readings have to stay between -20 and 40.
    DOShakeRotation(t, 1, 30);
    float early = 0, late = 0;
    int signChanges = 0;
    float prev = 0;
    // Stops at frame 59, because frame 60 ends the shake and is checked by itself below.
    for (int f = 1; f < 60; ++f) {
        Frames(1);
        float off = t.localEulerZ() - 10;
        ASSERT_LE(std::fabs(off), 30.0f + 1e-3f) << "frame " << f << ": beyond the strength";
        // early is the largest swing in the first quarter of the shake and late the largest in the
        // last. Comparing peaks avoids relying on a single frame, which may be passing through the
        // centre.
        if (f < 15) early = std::max(early, std::fabs(off));
        if (f > 45) late = std::max(late, std::fabs(off));
        if (prev * off < 0) ++signChanges;
        // Samples exactly on the centre are skipped. Otherwise prev would become 0, the product
        // would be 0 too, and a swing through the centre would go uncounted.
        if (off != 0) prev = off;
    }
    EXPECT_GT(early, 10.0f) << "it shakes";
    EXPECT_LT(late, early / 2) << "and calms down";
    EXPECT_GE(signChanges, 5) << "back and forth, about ten times a second";
    Frames(1);
    EXPECT_EQ(t.localEulerZ(), 10.0f) << "ends exactly on the start value";
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensButNotUnscaledOnes) {
    Transform& a = Thing("A");
    Transform& b = Thing("B");
    Tween scaled = DOMoveX(a, 1, 1);
    DOMoveX(b, 1, 1).SetUpdate(true);
    Frames(15);
    Time::timeScale = 0;
    // A stays at 0.25 s of its move while B goes on to 0.5 s, which OutQuad turns into 0.4375 and
    // 0.75.
    Frames(15);
    EXPECT_NEAR(a.position().x, 0.4375f, 1e-4f) << "frozen at time scale 0";
    EXPECT_NEAR(b.position().x, 0.75f, 1e-4f) << "SetUpdate(true) ignores the time scale";
    EXPECT_TRUE(scaled.IsPlaying()) << "frozen is not paused";
    Time::timeScale = 2;
    // At double speed 15 frames count as 0.5 s, bringing A to 0.75 s and 1 − 0.25² = 0.9375.
    Frames(15);
    EXPECT_NEAR(a.position().x, 0.9375f, 1e-4f) << "double speed";
}

TEST_F(TweenTest, PausedTweensWaitAndPlayGoesOn) {
    Transform& t = Thing();
    Tween tw = DOMoveX(t, 1, 1).SetEase(Ease::Linear);
    Frames(15);
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    EXPECT_EQ(DOTween::TotalPlaying(), 0);
    // Would be enough to carry X to 0.75 if the pause did not hold.
    Frames(30);
    EXPECT_NEAR(t.position().x, 0.25f, 1e-4f);
    tw.Play();
    EXPECT_EQ(DOTween::TotalPlaying(), 1);
    // Adds 0.25 s to the 0.25 s played before the pause, so the 30 paused frames are not caught
    // up.
    Frames(15);
    EXPECT_NEAR(t.position().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, ShortcutsWriteTheirOwnPropertyOnly) {
    // The parent is only moved, not turned or scaled, so a world position is the local one plus
    // (10, 20, 0).
    Transform& parent = Thing("Parent", {10, 20, 0});
    Transform& t = Thing("T");
    t.SetParent(parent, false);
    t.SetLocalPosition({1, 2, 3});
    // The lambdas capture nothing, which lets them convert to a plain function pointer. The three
    // vectors are the world position, local position and scale expected afterwards, including the
    // parts that must not change.
    struct Case { const char* name; Tween (*start)(Transform&); Vector3 pos, local, scale; };
    // The world and local forms differ by the parent's offset: DOMoveX to 5 leaves local x at -5,
    // while DOLocalMoveX to 5 leaves world x at 15.
    const Case cases[] = {
        {"DOMove", [](Transform& x) { return DOMove(x, {5, 6, 7}, 0.1f); }, {5, 6, 7}, {-5, -14, 7}, {1, 1, 1}},
        {"DOMoveX", [](Transform& x) { return DOMoveX(x, 5, 0.1f); }, {5, 22, 3}, {-5, 2, 3}, {1, 1, 1}},
        {"DOMoveY", [](Transform& x) { return DOMoveY(x, 5, 0.1f); }, {11, 5, 3}, {1, -15, 3}, {1, 1, 1}},
        {"DOLocalMove", [](Transform& x) { return DOLocalMove(x, {5, 6, 7}, 0.1f); }, {15, 26, 7}, {5, 6, 7}, {1, 1, 1}},
        {"DOLocalMoveX", [](Transform& x) { return DOLocalMoveX(x, 5, 0.1f); }, {15, 22, 3}, {5, 2, 3}, {1, 1, 1}},
        {"DOLocalMoveY", [](Transform& x) { return DOLocalMoveY(x, 5, 0.1f); }, {11, 25, 3}, {1, 5, 3}, {1, 1, 1}},
        {"DOScale", [](Transform& x) { return DOScale(x, 2.2f, 0.1f); }, {11, 22, 3}, {1, 2, 3}, {2.2f, 2.2f, 2.2f}},
        {"DOScale v", [](Transform& x) { return DOScale(x, Vector3{2, 3, 4}, 0.1f); }, {11, 22, 3}, {1, 2, 3}, {2, 3, 4}},
        {"DOScaleX", [](Transform& x) { return DOScaleX(x, 2, 0.1f); }, {11, 22, 3}, {1, 2, 3}, {2, 1, 1}},
        {"DOScaleY", [](Transform& x) { return DOScaleY(x, 2, 0.1f); }, {11, 22, 3}, {1, 2, 3}, {1, 2, 1}},
        {"DOLocalJump", [](Transform& x) { return DOLocalJump(x, {5, 6, 7}, 1, 2, 0.1f); }, {15, 26, 7}, {5, 6, 7}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // All cases share one transform, so the values a previous case has written are put back
        // first.
        t.SetLocalPosition({1, 2, 3});
        t.SetLocalScale(1);
        c.start(t);
        // Six frames are the full 0.1 s, so each tween has finished before the next case resets
        // the transform.
        Frames(6);
        auto near = [](Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1e-4f; };
        EXPECT_TRUE(near(t.position(), c.pos)) << c.name << ": position " << t.position().x << "," << t.position().y << ","
                                               << t.position().z;
        EXPECT_TRUE(near(t.localPosition(), c.local)) << c.name << ": local position";
        EXPECT_TRUE(near(t.localScale(), c.scale)) << c.name << ": scale";
    }
}

TEST_F(TweenTest, TweensOfPlainValues) {
    float value = 2;
    float seen = 0;
    // The tween writes through the pointer, so value has to stay alive until the tween ends.
    Tween a = DOTween::To(&value, 4, 1).SetEase(Ease::Linear);
    // The getter answers 10 and the end is 20, so half of a linear second passes 15 to the setter.
    Tween b = DOTween::To([&] { return 10.0f; }, [&](float v) { seen = v; }, 20, 1).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(value, 3, 1e-4f);
    EXPECT_NEAR(seen, 15, 1e-4f) << "starts from what the getter says";
    Frames(30);
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(seen, 20.0f);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
}

TEST_F(TweenTest, ZeroDurationFinishesAtTheFirstStep) {
    Transform& t = Thing();
    int completes = 0;
    // Even with no duration the call only creates the tween. The value and OnComplete both wait
    // for the tween step of the next frame.
    Tween tw = DOMoveX(t, 3, 0).OnComplete([&] { ++completes; });
    EXPECT_EQ(t.position().x, 0.0f) << "nothing happens before the tween step";
    Frames(1);
    EXPECT_EQ(t.position().x, 3.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, BadDurationsAreLoggedAndPlayedAsZero) {
    Transform& t = Thing();
    DOMoveX(t, 3, -1);
    // NaN compares false with everything, so a test for durations below zero would not catch it;
    // it needs a check that also fails for NaN.
    DOMoveY(t, 3, std::nanf(""));
    // One error for each call, logged when the tween is made and before any frame has run.
    EXPECT_EQ(Log::Count(LogLevel::Error), 2);
    Frames(1);
    // Both tweens still reach their end value on the first step, as a tween with zero duration
    // does.
    EXPECT_EQ(t.position(), Vector3(3, 3, 0));
}
