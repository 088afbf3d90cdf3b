#include "game/farm/BoxBtnClick.h"

namespace game {

TV_REGISTER(BoxBtnClick)

// The open lid goes and the closed box shows in its place.
void BoxBtnClick::close(int i) {
    Caps[i]->SetActive(false);
    Bottle_parent[i]->SetActive(true);
}

}  // namespace game
