#pragma once
// Lifts every thread onto the drag layer when its object is pressed, so the
// threads stay over what is being dragged. Nothing puts them back.
#include "engine/core/Behaviour.h"

namespace game {

class ThreadHandler : public engine::Behaviour {
    TV_CLASS(ThreadHandler, engine::Behaviour)

    static constexpr const char* kThreadTag = "Thread";

    void OnMouseDown() override;

    static void Reflect(engine::TypeBuilder<ThreadHandler>& t);
};

}  // namespace game
