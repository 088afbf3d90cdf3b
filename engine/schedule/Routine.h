#pragma once
// Routines: resumable member functions on C++20 coroutines.
//
//   engine::Routine TypeText() {
//       for (char ch : line) { label->text += ch; co_await engine::WaitForSeconds(0.07f); }
//       co_await engine::NextFrame();
//       co_await OtherRoutine();   // runs the other routine to its end first
//   }
//   StartCoroutine(TypeText());
//
// A routine runs synchronously up to its first wait when started; the
// scheduler resumes it from the frame loop once its wait is over. Waits in
// seconds follow scaled game time (they freeze at time scale 0); every wait
// lasts at least until the next frame.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
};
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, Seconds, Realtime, Frame, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        double resumeAt = 0;          // Seconds: scaled time; Realtime: unscaled time
        long long suspendedFrame = 0;  // every wait lasts at least one frame
        std::function<bool()> until;
        Handle child;                  // Child: owned, run to its end first
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(Routine&& r);
        ~promise_type() {
            if (child) child.destroy();
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Names one started routine, for StopCoroutine. 0 never names one.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
