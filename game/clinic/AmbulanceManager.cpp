/*
 * Takes one speed-limited step in Start, then turns the slider value into a lane height each frame
 * and starts a tween towards it.
 */
#include "game/clinic/AmbulanceManager.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Slider.h"

namespace game {

TV_REGISTER(AmbulanceManager)

void AmbulanceManager::Reflect(engine::TypeBuilder<AmbulanceManager>& t) {
    t.Field("slider", &AmbulanceManager::slider)
        .Field("ambulance", &AmbulanceManager::ambulance)
        .Field("position", &AmbulanceManager::position);
}

void AmbulanceManager::Start() {
    engine::Transform& t = ambulance->transform();
    engine::Vector3 target{kStartTargetX, t.position().y, 0};
    engine::Vector3 d = target - position;
    float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    float step = kStartSpeed * engine::Time::deltaTime;
    // A step that reaches the target lands on it exactly, and a zero length stays away from the
    // division below. At a 0.02 s frame the step is 5 × 0.02 = 0.1 units.
    if (length <= step || length == 0) {
        t.SetPosition(target);
    } else {
        float k = step / length;
        t.SetPosition({position.x + d.x * k, position.y + d.y * k, position.z + d.z * k});
    }
}

void AmbulanceManager::Update() {
    float value = slider->value();
    float height;
    // Exact comparison works because -1, 0 and 1 have exact float values; other values start no
    // tween.
    if (value == 0.0f)
        height = kMiddleLane;
    else if (value == 1.0f)
        height = kLowerLane;
    else if (value == -1.0f)
        height = kUpperLane;
    else
        return;
    engine::DOMove(ambulance->transform(), {kLaneX, height, 0}, kLaneSeconds);
}

}  // namespace game
