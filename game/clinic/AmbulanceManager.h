#pragma once
// Steers an ambulance between three lanes with a three-position slider
// (-1, 0, 1). Every frame the slider rests on a position, a 2 s glide towards
// that lane starts afresh, so the ambulance settles in the lane; values in
// between (the slider on its way) leave the running glides alone.
//
// At start it also nudges the ambulance from `position` towards x = 45 by at
// most 5 × the frame time; the lane glides take over from the first frame.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
}

namespace game {

class AmbulanceManager : public engine::Behaviour {
    TV_CLASS(AmbulanceManager, engine::Behaviour)

    static constexpr float kLaneX = -3.91f;
    static constexpr float kMiddleLane = -3.01f;   // slider 0
    static constexpr float kLowerLane = -3.92f;    // slider 1
    static constexpr float kUpperLane = -1.88f;    // slider -1
    static constexpr float kLaneSeconds = 2.0f;
    static constexpr float kStartTargetX = 45.0f;
    static constexpr float kStartSpeed = 5.0f;

    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::GameObject> ambulance;
    engine::Vector3 position{0, 0, 0};  // start point; nothing sets it

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<AmbulanceManager>& t);
};

}  // namespace game
