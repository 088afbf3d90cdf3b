#pragma once
// Makes an eyelid blink: the lid stays hidden (eye open) for a random while
// between minDelay and maxDelay seconds, then shows for a quarter second.
// The lid is a sprite (IsSpriteRendererBased) or else a UI image
// (IsImageBased); with neither flag the timing still runs and nothing changes.
#include "engine/core/Behaviour.h"

namespace game {

class EyeScript : public engine::Behaviour {
    TV_CLASS(EyeScript, engine::Behaviour)
public:
    static constexpr float kClosedSeconds = 0.25f;

    float minDelay = 2.0f;
    float maxDelay = 4.0f;
    bool IsSpriteRendererBased = true;
    bool IsImageBased = false;

    void Start() override;
    void OpenEyeLid();
    void CloseEyeLid();

    static void Reflect(engine::TypeBuilder<EyeScript>& t);

private:
    void showLid(bool shown);
};

}  // namespace game
