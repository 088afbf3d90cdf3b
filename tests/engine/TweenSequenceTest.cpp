// Sequences: the timeline (Append, Join, Insert, Prepend, intervals), when
// callbacks fire, start values of children, long frames, loops and nesting.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/tween/DOTween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Builds sequences, runs them for a known number of frames and compares positions with values
// worked out by hand. Callbacks made by Note write their name and frame into the journal, and one
// string comparison then checks which callbacks fired, how often, in what order and when. With
// frames of 1/60 s, timeline second 1 falls on frame 60. Tests that run several cases clear the
// journal in between, since it is shared by the whole fixture.
class TweenSequenceTest : public enginetest::EngineTest {
protected:
    Transform& Thing(const char* name) { return Make(name).transform(); }

    // "what@frame" lines, in the order things happened.
    std::vector<std::string> journal;
    // Copies the text into the callback but reads frameCount only when the callback runs, so the
    // entry carries the frame of firing. The callback holds `this` and is valid as long as the
    // fixture.
    std::function<void()> Note(std::string what) {
        return [this, what] { journal.push_back(what + "@" + std::to_string(Time::frameCount)); };
    }
    // Joins the entries with single spaces, giving for example "cb1@60 cb2@120"; an empty journal
    // gives an empty string.
    std::string Journal() const {
        std::string s;
        for (auto& j : journal) s += (s.empty() ? "" : " ") + j;
        return s;
    }
};

}  // namespace

TEST_F(TweenSequenceTest, TimelineOfAppendJoinInsertAndIntervals) {
    Transform& a = Thing("A");
    Transform& b = Thing("B");
    Transform& c = Thing("C");
    Sequence s = DOTween::Sequence();
    // Append goes to the end of the timeline, which is 1 after the first move: the shorter Join
    // does not pull it back, and the Insert that ends at 0.75 does not push it on.
    s.Append(DOMoveX(a, 1, 1).SetEase(Ease::Linear))           // [0, 1]
        .Join(DOMoveY(b, 1, 0.5f).SetEase(Ease::Linear))       // [0, 0.5]
        .AppendCallback(Note("cb1"))                           // 1
        .Append(DOMoveX(a, 3, 0.5f).SetEase(Ease::Linear))     // [1, 1.5], from wherever A is at 1
        .Insert(0.25f, DOMoveX(c, 1, 0.5f).SetEase(Ease::Linear))  // [0.25, 0.75]
        .AppendInterval(0.5f)                                  // to 2
        .AppendCallback(Note("cb2"))                           // 2
        .OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);

    // Frame 5 is about 0.08 s, well before C's tween begins at 0.25 s.
    Frames(5);
    c.SetPosition({5, 0, 0});  // moved before the timeline reaches C's tween
    struct Sample { int frame; float ax, by, cx; };
    int done = 5;
    // C runs from 5 to 1 between frames 15 and 45, so it is at 3 on frame 30. A's second move runs
    // from 1 to 3 between frames 60 and 90, so it is at 2 on frame 75.
    for (Sample p : {Sample{15, 0.25f, 0.5f, 5}, Sample{30, 0.5f, 1, 3}, Sample{45, 0.75f, 1, 1}, Sample{60, 1, 1, 1},
                     Sample{75, 2, 1, 1}, Sample{90, 3, 1, 1}, Sample{119, 3, 1, 1}}) {
        Frames(p.frame - done);
        done = p.frame;
        EXPECT_NEAR(a.position().x, p.ax, 1e-4f) << "A.x at frame " << p.frame;
        EXPECT_NEAR(b.position().y, p.by, 1e-4f) << "B.y at frame " << p.frame;
        EXPECT_NEAR(c.position().x, p.cx, 1e-4f) << "C.x at frame " << p.frame << " (C starts from 5, where it was at 0.25 s)";
    }
    EXPECT_EQ(Journal(), "cb1@60");
    // Frame 120 is exactly 2 s. The last callback and OnComplete share it, with the callback
    // first.
    Frames(1);
    EXPECT_EQ(Journal(), "cb1@60 cb2@120 done@120");
    EXPECT_FALSE(s.IsActive());
    Frames(60);
    EXPECT_EQ(journal.size(), 3u) << "every callback fires once";
}

TEST_F(TweenSequenceTest, ALongFrameFinishesSeveralStepsInTimelineOrder) {
    Transform& a = Thing("A");
    Transform& b = Thing("B");
    Sequence s = DOTween::Sequence();
    s.Append(DOMoveX(a, 2, 1).OnComplete(Note("A done")))
        .Join(DOMoveY(b, 1, 0.5f).OnComplete(Note("J done")))  // added after A, ends before it
        .AppendCallback(Note("cb1"))
        .Append(DOMoveX(a, 5, 1).OnStart(Note("B start")).OnComplete(Note("B done")))
        .AppendCallback(Note("cb2"))
        .OnComplete(Note("seq done"));
    // 90 times 1/60 s. The first frame thus passes the ends at 0.5 s and 1 s and stops half way
    // through the second move.
    Time::timeScale = 90;  // one frame of 1.5 s
    Frames(1);
    EXPECT_EQ(Journal(), "J done@1 A done@1 cb1@1 B start@1");
    // Half of the default OutQuad curve is 0.75, so A stands at 2 + 3 × 0.75 = 4.25.
    EXPECT_NEAR(a.position().x, 2 + 3 * 0.75f, 1e-4f) << "B starts from A's end and gets the unused half second";
    // Reaches 3 s of a 2 s timeline; the extra second must not push A beyond 5.
    Frames(1);
    EXPECT_EQ(Journal(), "J done@1 A done@1 cb1@1 B start@1 B done@2 cb2@2 seq done@2");
    EXPECT_EQ(a.position().x, 5.0f);
}

TEST_F(TweenSequenceTest, LoopsRestartOrYoyoTheWholeTimeline) {
    // Each sample pairs a frame with the x expected there, in rising frame order because the loop
    // below only runs the difference.
    struct Case { LoopType type; std::vector<std::pair<int, float>> samples; const char* journal; };
    const Case cases[] = {
        {LoopType::Restart, {{30, 0.5f}, {60, 1}, {90, 0.5f}, {120, 1}},
         "zero@1 half@30 end@60 zero@61 half@90 end@120 done@120"},
        // Backwards loops pass the callbacks again, backwards; a turning point fires once.
        {LoopType::Yoyo, {{30, 0.5f}, {60, 1}, {90, 0.5f}, {120, 0}}, "zero@1 half@30 end@60 half@90 zero@120 done@120"},
    };
    for (const Case& c : cases) {
        // Both expected journals start at frame 1, so each case begins from a reset run state, an
        // empty journal and a runtime of its own.
        engine::ResetRunState();
        journal.clear();
        Runtime local;
        Transform& t = local.CreateObject("T").transform();
        Sequence s = DOTween::Sequence();
        s.Append(DOMoveX(t, 1, 1).SetEase(Ease::Linear))
            .InsertCallback(0, Note("zero"))
            .InsertCallback(0.5f, Note("half"))
            .AppendCallback(Note("end"))
            .SetLoops(2, c.type)
            .OnComplete(Note("done"));
        int done = 0;
        for (auto [frame, x] : c.samples) {
            local.RunFrames(frame - done);
            done = frame;
            EXPECT_NEAR(t.position().x, x, 1e-4f) << EnumName(c.type) << " frame " << frame;
        }
        EXPECT_EQ(Journal(), c.journal) << EnumName(c.type);
    }
}

TEST_F(TweenSequenceTest, ARestartPutsEveryChildBackAtOnce) {
    Transform& t = Thing("T");
    Sequence s = DOTween::Sequence();
    s.Append(DOMoveX(t, 1, 1)).Append(DOMoveY(t, 1, 1)).SetLoops(2, LoopType::Restart);
    // Frame 120 is the end of the first loop and still shows the end values; the restart belongs
    // to the next step.
    Frames(120);
    EXPECT_EQ(t.position(), Vector3(1, 1, 0));
    Frames(6);
    EXPECT_EQ(t.position().y, 0.0f) << "the second child is back at its start as soon as the loop restarts";
    // Six frames into the second loop the X move is at 0.1 of its time, and OutQuad gives 1 − 0.9²
    // = 0.19.
    EXPECT_NEAR(t.position().x, 1 - 0.9f * 0.9f, 1e-4f);
    Frames(114);
    EXPECT_EQ(t.position(), Vector3(1, 1, 0));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, SequencesNestAndChildDelaysTakeTime) {
    Transform& t = Thing("T");
    Sequence inner = DOTween::Sequence();
    inner.Append(DOMoveX(t, 1, 1).SetEase(Ease::Linear).SetDelay(0.5f)).AppendCallback(Note("inner"));
    EXPECT_FLOAT_EQ(inner.Duration(), 1.5f) << "a child's delay counts in its stretch of the timeline";
    Sequence outer = DOTween::Sequence();
    // The inner sequence takes 0.5 to 2.0 of the outer one. After its child's delay, X moves only
    // from 1.0 to 2.0.
    outer.AppendInterval(0.5f).Append(inner).AppendCallback(Note("outer")).OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
    Frames(59);
    EXPECT_EQ(t.position().x, 0.0f) << "still in the interval and the child's delay";
    // Frame 90 is 1.5 s, half way through the X move.
    Frames(31);
    EXPECT_NEAR(t.position().x, 0.5f, 1e-4f);
    Frames(30);
    EXPECT_EQ(t.position().x, 1.0f);
    // All three are due at 2 s. The nested sequence finishes first, then the outer callback, then
    // the outer OnComplete.
    EXPECT_EQ(Journal(), "inner@120 outer@120 done@120");
}

TEST_F(TweenSequenceTest, PrependMovesEverythingLater) {
    Transform& t = Thing("T");
    Sequence s = DOTween::Sequence();
    // Each prepend goes in front of what is already there, so the one called last plays first.
    s.Append(DOMoveX(t, 1, 1).SetEase(Ease::Linear)).PrependInterval(0.5f).Prepend(DOMoveY(t, 2, 0.5f).SetEase(Ease::Linear));
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);  // [Y 0.5][wait 0.5][X 1]
    Frames(15);
    EXPECT_NEAR(t.position().y, 1, 1e-4f);
    EXPECT_EQ(t.position().x, 0.0f);
    // Frame 90 is 1.5 s, which is 0.5 s into the X move that now starts at 1.0.
    Frames(75);
    EXPECT_NEAR(t.position().x, 0.5f, 1e-4f);
}

TEST_F(TweenSequenceTest, OnlyCallbacksFireInOrderOnTheFirstStep) {
    Sequence s = DOTween::Sequence();
    // The timeline has no length, so one step has to start it, pass all its callbacks and complete
    // it.
    s.AppendCallback(Note("a")).AppendCallback(Note("b")).PrependCallback(Note("first")).OnStart(Note("start")).OnComplete(
        Note("done"));
    Frames(1);
    EXPECT_EQ(Journal(), "start@1 first@1 a@1 b@1 done@1");
}

TEST_F(TweenSequenceTest, KillWithCompleteJumpsToTheEndAndFiresOnlyOnComplete) {
    Transform& t = Thing("T");
    Sequence s = DOTween::Sequence();
    s.Append(DOMoveX(t, 1, 1)).AppendCallback(Note("cb")).Append(DOMoveY(t, 1, 1)).OnComplete(Note("done"));
    Frames(30);
    // Called between frames at 0.5 s. The callback at 1 s is jumped over, and the Y move that
    // never began still ends at 1.
    s.Kill(true);
    EXPECT_EQ(t.position(), Vector3(1, 1, 0));
    EXPECT_EQ(Journal(), "done@30");
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, SequencesRefuseChangesOnceStartedAndChildrenBelongToOne) {
    Transform& t = Thing("T");
    Tween x = DOMoveX(t, 1, 1);
    Sequence s = DOTween::Sequence();
    s.Append(x);
    Sequence other = DOTween::Sequence();
    // The refused child adds nothing, so other stays empty and its duration stays 0.
    other.Append(x);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "one sequence only")) << "a second owner is refused";
    EXPECT_EQ(other.Duration(), 0.0f);
    x.SetDelay(1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "before it joins a sequence"));

    // One step is enough to start s, and from then on its timeline is closed.
    Frames(1);
    Tween late = DOMoveY(t, 1, 0.5f).SetEase(Ease::Linear);
    s.Append(late);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "once it has started"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    // The refused tween is stepped on frames 2 to 16, which is 0.25 s of its 0.5 s.
    Frames(15);
    EXPECT_NEAR(t.position().y, 0.5f, 1e-4f) << "a tween the sequence refused plays on its own";
    EXPECT_EQ(DOTween::TotalPlaying(), 2) << "s and late (the empty sequence finished at its first step)";
}
