#pragma once
// A cotton bud or a bandage of the elephant's eye scene: the draggable item
// with its own drop zone (myMainObj, a CollisionElephant). Pressing it lights
// its zone up so it can take the item and hides the blinking eyelids; when it
// glides home the zone goes dark again and the eyelids come back. While it
// glides home its collider is off, so it can't be taken or grabbed on the way.
#include "engine/core/Ref.h"
#include "game/clinic/Drag_Items.h"

namespace game {

class ElephantManager;

class Drag_Elephant : public Drag_Items {
    TV_CLASS(Drag_Elephant, Drag_Items)

    // The scene's manager, found at start (the bag scene's one stays unset here).
    engine::Ref<ElephantManager> mainScript;

    void OnMouseUp() override;

    static void Reflect(engine::TypeBuilder<Drag_Elephant>& t);

protected:
    void FindMainScript() override;
    void OnPressReaction() override;
    void OnReturnedHome() override;

private:
    bool hasZone() const;
    void lightZone(bool on);
};

}  // namespace game
