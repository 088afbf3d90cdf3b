#pragma once
// Every call from the engine into game code goes through Guarded: an escaped
// exception becomes one error line naming the behaviour's class, its object
// and the call, and the frame goes on.
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

class Object;

void LogEscaped(const Object* who, const char* call, const char* what);

template <class F>
bool Guarded(const Object* who, const char* call, F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        LogEscaped(who, call, e.what());
    } catch (...) {
        LogEscaped(who, call, "unknown exception");
    }
    return false;
}

}  // namespace engine
