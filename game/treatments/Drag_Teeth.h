#pragma once
// A loose tooth the child drags into its socket: a new tooth on the lion's
// tray, or a piece of the panda's tooth puzzle. While it is held its own
// socket (myMainObj) shows as a highlighted gap; a puzzle piece also grows
// from its resting 0.4 to 0.7.
//
// Unlike the bag's items, a released tooth drops back to its saved drawing
// orders at once, before the glide home and even under the input lock; the
// socket that takes a tooth removes this behaviour and the collider, so the
// rest of that drag and its release do nothing.
#include "engine/core/Behaviour.h"
#include "game/clinic/Drag_Items.h"

namespace game {

class Drag_Teeth : public Drag_Items {
    TV_CLASS(Drag_Teeth, Drag_Items)

    static constexpr float kPuzzleHeld = 0.7f;
    static constexpr float kPuzzleResting = 0.4f;
    static constexpr float kPuzzleScaleSeconds = 0.2f;

    void OnMouseUp() override;

    static void Reflect(engine::TypeBuilder<Drag_Teeth>&) {}

protected:
    // A tooth needs no manager.
    void FindMainScript() override {}
    void OnPressReaction() override;
    // Everything a tooth does on release is done in OnMouseUp.
    void OnReturnedHome() override {}

private:
    void showSocket(bool on);
};

}  // namespace game
