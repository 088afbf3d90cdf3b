/*
 * One tween carries the truck to its parking place while Update turns the wheels; when the tween
 * completes, Arrived stops the wheels and loads the factory scene.
 */
#include "game/farm/FactoryMoveIn.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/DOTween.h"

namespace game {

TV_REGISTER(FactoryMoveIn)

void FactoryMoveIn::Reflect(engine::TypeBuilder<FactoryMoveIn>& t) {
    t.Field("car", &FactoryMoveIn::car)
        .Field("Pos", &FactoryMoveIn::Pos)
        .Field("vechicle", &FactoryMoveIn::vechicle)
        .Field("Crash", &FactoryMoveIn::Crash);
}

void FactoryMoveIn::Start() {
    engine::DOMove(car->transform(), Pos->position(), kDriveSeconds).OnComplete([this] { Arrived(); });
}

void FactoryMoveIn::Update() {
    if (!Crash) return;
    for (auto& wheel : vechicle) {
        if (!wheel) continue;
        engine::Transform& w = wheel->transform();
        // The step is per frame and not scaled by time, so the wheels follow the frame rate: at 60
        // frames a second, -5 degrees makes 300 degrees a second.
        w.SetLocalEulerZ(w.localEulerZ() + kWheelDegreesPerFrame);
    }
}

void FactoryMoveIn::Arrived() {
    if (auto sound = car->GetComponent<engine::AudioSource>()) sound->SetEnabled(false);
    Crash = false;
    engine::SceneManager::LoadScene(kMilkFactory);
}

}  // namespace game
