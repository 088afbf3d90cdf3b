#pragma once
// The runtime's input state (what the Input facade reads) and the collider
// pointer callbacks.
//
// BeginFrame applies the events queued since the last frame, in order: the
// frame's down/up flags come from those events alone. The primary pointer is
// the first finger down while no other primary is held (finger 0 for a
// mouse); it drives button 0 and mousePosition. Other fingers only show up
// as touches, and not at all with multi-touch off.
//
// DispatchPointerCallbacks, right after, routes the primary pointer to
// colliders: a press goes to the topmost collider under it (highest sorting
// layer, then order in layer, then later in hierarchy order) unless the UI
// hook claims the point; that object then gets OnMouseDrag each following
// frame while held and OnMouseUp on release wherever the pointer is, plus
// OnMouseUpAsButton when released over the same collider. An object that is
// destroyed or deactivated meanwhile gets nothing more.
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Behaviour;
class Collider2D;
class GameObject;

class InputSystem {
public:
    InputSystem();

    void BeginFrame();
    void DispatchPointerCallbacks();
    // Forgets all state, queued events and the current press.
    void Clear();

    // ---- events (applied at the next BeginFrame) ------------------------
    void PointerDown(Vector2 screen, int finger);
    void PointerMove(Vector2 screen, int finger);
    void PointerUp(Vector2 screen, int finger);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);

    // ---- state of this frame --------------------------------------------
    bool primaryDown() const { return primaryDown_; }
    bool primaryHeld() const { return primaryFinger_.has_value(); }
    bool primaryUp() const { return primaryUp_; }
    Vector2 pointerPosition() const { return pointer_; }
    bool keyDown(KeyCode key) const { return keyBit(key, kDown); }
    bool keyHeld(KeyCode key) const { return keyBit(key, kHeld); }
    bool keyUp(KeyCode key) const { return keyBit(key, kUp); }
    const List<Touch>& touches() const { return touches_; }

    // ---- collider pointer routing ---------------------------------------
    // (sorting layer rank, order in layer) of an object; the renderer sets it.
    // Unset, every object sorts as {0, 0}.
    static inline std::function<std::pair<int, int>(const GameObject&)> sortKey;
    // True when a shown UI raycast target is under the screen point; the UI
    // sets it. Unset, nothing blocks.
    static inline std::function<bool(Vector2 screen)> uiBlocksPointer;

    // The topmost taking-part collider whose shape contains the screen point's
    // world point (the UI hook is not asked).
    Ref<Collider2D> HitTest(Vector2 screen) const;
    // The object that got the current press (none between presses).
    Ref<GameObject> pressedObject() const { return pressObject_; }

private:
    enum class EventKind { Down, Move, Up, KeyDown, KeyUp };
    struct Event {
        EventKind kind;
        Vector2 screen;
        int finger = 0;
        KeyCode key = KeyCode::None;
    };
    struct Transition {
        bool down;
        Vector2 screen;
    };
    static constexpr unsigned char kHeld = 1, kDown = 2, kUp = 4;

    void apply(const Event& e);
    Touch* downTouch(int finger);
    bool keyBit(KeyCode key, unsigned char bit) const;
    GameObject* pressTarget();  // the pressed object while it is alive and active
    void send(GameObject& go, const char* what, void (Behaviour::*message)());

    std::vector<Event> queue_;
    std::vector<unsigned char> keys_;
    List<Touch> touches_;
    std::set<int> ignoredFingers_;  // down while multi-touch was off and another finger was down
    std::optional<int> primaryFinger_;
    bool primaryDown_ = false, primaryUp_ = false;
    Vector2 pointer_;
    std::vector<Transition> transitions_;  // of the primary pointer, this frame

    Ref<GameObject> pressObject_;
    Ref<Collider2D> pressCollider_;
};

}  // namespace engine
