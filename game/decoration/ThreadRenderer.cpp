/*
 * Start sizes the line to the list of points, and Update copies each point's world position into
 * the vertex of the same index, so the line follows points that move.
 */
#include "game/decoration/ThreadRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"

namespace game {

TV_REGISTER(ThreadRenderer)

void ThreadRenderer::Reflect(engine::TypeBuilder<ThreadRenderer>& t) {
    t.Field("arrayOfThreadPoints", &ThreadRenderer::arrayOfThreadPoints);
}

void ThreadRenderer::Start() {
    myThreadRenderer = GetComponent<engine::LineRenderer>();
    length = arrayOfThreadPoints.Count();
    if (myThreadRenderer) myThreadRenderer->SetPositionCount(length);
}

void ThreadRenderer::Update() {
    if (!myThreadRenderer) return;
    // An empty slot is skipped and its vertex keeps its last position.
    for (int i = 0; i < length; ++i)
        if (arrayOfThreadPoints[i]) myThreadRenderer->SetPosition(i, arrayOfThreadPoints[i]->position());
}

}  // namespace game
