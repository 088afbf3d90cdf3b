#pragma once
// The road: after the 4 s lead-in its texture slides left by scrollSpeed
// texture widths per second; scrollSpeed 0 stops it.
#include "engine/core/Behaviour.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

class ScrollBackGround : public engine::Behaviour {
    TV_CLASS(ScrollBackGround, engine::Behaviour)

    static constexpr float kLeadIn = 4.0f;

    float scrollSpeed = 0.5f;
    engine::Ref<engine::SpriteRenderer> rand;  // this object's renderer, taken at start
    bool isTrue = false;                       // scrolling has begun
    float offset = 0;

    void Start() override;
    void Update() override;
    void DelayMain();

    static void Reflect(engine::TypeBuilder<ScrollBackGround>& t);
};

}  // namespace game
