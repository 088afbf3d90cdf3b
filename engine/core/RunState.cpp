/*
 * Resets Time, then runs the registered functions in order; the list is built on first use, so
 * static registrars can fill it.
 */
#include "engine/core/RunState.h"

#include <vector>

#include "engine/core/Time.h"

namespace engine {

static std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> r;
    return r;
}

void RegisterRunStateReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void ResetRunState() {
    Time::Reset();
    for (auto& r : resets()) r();
}

}  // namespace engine
