/*
 * Start schedules DelayMain, which sets the flag that Update waits for before it slides the road
 * texture.
 */
#include "game/drive/ScrollBackGround.h"

#include "engine/core/Time.h"

namespace game {

TV_REGISTER(ScrollBackGround)

void ScrollBackGround::Reflect(engine::TypeBuilder<ScrollBackGround>& t) {
    t.Field("scrollSpeed", &ScrollBackGround::scrollSpeed)
        .Field("isTrue", &ScrollBackGround::isTrue)
        .Field("offset", &ScrollBackGround::offset)
        .Handler("DelayMain", &ScrollBackGround::DelayMain);
}

void ScrollBackGround::Start() {
    rand = GetComponent<engine::SpriteRenderer>();
    Invoke("DelayMain", kLeadIn);
}

void ScrollBackGround::DelayMain() { isTrue = true; }

void ScrollBackGround::Update() {
    if (!isTrue) return;
    // Scaled by frame time to keep the pace even: at speed 0.5 a frame of 0.02 s takes offset from
    // 0 to -0.01.
    offset -= engine::Time::deltaTime * scrollSpeed;
    rand->textureOffset = {offset, 0};
}

}  // namespace game
