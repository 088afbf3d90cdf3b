/*
 * Turns two wheels while no crash is flagged and, while CanMove is set, drives the car left until
 * it reaches EndPos. M1GameController sets CanMove and adds the car to CarCount; the car asks it
 * once per trip for another, then on arrival clears its own flags, returns to StartPos and takes
 * itself off the count.
 */
#include "game/drive/CarController.h"

#include "engine/core/RunState.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "game/drive/M1GameController.h"

namespace game {

TV_REGISTER(CarController)
TV_RUN_STATE(CarController::ResetStatics)
TV_STATIC(CarController, Crash)

void CarController::ResetStatics() { Crash = false; }

void CarController::Reflect(engine::TypeBuilder<CarController>& t) {
    t.Field("tyres", &CarController::tyres)
        .Field("Speed", &CarController::Speed)
        .Field("StartPos", &CarController::StartPos)
        .Field("EndPos", &CarController::EndPos)
        .Field("MainScript", &CarController::MainScript)
        .Field("CanMove", &CarController::CanMove)
        .Field("IsCall", &CarController::IsCall);
}

void CarController::Update() {
    // Depends on Crash and not on CanMove, so the wheels of waiting cars turn too.
    if (!Crash)
        for (int i = 0; i < 2; ++i) {
            auto& tyre = tyres[i]->transform();
            tyre.SetLocalEulerZ(tyre.localEulerZ() + kWheelStep);
        }
    if (!CanMove) return;
    auto& me = transform();
    const float endX = EndPos->position().x;
    const engine::Vector3 at = me.position();
    if (at.x > endX) {
        me.SetPosition({at.x - Speed * engine::Time::deltaTime, at.y, 0});
        // Half of EndPos's x from the origin, not half the trip: EndPos lies left of 0.
        if (!IsCall && me.position().x < 0.5f * endX) {
            // With EndPos at x = -20 this runs once x drops below -10. CanMove is still set here,
            // so the car cannot be picked itself.
            MainScript->WhichCarToMove();
            IsCall = true;
        }
        return;
    }
    CanMove = false;
    IsCall = false;
    me.SetPosition(StartPos->position());
    --M1GameController::CarCount;
}

}  // namespace game
