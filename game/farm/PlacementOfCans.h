#pragma once
// A slot a milk can is dropped into: a sprite (hidden until filled), a box
// trigger collider, a tag naming the cans it takes and the fadeinout glow.
// The farm's loading slots know the vehicle: the third can sends it off to the
// factory. The factory's slots have no vehicle: the third can slides the camera
// on and hands the cans over to the burner.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace game {

class PlacementOfCans : public engine::Behaviour {
    TV_CLASS(PlacementOfCans, engine::Behaviour)
public:
    static constexpr int kCansPerLoad = 3;
    static constexpr engine::Vector3 kVehicleExit{18.05f, -1.71f, 0};
    static constexpr float kVehicleSeconds = 2.0f;
    static constexpr float kCameraSeconds = 1.0f;
    static constexpr int kFactoryArrivalScene = 5;

    // Cans placed so far in the current set of three (shared by all slots).
    // Each scene with slots sets it back to 0 when it opens (the cow scene,
    // the factory floor), so cans of a visit left halfway do not count.
    static inline int counter = 0;

    engine::Ref<engine::GameObject> Vehicle;  // farm slots only
    engine::Ref<engine::GameObject> Burner;   // factory slots: animator and audio source
    engine::List<engine::Ref<engine::GameObject>> Cans;  // handed to the burner
    engine::Ref<engine::Transform> EndPos;    // where the camera goes after the third can
    engine::Ref<engine::GameObject> MilkCan;  // its collider is enabled after the third can
    engine::Ref<engine::GameObject> Ind;      // hint hidden when the vehicle leaves

    void OnTriggerEnter2D(engine::Collider2D& other) override;

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<PlacementOfCans>& t);

private:
    void SendVehicle();
    void HandOverToBurner();
};

}  // namespace game
