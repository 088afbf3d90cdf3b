#pragma once
// The ambulance's lane: the slider's value −1, 0 or 1 puts it on the upper,
// middle or lower lane at once (no tween); any other value keeps it put.
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"

namespace game {

class M1PlayerController : public engine::Behaviour {
    TV_CLASS(M1PlayerController, engine::Behaviour)

    engine::Ref<engine::Transform> MoveUp, MoveCenter, MoveDown;
    engine::Ref<engine::Slider> slider;

    void Update() override;

    static void Reflect(engine::TypeBuilder<M1PlayerController>& t);
};

}  // namespace game
