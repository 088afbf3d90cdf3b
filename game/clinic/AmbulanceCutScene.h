#pragma once
// Scene 5: street noise and the siren, the ambulance and two cars drive along
// the street; when the slowest car (car2, 8 s) arrives the scene moves on
// through the loading scene to the drive. Taps do nothing here.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class AmbulanceCutScene : public engine::Behaviour {
    TV_CLASS(AmbulanceCutScene, engine::Behaviour)

    static constexpr engine::Vector3 kCar1End{1.37f, -5.87f, 0.0f};
    static constexpr float kCar1Seconds = 6.5f;
    static constexpr engine::Vector3 kAmbulanceEnd{0.45f, -3.4f, 0.0f};
    static constexpr float kAmbulanceSeconds = 5.0f;
    static constexpr engine::Vector3 kCar2End{-0.58f, -2.12f, 0.0f};
    static constexpr float kCar2Seconds = 8.0f;
    static constexpr int kDrive = 4;
    static constexpr int kLoadingScene = 1;

    engine::Ref<engine::GameObject> car1, car2, ambulance;

    void Start() override;

    static void Reflect(engine::TypeBuilder<AmbulanceCutScene>& t);
};

}  // namespace game
