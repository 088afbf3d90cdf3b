#pragma once
// A UI control that takes the pointer: Button, Slider, Scrollbar, ScrollRect.
// The UI event step gives a press to the nearest enabled control at or above
// the raycast target that was hit; that control then gets the drags and the
// release of that press. A control that is not interactable still takes the
// press (nothing under it sees it) and does nothing with it.
//
// Screen points are Input's: pixels, origin bottom-left.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Selectable : public Behaviour {
    TV_CLASS(Selectable, Behaviour)

    bool interactable = true;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

    virtual void OnPointerDown(Vector2 /*screen*/) {}
    // Each held frame after the press, wherever the pointer is.
    virtual void OnDrag(Vector2 /*screen*/) {}
    // over: released over this control (the topmost target there leads to it).
    virtual void OnPointerUp(Vector2 /*screen*/, bool /*over*/) {}
    // The press was taken over by a scroll rect around this control.
    virtual void OnPointerCancel() {}
    // False: a drag past the threshold passes the press to an enclosing ScrollRect.
    virtual bool KeepsDrags() const { return true; }

    static void Reflect(TypeBuilder<Selectable>& t);
};

}  // namespace engine
