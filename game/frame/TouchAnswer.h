#pragma once
// Every touch answers. A press on something that cannot be used now (a tool
// before its turn, the food the cow did not ask for: an object whose collider
// is off) sways that object and plays a soft sound, so the child sees the
// touch was heard. Whatever takes the press itself (an enabled collider, a UI
// control) answers in its own way, and nothing answers under the input lock
// or with the clock stopped (a pop-up is up). The effects switch of the
// settings mutes the sound as it mutes every effect.
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

class TouchAnswer : public engine::Behaviour {
    TV_CLASS(TouchAnswer, engine::Behaviour)

    engine::Ref<engine::AudioSource> soft;

    void Update() override;

    // The object of a collider whose shape holds the world point
    // while it is switched off; nullptr when an enabled one holds it or none does.
    static engine::GameObject* IdleAt(engine::Vector2 world);

    static void Reflect(engine::TypeBuilder<TouchAnswer>& t);
};

}  // namespace game
