/*
 * Every co_await in a routine passes through one of these overloads, which note in the promise
 * what ends the wait and the frame it began in, then suspend. Nothing here resumes a routine; the
 * scheduler reads those notes to decide when to.
 */
#include "engine/schedule/Routine.h"

#include "engine/core/Time.h"

namespace engine {

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = Wait::Seconds;
    resumeAt = Time::time + w.seconds;
    suspendedFrame = Time::frameCount;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = Wait::Realtime;
    resumeAt = Time::unscaledTime + w.seconds;
    suspendedFrame = Time::frameCount;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    suspendedFrame = Time::frameCount;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Until;
    until = std::move(w.condition);
    suspendedFrame = Time::frameCount;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& r) {
    wait = Wait::Child;
    if (child) child.destroy();
    // release() empties r, so the child's frame now has this promise as its only owner.
    child = r.release();
    suspendedFrame = Time::frameCount;
    return {};
}

}  // namespace engine
