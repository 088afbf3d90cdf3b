#pragma once
// The last roller of the floor: a tap sends the camera down the pipe and the
// milk on to the bottling hall.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class MoveRoller2 : public engine::Behaviour {
    TV_CLASS(MoveRoller2, engine::Behaviour)

    static constexpr float kPanSeconds = 1.5f;
    // The bottling hall. The farm view already takes the cow scene at 6, so
    // the milk goes on to its own hall at 7.
    static constexpr int kBottling = 7;

    engine::Ref<engine::Transform> EndPos;
    engine::Ref<engine::GameObject> screenfade;
    engine::Ref<engine::GameObject> Otherroller;

    void OnMouseDown() override;

    static void Reflect(engine::TypeBuilder<MoveRoller2>& t);

private:
    void Leave();
};

}  // namespace game
