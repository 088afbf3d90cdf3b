#include "game/frame/MarkSign.h"

namespace game {

TV_REGISTER(MarkSign)

}  // namespace game
