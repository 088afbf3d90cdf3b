#pragma once
// A coin lying in a scene: tapped, it jumps above everything, shrinks into
// the coin counter and adds its worth to the wallet once.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

class CoinGetScript : public engine::Behaviour {
    TV_CLASS(CoinGetScript, engine::Behaviour)

    static constexpr const char* kFlightLayer = "UI_Layer";

    engine::Ref<engine::GameObject> coinObject;  // the counter the coin flies to
    int coinAmount = 1;

    void OnMouseDown() override;

    static void Reflect(engine::TypeBuilder<CoinGetScript>& t);

private:
    engine::Vector3 restingPosition_;
    // Set from the tap until the coin is gone: a second tap on a coin already
    // in flight must not pay it twice.
    bool collecting_ = false;
};

}  // namespace game
