#include "engine/input/InputSystem.h"
namespace engine {
void InputSystem::BeginFrame() {}
void InputSystem::DispatchPointerCallbacks() {}
void InputSystem::Clear() {}
}  // namespace engine
