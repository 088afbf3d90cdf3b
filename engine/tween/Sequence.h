#pragma once
// A handle to a sequence: tweens, callbacks and intervals laid out on one
// timeline, played, looped and killed as one. Made by DOTween::Sequence().
//
//   Sequence s = DOTween::Sequence();
//   s.Append(DOMoveX(t, 3, 1)).Join(DOScale(t, 2, 1)).AppendCallback([this] { Ding(); })
//    .AppendInterval(0.5f).Append(DOMoveX(t, 0, 1));
//
// Append puts a tween at the end of the timeline; Join at the start of the
// last thing added; Insert at a given time; Prepend moves everything later.
// A tween added to a sequence is stepped by the sequence only and ends with
// it; its start values are taken when the timeline reaches it. Set a tween's
// delay and loops before adding it. A sequence takes its contents before it
// starts. When a sequence loops with Yoyo, its backwards loops play every
// child backwards and fire callbacks as the playhead passes them again.
#include <functional>

#include "engine/tween/TweenHandle.h"

namespace engine {

class Sequence : public TweenHandle<Sequence> {
public:
    using TweenHandle::TweenHandle;

    template <class T>
    Sequence& Append(const TweenHandle<T>& t) { return with([&](TweenManager& m) { m.Append(id_, t.id()); }); }
    template <class T>
    Sequence& Join(const TweenHandle<T>& t) { return with([&](TweenManager& m) { m.Join(id_, t.id()); }); }
    template <class T>
    Sequence& Prepend(const TweenHandle<T>& t) { return with([&](TweenManager& m) { m.Prepend(id_, t.id()); }); }
    template <class T>
    Sequence& Insert(float atSeconds, const TweenHandle<T>& t) {
        return with([&](TweenManager& m) { m.Insert(id_, atSeconds, t.id()); });
    }
    Sequence& AppendCallback(std::function<void()> fn) {
        return with([&](TweenManager& m) { m.AppendCallback(id_, std::move(fn)); });
    }
    Sequence& PrependCallback(std::function<void()> fn) {
        return with([&](TweenManager& m) { m.PrependCallback(id_, std::move(fn)); });
    }
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn) {
        return with([&](TweenManager& m) { m.InsertCallback(id_, atSeconds, std::move(fn)); });
    }
    Sequence& AppendInterval(float seconds) { return with([&](TweenManager& m) { m.AppendInterval(id_, seconds); }); }
    Sequence& PrependInterval(float seconds) {
        return with([&](TweenManager& m) { m.PrependInterval(id_, seconds); });
    }

    // A sequence plays its timeline linearly; ease its children instead.
    Sequence& SetEase(Ease) = delete;
};

}  // namespace engine
