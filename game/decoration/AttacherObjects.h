#pragma once
// Hangs its object on a thread: each enabling makes a thread from the thread
// template, pins its first point on a fixed anchor and keeps its last point
// on a moving point every frame. Disabling leaves the thread where it is.
#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

class ThreadRenderer;

class AttacherObjects : public engine::Behaviour {
    TV_CLASS(AttacherObjects, engine::Behaviour)

    engine::Ref<engine::Transform> startingStaticPoint;
    engine::Ref<engine::Transform> endingMovingPoint;
    engine::Ref<engine::GameObject> ThreadTemplate;
    // The line's texture; none keeps the template's.
    engine::SpriteRef threadMaterial;
    engine::Color threadColor = engine::Color::white();
    float threadWidth = 0.05f;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    engine::Ref<ThreadRenderer> thread() const { return threadUsing; }

    static void Reflect(engine::TypeBuilder<AttacherObjects>& t);

private:
    engine::Ref<ThreadRenderer> threadUsing;
    engine::Ref<engine::Transform> endPoint;
    engine::Vector3 initialPosition;
};

}  // namespace game
