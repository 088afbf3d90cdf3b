#pragma once
// Marks an object for scene code that looks objects up by type; no behaviour.
#include "engine/core/Behaviour.h"

namespace game {

class MarkSign : public engine::Behaviour {
    TV_CLASS(MarkSign, engine::Behaviour)
};

}  // namespace game
