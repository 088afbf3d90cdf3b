#pragma once
// What a draggable can does while it is held: the target slot glows and the
// other cans' hint pulse stops, and both come back when it is let go. The list
// of cans still pulsing belongs to each kind of can (milk cans and burner
// cans are counted apart), so the kinds hand theirs in.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"

namespace game {

class CanHoldHint : public engine::Behaviour {
    TV_CLASS(CanHoldHint, engine::Behaviour)
public:
    engine::List<engine::Ref<engine::GameObject>> dumylist;  // the cans this one lists
    engine::Ref<engine::GameObject> parent;                  // the slot that glows while held

    void Start() override;
    void OnMouseDown() override;
    void OnMouseUp() override;

    static void Reflect(engine::TypeBuilder<CanHoldHint>& t);

protected:
    // This kind's class-wide list of cans that still pulse as hints.
    virtual engine::List<engine::Ref<engine::GameObject>>& hints() = 0;
};

}  // namespace game
