// What keeps tweens from hurting the game: dead targets and dead creators,
// callbacks that kill, complete or start tweens, exceptions, stale handles.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/tween/DOTween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Runs tweens frame by frame in a runtime and checks which of them survive a kill, a destroyed
// object, an exception or an outdated handle. A test starts tweens, advances time with Frames,
// disturbs something, then compares positions, callback counters and IsActive. A frame lasts 1/60
// s, so a 1 s tween needs 60 of them, and the expected numbers follow from that. Most counters and
// handles are locals captured by reference, so they have to outlive the frames in which a callback
// may run. Maker covers tweens made by a behaviour that dies before they end.
class TweenSafetyTest : public enginetest::EngineTest {
protected:
    Transform& Thing(const char* name) { return Make(name).transform(); }
};

// Makes tweens of another object from its Start, with callbacks that use
// `this`, the way game behaviours do.
class Maker : public Behaviour {
    TV_CLASS(Maker, Behaviour)
    Ref<Transform> target;
    int* outside = nullptr;  // counts every callback that ran, surviving this behaviour
    // Tweened through its address by floatTween, so that tween has to end together with the
    // behaviour that holds the float.
    float member = 0;
    int own = 0;
    Tween withCallback, plain, chained, floatTween;
    Sequence sequence;

    // Touches the behaviour and the outside counter alike. A call after the destroy would write to
    // a dead object through own, and would show in *outside, which the test can still read.
    void hit() {
        ++own;
        ++*outside;
    }
    // Dereferences target, and the callbacks dereference outside, so both must be set before the
    // first frame runs Start.
    void Start() override {
        withCallback = DOMoveX(*target, 5, 1).OnComplete([this] { hit(); });
        // Neither its target nor a callback belongs to this behaviour, so it is the one tween here
        // that may outlive it.
        plain = DOMoveY(*target, 5, 1);
        sequence = DOTween::Sequence();
        sequence.Append(DOScale(*target, 3, 1)).AppendCallback([this] { hit(); });
        floatTween = DOTween::To(&member, 10, 1);
        // A tween made inside a tween callback belongs to the same behaviour.
        DOLocalRotate(*target, 10, 0.05f).OnComplete([this] {
            // Made on frame 3, when the 0.05 s rotation ends, and first stepped on frame 4.
            chained = DOLocalRotate(*target, 90, 1).OnUpdate([this] { hit(); });
        });
    }
};
TV_REGISTER(Maker)

}  // namespace

TEST_F(TweenSafetyTest, DOKillStopsEveryTweenOfThatTargetOnly) {
    Transform& a = Thing("A");
    Transform& b = Thing("B");
    Tween move = DOMoveX(a, 1, 1);
    Tween scale = DOScale(a, 2, 1);
    Tween other = DOMoveX(b, 1, 1);
    int called = 0;
    Sequence s = DOTween::Sequence();
    s.Append(DOMoveY(a, 1, 1)).AppendCallback([&] { ++called; });
    // A quarter of the way in, all of A's tweens are still running, so a kill that missed one
    // would show as further movement.
    Frames(15);
    const Vector3 at = a.position();
    EXPECT_EQ(DOKill(a), 3) << "two tweens and a sequence's child";
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_TRUE(other.IsActive());
    EXPECT_TRUE(s.IsActive()) << "the sequence keeps its timeline; the child's stretch is empty now";
    // This reaches frame 75. B's move and the sequence's callback were both due at frame 60, so
    // both have had their chance.
    Frames(60);
    EXPECT_EQ(a.position(), at) << "nothing moves A any more";
    EXPECT_EQ(b.position().x, 1.0f);
    EXPECT_EQ(called, 1) << "the sequence's callback still fires";
    EXPECT_EQ(DOKill(a), 0);
}

TEST_F(TweenSafetyTest, DOKillWithCompleteJumpsToTheEnd) {
    Transform& a = Thing("A");
    int completes = 0;
    DOMoveX(a, 4, 1).OnComplete([&] { ++completes; });
    Frames(10);
    // The move is only 10 frames in. Passing true puts it on its end value and runs OnComplete
    // before the call returns, so the checks below need no further frame.
    EXPECT_EQ(DOKill(a, true), 1);
    EXPECT_EQ(a.position().x, 4.0f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenSafetyTest, ATweenWhoseTargetIsDestroyedIsDroppedWithoutAWord) {
    Transform& a = Thing("A");
    Transform& b = Thing("B");
    int updates = 0, completes = 0, after = 0;
    Tween tw = DOMoveX(a, 1, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    Sequence s = DOTween::Sequence();
    s.Append(DOMoveX(b, 1, 1)).AppendCallback([&] { ++after; });
    Frames(10);
    Destroy(a.gameObject());
    Destroy(b.gameObject());
    Frames(1);  // the destroy happens at the end of this frame
    // Read after the frame of the destroy, not before it: A still exists during that frame's tween
    // step, so OnUpdate may count once more.
    const int seen = updates;
    // Far enough for B's sequence to pass 1 s, where its callback is due although the child before
    // it has gone.
    Frames(100);
    EXPECT_EQ(updates, seen) << "no update after the target is gone";
    EXPECT_EQ(completes, 0) << "and no OnComplete";
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(after, 1) << "a sequence whose child lost its target plays on";
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "a dead target is not an error";
}

TEST_F(TweenSafetyTest, CallbacksOfADestroyedBehaviourNeverRun) {
    Transform& target = Thing("Target");
    int outside = 0;
    auto& maker = Make("Maker").AddComponent<Maker>();
    maker.target = &target;
    maker.outside = &outside;
    Frames(10);  // Start made the tweens; the chained one has started
    ASSERT_TRUE(maker.chained.IsActive());
    // The chained tween is stepped on frames 4 to 10, which makes seven calls. The other callbacks
    // need 60 frames and have added nothing yet.
    EXPECT_EQ(outside, 7) << "the chained tween's OnUpdate ran while its behaviour lived";
    // The handles are copied out because maker's own members can't be read once the object is
    // destroyed.
    const Tween withCallback = maker.withCallback, plain = maker.plain, chained = maker.chained,
                floatTween = maker.floatTween;
    const Sequence sequence = maker.sequence;
    Destroy(maker.gameObject());
    Frames(1);
    // Taken after the destroy has happened, so calls made during the behaviour's last frame are
    // not held against it.
    const int before = outside;
    const Vector3 at = target.position();
    Frames(100);
    EXPECT_EQ(outside, before) << "no callback ran after its behaviour was destroyed";
    EXPECT_FALSE(withCallback.IsActive());
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_FALSE(chained.IsActive()) << "made inside a callback, so it belonged to the same behaviour";
    EXPECT_FALSE(floatTween.IsActive()) << "its float lived in the behaviour";
    EXPECT_EQ(target.position().x, at.x) << "the move with a callback stopped";
    // The scale would reach 3 at frame 60. It was stopped around frame 11, so it stays below that.
    EXPECT_LT(target.localScale().x, 3.0f) << "so did the sequence";
    EXPECT_EQ(target.position().y, 5.0f) << "a tween without callbacks goes on: nothing of the behaviour runs";
    EXPECT_FALSE(plain.IsActive());
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(TweenSafetyTest, ACallbackMayKillOrCompleteItsOwnTween) {
    Transform& a = Thing("A");
    Transform& b = Thing("B");
    int aUpdates = 0, aCompletes = 0, bUpdates = 0, bCompletes = 0;
    // Declared before they are assigned so that the lambdas can capture them. By the time a
    // callback runs, the handles refer to the started tweens.
    Tween ta, tb;
    ta = DOMoveX(a, 1, 1).OnUpdate([&] {
        if (++aUpdates == 10) ta.Kill();
    }).OnComplete([&] { ++aCompletes; });
    tb = DOMoveX(b, 1, 1).OnUpdate([&] {
        ++bUpdates;
        // Called in the middle of the tween's own step on the first frame: B jumps to 1 and
        // OnComplete runs, with 59 frames of the move unused.
        tb.Complete();
    }).OnComplete([&] { ++bCompletes; });
    Frames(100);
    EXPECT_EQ(aUpdates, 10);
    EXPECT_EQ(aCompletes, 0) << "killed, not completed";
    EXPECT_FALSE(ta.IsActive());
    EXPECT_EQ(b.position().x, 1.0f);
    EXPECT_EQ(bUpdates, 1) << "completing from OnUpdate does not call OnUpdate again";
    EXPECT_EQ(bCompletes, 1);
    EXPECT_EQ(DOTween::TotalPlaying(), 0);
}

TEST_F(TweenSafetyTest, ACallbackMayStartTweensAndKillEverything) {
    Transform& a = Thing("A");
    Transform& b = Thing("B");
    // A chain: each OnComplete starts the next move, which waits for the next frame.
    int legs = 0;
    // Captures itself by reference in order to pass itself on, so it must stay in scope while the
    // chain runs. The legs end at x = 1, 2 and 3 on frames 30, 60 and 90; the third call starts
    // nothing.
    std::function<void()> next = [&] {
        if (++legs < 3) DOMoveX(a, static_cast<float>(legs + 1), 0.5f).SetEase(Ease::Linear).OnComplete(next);
    };
    DOMoveX(a, 1, 0.5f).SetEase(Ease::Linear).OnComplete(next);
    Frames(30);
    EXPECT_EQ(legs, 1);
    // Frame 31 is the first step of the second leg, which covers a distance of 1 in 30 frames.
    Frames(1);
    EXPECT_NEAR(a.position().x, 1 + 1.0f / 30, 1e-4f) << "the next leg starts from the end of the last";
    Frames(60);
    EXPECT_EQ(legs, 3);
    EXPECT_EQ(a.position().x, 3.0f);

    Tween other = DOMoveX(b, 5, 10);
    Sequence s = DOTween::Sequence();
    int killed = 0;
    // Fires at frame 6. The second callback sits at the same time on the timeline, so killed would
    // read -1 if the sequence went on after killing itself.
    s.AppendInterval(0.1f).AppendCallback([&] { killed = DOTween::KillAll(); }).AppendCallback([&] { killed = -1; });
    Frames(10);
    EXPECT_EQ(killed, 2) << "the sequence that called and the other tween";
    EXPECT_FALSE(other.IsActive());
    EXPECT_FALSE(s.IsActive());
    DOMoveX(b, 0, 0.1f);
    Frames(6);
    EXPECT_EQ(b.position().x, 0.0f) << "tweens work as before";
}

TEST_F(TweenSafetyTest, ASequenceCallbackMayKillItsSequence) {
    Transform& t = Thing("T");
    int completes = 0;
    Sequence s = DOTween::Sequence();
    // The kill comes at 0.5 s, between the two moves, so X has reached 1 and Y has not begun.
    s.Append(DOMoveX(t, 1, 0.5f)).AppendCallback([&] { s.Kill(); }).Append(DOMoveY(t, 1, 0.5f)).OnComplete([&] {
        ++completes;
    });
    Frames(60);
    EXPECT_EQ(t.position(), Vector3(1, 0, 0));
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSafetyTest, ASequenceCallbackMayCompleteItsSequence) {
    Transform& t = Thing("T");
    int completes = 0, later = 0;
    Sequence s = DOTween::Sequence();
    s.Append(DOMoveX(t, 1, 0.5f))
        .AppendCallback([&] { s.Complete(); })
        .AppendCallback([&] { ++later; })
        .Append(DOMoveY(t, 1, 0.5f))
        .OnComplete([&] { ++completes; });
    // Frame 30 is where the callback completes the sequence. The Y move has not started by then,
    // yet it must still deliver its end value.
    Frames(30);
    EXPECT_EQ(t.position(), Vector3(1, 1, 0)) << "the rest of the timeline jumps to its end";
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(later, 0) << "completing fires OnComplete only";
    EXPECT_FALSE(s.IsActive());
    Frames(30);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenSafetyTest, AnExceptionInACallbackIsLoggedAndTheRestGoesOn) {
    Transform& a = Thing("A");
    Transform& b = Thing("B");
    Tween bad = DOMoveX(a, 1, 0.5f).OnComplete([] { throw std::runtime_error("bandage missing"); });
    DOMoveX(b, 1, 1);
    // Stops on the frame that throws. B is half way at that point and has to be stepped normally
    // afterwards.
    Frames(30);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "OnComplete")) << "the log names the call";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "bandage missing"));
    EXPECT_FALSE(bad.IsActive());
    Frames(30);
    EXPECT_EQ(b.position().x, 1.0f);
}

TEST_F(TweenSafetyTest, StaleHandlesAreHarmless) {
    Transform& t = Thing("T");
    Tween none;
    // A default handle refers to no tween, and the whole chain of setters and controls must pass
    // through it without effect.
    none.SetEase(Ease::Linear).SetLoops(3).OnComplete([] {}).Pause().Play().Kill();
    EXPECT_FALSE(none.IsActive());

    Tween old = DOMoveX(t, 1, 0.1f);
    Frames(6);
    ASSERT_FALSE(old.IsActive());
    Tween fresh = DOMoveY(t, 1, 1);  // most likely in old's slot
    int called = 0;
    // Any of these reaching fresh would show below: a 5 s delay or a pause would keep Y from
    // arriving at 1 within 60 frames.
    old.SetLoops(-1).SetDelay(5).OnComplete([&] { ++called; }).Pause();
    old.Kill(true);
    old.Complete();
    EXPECT_FALSE(old.IsActive());
    EXPECT_EQ(old.Duration(), 0.0f);
    EXPECT_TRUE(fresh.IsActive()) << "an old handle never reaches the tween that took its slot";
    EXPECT_TRUE(fresh.IsPlaying());
    Frames(60);
    EXPECT_EQ(t.position().y, 1.0f);
    EXPECT_EQ(called, 0);

    // A handle from a runtime that is gone.
    Tween elsewhere;
    {
        // The inner runtime ends with this block, while the handle declared outside it lives on.
        Runtime other;
        elsewhere = DOMoveX(other.CreateObject("X").transform(), 1, 1);
    }
    EXPECT_FALSE(elsewhere.IsActive());
    elsewhere.Kill(true);
}

TEST_F(TweenSafetyTest, TweensRunOnInactiveObjects) {
    Transform& t = Thing("T");
    t.gameObject().SetActive(false);
    DOMoveX(t, 1, 0.5f);
    Frames(30);
    EXPECT_EQ(t.position().x, 1.0f);
}

TEST_F(TweenSafetyTest, TotalPlayingCountsTopLevelTweensAndSequences) {
    Transform& t = Thing("T");
    Tween a = DOMoveX(t, 1, 1);
    DOMoveY(t, 1, 1);
    Sequence s = DOTween::Sequence();
    s.Append(DOScale(t, 2, 1)).Append(DOScale(t, 1, 1));
    EXPECT_EQ(DOTween::TotalPlaying(), 3);
    a.Pause();
    EXPECT_EQ(DOTween::TotalPlaying(), 2);
    // Three top-level entries plus the sequence's two children. The paused tween still counts as
    // active, though not as playing.
    EXPECT_EQ(rt->tweens().TotalActive(), 5);
    s.Kill();
    EXPECT_EQ(rt->tweens().TotalActive(), 2) << "a sequence's children end with it";
    // What is left is the paused X move and the running Y move, so KillAll counts paused tweens
    // too.
    EXPECT_EQ(DOTween::KillAll(), 2);
    EXPECT_EQ(DOTween::TotalPlaying(), 0);
}
