#pragma once
// The burner's handle: a tap pulls it down, the machine closes over the
// burner, and after a moment the camera moves on to the rollers.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace game {

class HandleDown : public engine::Behaviour {
    TV_CLASS(HandleDown, engine::Behaviour)

    static constexpr float kHandleDegrees = -90.0f;
    static constexpr float kHandleSeconds = 0.5f;
    static constexpr engine::Vector3 kMachineDown{-33.32f, 2.8f, 0};
    static constexpr float kMachineSeconds = 0.5f;
    static constexpr float kWaitSeconds = 2.0f;
    static constexpr float kPanSeconds = 1.0f;

    engine::Ref<engine::GameObject> machine, roller, roller1;
    engine::Ref<engine::AudioSource> fire;
    engine::Ref<engine::Transform> endpos;

    void OnMouseDown() override;

    static void Reflect(engine::TypeBuilder<HandleDown>& t);

private:
    void MachineClosed();
    void AtRollers();
};

}  // namespace game
