#pragma once
// The UI event step and hit testing.
//
// Once per frame, right after the collider pointer callbacks, the primary
// pointer is routed to UI controls: a press goes to the nearest enabled
// Selectable at or above the topmost shown raycast target under the pointer;
// that control gets OnDrag each held frame and OnPointerUp on release. A
// press on a Button that drags past a small threshold inside a ScrollRect
// becomes the scroll rect's drag (the button will not click).
//
// Topmost: canvases by sorting layer rank, then sorting order, then hierarchy
// order; inside a canvas, later in hierarchy order (later siblings, children
// over their parents). Shown: on an active object, the graphic enabled, under
// an enabled canvas. Colliders never see a press that lands on a shown
// raycast target, whether or not a control takes it.
//
// Screen points are Input's: pixels, origin bottom-left.
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Runtime;
class Selectable;

class UI {
public:
    // The object of the topmost shown raycast target under the point, or nullptr.
    static GameObject* RaycastTop(Vector2 screen);
    // The control a press at the point would go to, or nullptr.
    static Selectable* ControlAt(Vector2 screen);
    // The nearest enabled control on the object or above it, or nullptr.
    static Selectable* ControlFor(GameObject& hit);
    // Shown, with an enabled, interactable Button.
    static bool IsTappable(const GameObject& object);

    // Pixels the pointer may travel before a press on a button becomes a scroll.
    static inline float dragThreshold = 10;

    // Hooks the event step into the frame and claims pointer blocking from
    // Input. Idempotent; a canvas calls it when it is created.
    static void Install();
    // The event step (a Runtime frame hook).
    static void ProcessPointer(Runtime& rt);
    // Forgets the press in progress.
    static void Reset();
};

}  // namespace engine
