/*
 * Static calls from game code are forwarded to the input system of the current runtime, looked up
 * afresh each time, so the multi-touch switch is the one piece of state kept outside it. Queries
 * read what the last BeginFrame worked out, so a query made straight after an Inject call still
 * gives the old answer.
 */
#include "engine/input/Input.h"

#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace engine {

TV_RUN_STATE([] { Input::multiTouchEnabled = true; })

namespace {
InputSystem& sys() { return Runtime::current().input(); }
}  // namespace

// Any button but 0 reads as false before the runtime is even looked up.
bool Input::GetMouseButtonDown(int button) { return button == 0 && sys().primaryDown(); }
bool Input::GetMouseButton(int button) { return button == 0 && sys().primaryHeld(); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && sys().primaryUp(); }
Vector3 Input::mousePosition() { return Vector3(sys().pointerPosition()); }

bool Input::GetKeyDown(KeyCode key) { return sys().keyDown(key); }
bool Input::GetKey(KeyCode key) { return sys().keyHeld(key); }
bool Input::GetKeyUp(KeyCode key) { return sys().keyUp(key); }

int Input::touchCount() { return sys().touches().Count(); }
Touch Input::GetTouch(int index) { return sys().touches()[index]; }

void Input::InjectPointerDown(Vector2 screen, int finger) { sys().PointerDown(screen, finger); }
void Input::InjectPointerMove(Vector2 screen, int finger) { sys().PointerMove(screen, finger); }
void Input::InjectPointerUp(Vector2 screen, int finger) { sys().PointerUp(screen, finger); }
void Input::InjectKeyDown(KeyCode key) { sys().KeyDown(key); }
void Input::InjectKeyUp(KeyCode key) { sys().KeyUp(key); }

}  // namespace engine
