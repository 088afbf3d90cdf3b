#pragma once
// On a draggable milk can of the farm's loading: keeps the list of cans still
// to be placed (their hint pulse stops while one is held), and makes the
// target slot glow while this can is held.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"

namespace game {

class UpDownCan : public engine::Behaviour {
    TV_CLASS(UpDownCan, engine::Behaviour)
public:
    // The cans that still pulse as hints; a placed can leaves it.
    static inline engine::List<engine::Ref<engine::GameObject>> indicator;

    engine::List<engine::Ref<engine::GameObject>> dumylist;  // the cans this one lists
    engine::Ref<engine::GameObject> parent;                  // the slot that glows while held

    void Start() override;
    void OnMouseDown() override;
    void OnMouseUp() override;

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<UpDownCan>& t);
};

}  // namespace game
