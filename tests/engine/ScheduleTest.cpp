// Calls by name after a delay, and routines.
#include <gtest/gtest.h>

#include "engine/schedule/Routine.h"
#include "engine/schedule/Scheduler.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A behaviour that only records what ran: calls made by name go into calls with their frame, and
// routines leave letters in steps. The tests read the order and timing of the scheduler from these
// two lists.
class Timer : public Behaviour {
    TV_CLASS(Timer, Behaviour)
    std::vector<std::pair<std::string, long long>> calls;  // (what, frame)
    void Ping() { calls.emplace_back("Ping", Time::frameCount); }
    void Pong() { calls.emplace_back("Pong", Time::frameCount); }
    // Invoke finds its target through the names registered here, so a method left out of this list
    // cannot be called by name.
    static void Reflect(TypeBuilder<Timer>& t) { t.Handler("Ping", &Timer::Ping).Handler("Pong", &Timer::Pong); }

    std::vector<std::string> steps;
    // Covers the three kinds of wait in one run: seconds, a frame, and another routine. A full run
    // leaves a, b, c, d, e, with the d coming from Inner.
    Routine Typing() {
        steps.push_back("a");
        co_await WaitForSeconds(0.5f);
        steps.push_back("b");
        co_await NextFrame();
        steps.push_back("c");
        co_await Inner();
        steps.push_back("e");
    }
    Routine Inner() {
        co_await NextFrame();
        steps.push_back("d");
    }
    // The wait comes first so that the exception is thrown when the scheduler resumes the routine,
    // not inside the StartCoroutine call.
    Routine Faulty() {
        co_await NextFrame();
        throw std::runtime_error("bad step");
    }
    Routine StopsItself() {
        steps.push_back("before");
        co_await NextFrame();
        StopAllCoroutines();
        steps.push_back("after-stop");  // still runs: stopping takes effect at the next wait
        co_await NextFrame();
        steps.push_back("never");
    }
};
TV_REGISTER(Timer)

}  // namespace

TEST(ScheduleDelay, DelaysLandOnTheExpectedFrame) {
    struct Case { float delay; long long frame; };
    // Asked for after frame 1 (game time 1/60 s): due at 1/60 + delay, run in
    // the first frame that reaches it, and never in the frame that asked.
    for (Case c : {Case{0.0f, 2}, Case{0.5f, 31}, Case{1.5f, 91}}) {
        // Each delay starts from a clean run state and its own Runtime, because the expected
        // frames are absolute numbers.
        engine::ResetRunState();
        Runtime rt;
        auto& t = rt.CreateObject("T").AddComponent<Timer>();
        rt.RunFrames(1);
        t.Invoke("Ping", c.delay);
        // At 60 frames a second, 0.5 s is 30 frames, so a call asked for after frame 1 runs in
        // frame 31, and 1.5 s gives frame 91. A hundred frames are enough for the longest delay
        // and would also show a call that ran twice.
        rt.RunFrames(100);
        ASSERT_EQ(t.calls.size(), 1u) << "delay " << c.delay;
        EXPECT_EQ(t.calls[0].second, c.frame) << "delay " << c.delay;
    }
}

// A second request for a name adds to the first instead of replacing it. Calls run by due time,
// not by the order asked: Ping at 0.2, Pong at 0.3, Ping at 0.4.
TEST_F(EngineTest, TwoPendingCallsOfOneNameBothRun) {
    auto& t = Make("T").AddComponent<Timer>();
    t.Invoke("Ping", 0.2f);
    t.Invoke("Ping", 0.4f);
    t.Invoke("Pong", 0.3f);
    EXPECT_TRUE(t.IsInvoking("Ping"));
    Seconds(1);
    ASSERT_EQ(t.calls.size(), 3u);
    EXPECT_EQ(t.calls[0].first, "Ping");
    EXPECT_EQ(t.calls[1].first, "Pong");
    EXPECT_EQ(t.calls[2].first, "Ping");
}

TEST_F(EngineTest, CancelInvokeAndUnknownName) {
    auto& t = Make("T").AddComponent<Timer>();
    t.Invoke("Ping", 0.2f);
    t.Invoke("Pong", 0.2f);
    t.CancelInvoke("Ping");
    // An unknown name is logged as an error but must not disturb the Pong that is still waiting.
    t.Invoke("Nope", 0.1f);
    Seconds(1);
    ASSERT_EQ(t.calls.size(), 1u);
    EXPECT_EQ(t.calls[0].first, "Pong");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Timer has no handler \"Nope\""));
}

TEST_F(EngineTest, InvokesDieWithTheirOwnerAndFreezeAtTimeScaleZero) {
    auto& t = Make("T").AddComponent<Timer>();
    Frames(1);
    Time::timeScale = 0;
    t.Invoke("Ping", 0.1f);
    Frames(120);
    EXPECT_TRUE(t.calls.empty()) << "game time stands still";
    Time::timeScale = 1;
    // The full delay is still owed when time starts again: 0.1 s is 6 frames, so 10 are enough.
    Frames(10);
    EXPECT_EQ(t.calls.size(), 1u);

    auto& doomed = Make("D").AddComponent<Timer>();
    doomed.Invoke("Ping", 0.1f);
    // The owner goes while its call is still pending, and the 20 frames that follow run past the
    // moment it was due.
    Destroy(doomed.gameObject());
    Frames(20);  // would crash or log if the call outlived its owner
    EXPECT_EQ(rt->scheduler().pendingInvokes(), 0u);
}

// Deactivating an owner leaves its pending calls alone, unlike its routines, which stop.
TEST_F(EngineTest, InvokeRunsOnAnInactiveOwner) {
    auto& t = Make("T").AddComponent<Timer>();
    t.Invoke("Ping", 0.1f);
    t.gameObject().SetActive(false);
    Seconds(0.5f);
    EXPECT_EQ(t.calls.size(), 1u);
}

TEST_F(EngineTest, RoutineWaitsSecondsFramesAndChildren) {
    auto& t = Make("T").AddComponent<Timer>();
    Frames(1);
    t.StartCoroutine(t.Typing());
    EXPECT_EQ(t.steps, (std::vector<std::string>{"a"})) << "runs at once up to its first wait";
    // 29 frames are 0.483 s, just short of the wait; the thirtieth completes it.
    Frames(29);
    EXPECT_EQ(t.steps.size(), 1u);
    Frames(1);  // 0.5 s passed
    EXPECT_EQ(t.steps, (std::vector<std::string>{"a", "b"}));
    Frames(1);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"a", "b", "c"}));
    // Inner started in the same frame that added c, so its one-frame wait ends here. The parent
    // resumes within this frame, not the next, which is why d and e arrive together.
    Frames(1);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"a", "b", "c", "d", "e"})) << "the parent goes on when the child ends";
    EXPECT_EQ(rt->scheduler().runningRoutines(), 0u);
}

TEST_F(EngineTest, RoutinesStopOnDeactivationDestroyAndStopAll) {
    auto& t = Make("T").AddComponent<Timer>();
    t.StartCoroutine(t.Typing());
    t.gameObject().SetActive(false);
    Seconds(2);
    EXPECT_EQ(t.steps.size(), 1u) << "deactivating the owner stops its routines";
    // Activating the owner again must not revive the stopped routine. If it did, its b would show
    // up in the exact comparison after the next two seconds.
    t.gameObject().SetActive(true);
    t.steps.clear();
    t.StartCoroutine(t.Typing());
    t.StopAllCoroutines();
    Seconds(2);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"a"}));
    t.steps.clear();
    t.StartCoroutine(t.StopsItself());
    // Two frames would be enough to reach the last step, so three prove that the routine really
    // stopped.
    Frames(3);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"before", "after-stop"}));
    t.StartCoroutine(t.Typing());
    Destroy(t.gameObject());
    Frames(60);
    EXPECT_EQ(rt->scheduler().runningRoutines(), 0u);
}

TEST_F(EngineTest, RoutineFaultIsLoggedAndEndsOnlyThatRoutine) {
    auto& t = Make("T").AddComponent<Timer>();
    t.StartCoroutine(t.Faulty());
    // Started after the faulty routine and running alongside it, this one must still reach its
    // last step.
    t.StartCoroutine(t.Typing());
    Seconds(1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "bad step"));
    EXPECT_EQ(t.steps.back(), "e");
}

TEST_F(EngineTest, RoutineWaitForSecondsFreezesAtTimeScaleZero) {
    auto& t = Make("T").AddComponent<Timer>();
    Time::timeScale = 0;
    t.StartCoroutine(t.Typing());
    Seconds(3);
    EXPECT_EQ(t.steps.size(), 1u);
    Time::timeScale = 1;
    // One second covers the half-second wait and the few single-frame waits after it.
    Seconds(1);
    EXPECT_EQ(t.steps.back(), "e");
}
