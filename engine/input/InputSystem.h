#pragma once
// Stub: replaced by the input module.
namespace engine {
class InputSystem {
public:
    void BeginFrame();
    void DispatchPointerCallbacks();
    void Clear();
};
}  // namespace engine
