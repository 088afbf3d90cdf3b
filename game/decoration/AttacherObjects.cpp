/*
 * Sets up a thread between two points when the component is enabled and then keeps its end on the
 * moving one. OnEnable must run before Update has anything to move, because it is what fills
 * endPoint.
 */
#include "game/decoration/AttacherObjects.h"

#include "engine/core/Runtime.h"
#include "engine/render/Gradient.h"
#include "engine/render/LineRenderer.h"
#include "game/decoration/ThreadRenderer.h"

namespace game {

TV_REGISTER(AttacherObjects)

void AttacherObjects::Reflect(engine::TypeBuilder<AttacherObjects>& t) {
    t.Field("startingStaticPoint", &AttacherObjects::startingStaticPoint)
        .Field("endingMovingPoint", &AttacherObjects::endingMovingPoint)
        .Field("ThreadTemplate", &AttacherObjects::ThreadTemplate)
        .Field("threadMaterial", &AttacherObjects::threadMaterial)
        .Field("threadColor", &AttacherObjects::threadColor)
        .Field("threadWidth", &AttacherObjects::threadWidth);
}

void AttacherObjects::OnEnable() {
    // A new copy is made at every enabling, and threadUsing and endPoint then refer to the newest
    // one.
    engine::GameObject& copy = engine::Instantiate(*ThreadTemplate);
    copy.SetActive(true);
    threadUsing = copy.GetComponent<ThreadRenderer>();
    auto line = copy.GetComponent<engine::LineRenderer>();
    if (!threadMaterial.empty()) line->sprite = threadMaterial;
    engine::Color solid = threadColor;
    // The alpha set in threadColor is ignored, so the thread is fully opaque.
    solid.a = 1;
    // One colour along the whole line.
    line->colorGradient = engine::Gradient({{0, solid}, {1, solid}});
    line->startWidth = line->endWidth = threadWidth;
    auto& points = threadUsing->arrayOfThreadPoints;
    points[0]->SetPosition(startingStaticPoint->position());
    // The last point, for example index 9 of 10; the list must not be empty.
    endPoint = points[points.Count() - 1];
}

void AttacherObjects::Start() { initialPosition = transform().localPosition(); }

void AttacherObjects::Update() {
    // Either end may be missing, in which case the frame is skipped.
    if (endPoint && endingMovingPoint) endPoint->SetPosition(endingMovingPoint->position());
}

}  // namespace game
