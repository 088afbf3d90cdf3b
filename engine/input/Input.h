#pragma once
// Pointer, touch and key state of the current runtime, read by game code.
// Raw state is never blocked, by UI or anything else. Button 0 is the primary
// pointer: the mouse, or the first finger down.
//
// The window loop, the script runner and tests feed events through the
// Inject* calls; they queue up and take effect, in order, at the start of
// the next frame.
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

struct Input {
    // Went down / is held / went up this frame. Down and up can both be true
    // when a press and its release arrived within one frame.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels, origin bottom-left, z 0: where the primary pointer is or was last.
    static Vector3 mousePosition();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Off: only the first finger down counts; other fingers are ignored entirely.
    static inline bool multiTouchEnabled = true;
    static int touchCount();
    // Throws OutOfRange outside [0, touchCount()).
    static Touch GetTouch(int index);

    static void InjectPointerDown(Vector2 screen, int finger = 0);
    static void InjectPointerMove(Vector2 screen, int finger = 0);
    static void InjectPointerUp(Vector2 screen, int finger = 0);
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);
};

}  // namespace engine
