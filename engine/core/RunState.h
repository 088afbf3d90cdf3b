#pragma once
// Class-wide game state (statics that outlive a scene) registers a reset
// here; ResetRunState() puts all of it back to its initial values. The
// process calls it at start and tests call it between cases.
#include <functional>

namespace engine {

void RegisterRunStateReset(std::function<void()> reset);
void ResetRunState();

// At namespace scope in a .cpp: TV_RUN_STATE(GameManager::ResetStatics)
struct RunStateRegistrar {
    explicit RunStateRegistrar(std::function<void()> f) { RegisterRunStateReset(std::move(f)); }
};
#define TV_RUN_STATE_CAT2(a, b) a##b
#define TV_RUN_STATE_CAT(a, b) TV_RUN_STATE_CAT2(a, b)
#define TV_RUN_STATE(fn) \
    [[maybe_unused]] static ::engine::RunStateRegistrar TV_RUN_STATE_CAT(tv_run_state_, __LINE__){fn};

}  // namespace engine
