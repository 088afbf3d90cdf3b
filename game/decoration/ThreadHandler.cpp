/*
 * On a press, searches the scene afresh for objects with the thread tag and gives those that have
 * a LineRenderer the sorting layer name held in RoomDecoration.
 */
#include "game/decoration/ThreadHandler.h"

#include "engine/core/Runtime.h"
#include "engine/render/LineRenderer.h"
#include "game/decoration/RoomDecoration.h"

namespace game {

TV_REGISTER(ThreadHandler)

void ThreadHandler::Reflect(engine::TypeBuilder<ThreadHandler>&) {}

void ThreadHandler::OnMouseDown() {
    for (engine::GameObject* o : engine::Runtime::current().FindGameObjectsWithTag(kThreadTag))
        if (auto line = o->GetComponent<engine::LineRenderer>()) line->sortingLayerName = RoomDecoration::kDragLayer;
}

}  // namespace game
