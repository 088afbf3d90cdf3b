#pragma once
// Lays a thread's line through its points every frame. The number of points
// is taken once, when the thread starts: points added later are not drawn.
#include "engine/core/Behaviour.h"
#include "engine/core/List.h"
#include "engine/core/Transform.h"

namespace engine {
class LineRenderer;
}

namespace game {

class ThreadRenderer : public engine::Behaviour {
    TV_CLASS(ThreadRenderer, engine::Behaviour)

    engine::List<engine::Ref<engine::Transform>> arrayOfThreadPoints;

    void Start() override;
    void Update() override;

    engine::Ref<engine::LineRenderer> line() const { return myThreadRenderer; }
    int pointCount() const { return length; }

    static void Reflect(engine::TypeBuilder<ThreadRenderer>& t);

private:
    engine::Ref<engine::LineRenderer> myThreadRenderer;
    int length = 0;
};

}  // namespace game
