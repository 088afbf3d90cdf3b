#pragma once
// What every tween handle offers, Tween and Sequence alike. A handle is a
// small value (pool slot + generation) that may outlive its tween: once the
// tween has finished or been killed, every setter does nothing and
// IsActive() is false. Setters return the handle so that calls chain:
//
//   DOMove(t, {0, 1, 0}, 1).SetEase(Ease::OutBack).SetDelay(0.5f).OnComplete([this] { Done(); });
//
// Callbacks run inside the engine's guard, as the behaviour that created the
// tween; they never run once that behaviour has been destroyed.
#include <functional>
#include <limits>

#include "engine/tween/TweenManager.h"

namespace engine {

template <class Self>
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : id_(id) {}

    TweenId id() const { return id_; }

    Self& SetEase(Ease ease) { return with([&](TweenManager& m) { m.SetEase(id_, ease); }); }
    // Seconds before the tween starts (and takes its start values).
    Self& SetDelay(float seconds) { return with([&](TweenManager& m) { m.SetDelay(id_, seconds); }); }
    // loops: how many times it plays, -1 for ever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return with([&](TweenManager& m) { m.SetLoops(id_, loops, type); });
    }
    // true: unscaled time, so that it runs on while Time::timeScale is 0.
    Self& SetUpdate(bool ignoreTimeScale) { return with([&](TweenManager& m) { m.SetUpdate(id_, ignoreTimeScale); }); }
    // When it starts, after its delay.
    Self& OnStart(std::function<void()> fn) { return with([&](TweenManager& m) { m.OnStart(id_, std::move(fn)); }); }
    // After every step that moved it.
    Self& OnUpdate(std::function<void()> fn) { return with([&](TweenManager& m) { m.OnUpdate(id_, std::move(fn)); }); }
    // Once, after its last loop.
    Self& OnComplete(std::function<void()> fn) {
        return with([&](TweenManager& m) { m.OnComplete(id_, std::move(fn)); });
    }
    Self& Pause() { return with([&](TweenManager& m) { m.Pause(id_); }); }
    Self& Play() { return with([&](TweenManager& m) { m.Play(id_); }); }
    // complete: jump to the end values and fire OnComplete first.
    void Kill(bool complete = false) {
        if (TweenManager* m = TweenManager::current()) m->Kill(id_, complete);
    }
    void Complete() {
        if (TweenManager* m = TweenManager::current()) m->Complete(id_);
    }

    bool IsActive() const {
        TweenManager* m = TweenManager::current();
        return m && m->IsActive(id_);
    }
    bool IsPlaying() const {
        TweenManager* m = TweenManager::current();
        return m && m->IsPlaying(id_);
    }
    // All loops (infinity for endless), or one; delays are not counted.
    float Duration(bool includeLoops = true) const {
        TweenManager* m = TweenManager::current();
        return m ? m->Duration(id_, includeLoops) : 0.0f;
    }

    bool operator==(const TweenHandle& o) const { return id_ == o.id_; }

protected:
    template <class F>
    Self& with(F&& f) {
        if (TweenManager* m = TweenManager::current()) f(*m);
        return static_cast<Self&>(*this);
    }

    TweenId id_{};
};

}  // namespace engine
