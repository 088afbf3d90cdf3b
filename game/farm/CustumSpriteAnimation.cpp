/*
 * Flips through a list of sprites for a set time, then stops on a random one. AnimationStatus
 * starts the Frames routine and schedules StopCoroutine_Custum, which ends the flipping through
 * the shared playAnimation flag. The settled sprite's name then goes to the cow-feeding scene on
 * the main camera.
 */
#include "game/farm/CustumSpriteAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "game/farm/MainSceneCowFeeding.h"

namespace game {

TV_REGISTER(CustumSpriteAnimation)

void CustumSpriteAnimation::Reflect(engine::TypeBuilder<CustumSpriteAnimation>& t) {
    t.Field("myImg", &CustumSpriteAnimation::myImg)
        .Field("spriteAnimation", &CustumSpriteAnimation::spriteAnimation)
        .Field("playSingleTime", &CustumSpriteAnimation::playSingleTime)
        .Field("pingPong", &CustumSpriteAnimation::pingPong)
        .Field("loop", &CustumSpriteAnimation::loop)
        .Field("playAnimation", &CustumSpriteAnimation::playAnimation)
        .Field("spriteSwitchSpeed", &CustumSpriteAnimation::spriteSwitchSpeed)
        .Field("index", &CustumSpriteAnimation::index)
        .Handler("AnimationStatus", &CustumSpriteAnimation::AnimationStatus)
        .Handler("StopCoroutine_Custum", &CustumSpriteAnimation::StopCoroutine_Custum);
}

std::string CustumSpriteAnimation::SpriteName(const engine::SpriteRef& sprite) {
    std::string name = sprite.path;
    // The folder goes first, so a dot in a folder name cannot cut the result short: "a.b/corn"
    // gives "corn", not "a".
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

void CustumSpriteAnimation::Show(int i) {
    index = i;
    if (myImg) myImg->sprite = spriteAnimation.at(i);
}

// Passing false shows no flipping, yet the settling on a random sprite still follows.
void CustumSpriteAnimation::AnimationStatus(bool action) {
    playAnimation = action;
    // One frame routine at a time: a restart must not leave an old one flipping too.
    StopAllCoroutines();
    // A settle left over from an earlier call would cut the new run short.
    CancelInvoke("StopCoroutine_Custum");
    StartCoroutine(Frames());
    Invoke("StopCoroutine_Custum", kSettleSeconds);
}

engine::Routine CustumSpriteAnimation::Frames() {
    const int n = spriteAnimation.Count();
    if (n == 0) co_return;
    const float wait = spriteSwitchSpeed > 0 ? spriteSwitchSpeed : 0.01f;
    while (playAnimation) {
        for (int i = 0; i < n && playAnimation; ++i) {
            Show(i);
            co_await engine::WaitForSeconds(wait);
        }
        // The way back starts on the last frame again and leaves out the first: three frames run 0
        // 1 2 2 1, then 0 1 2 and so on. With neither pingPong nor loop set, one pass ends the
        // routine.
        if (pingPong) {
            for (int i = n - 1; i >= 1 && playAnimation; --i) {
                Show(i);
                co_await engine::WaitForSeconds(wait);
            }
        } else if (!loop) {
            co_return;
        }
    }
}

void CustumSpriteAnimation::StopCoroutine_Custum() {
    // Frames may still be waiting; when it wakes it sees the flag and ends without another Show,
    // so the sprite picked below stays.
    playAnimation = false;
    if (spriteAnimation.empty()) return;
    // The upper bound is excluded: four sprites give an index from 0 to 3.
    Show(engine::Random::Range(0, spriteAnimation.Count()));
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    if (auto scene = cam->gameObject().GetComponent<MainSceneCowFeeding>())
        scene->ItemsBoxColliders(SpriteName(spriteAnimation.at(index)));
}

}  // namespace game
