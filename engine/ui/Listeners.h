#pragma once
// The C++ listeners of a widget event (engine code such as ad overlays; scene
// data binds through HandlerBinding instead). A copy of the widget starts
// with no listeners: what they capture belongs to the original.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Guard.h"

namespace engine {

template <class... Args>
class Listeners {
public:
    Listeners() = default;
    Listeners(const Listeners&) {}
    Listeners& operator=(const Listeners&) { return *this; }

    void Add(std::function<void(Args...)> fn) {
        if (fn) list_.push_back(std::move(fn));
    }
    void Clear() { list_.clear(); }
    bool empty() const { return list_.empty(); }

    // Each listener guarded on its own; over a copy, so a listener may add or
    // remove listeners (the change counts from the next call).
    void Call(const Object* owner, const char* what, Args... args) const {
        std::vector<std::function<void(Args...)>> now = list_;
        for (auto& fn : now) Guarded(owner, what, [&] { fn(args...); });
    }

private:
    std::vector<std::function<void(Args...)>> list_;
};

}  // namespace engine
