#include "game/farm/CapButnClick.h"

#include "engine/render/SpriteRenderer.h"

namespace game {

TV_REGISTER(CapButnClick)

// The cap leaves the press head for the bottle and draws over it.
void CapButnClick::close(int i) {
    engine::GameObject& cap = *Caps[i];
    cap.transform().SetParent(Bottle_parent[i]->transform());
    if (auto sprite = cap.GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = kCapSortingOrder;
}

}  // namespace game
