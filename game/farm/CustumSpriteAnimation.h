#pragma once
// Frame animation of a sprite; on the cow's thought bubble it flips through
// the foods for a moment, then settles on the one the cow wants and makes
// that food tappable.
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/List.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/schedule/Routine.h"

namespace game {

class CustumSpriteAnimation : public engine::Behaviour {
    TV_CLASS(CustumSpriteAnimation, engine::Behaviour)
public:
    static constexpr float kSettleSeconds = 1.0f;

    engine::Ref<engine::SpriteRenderer> myImg;
    engine::List<engine::SpriteRef> spriteAnimation;
    // At most one of these is set.
    bool playSingleTime = false;
    bool pingPong = false;
    bool loop = false;
    bool playAnimation = false;
    float spriteSwitchSpeed = 0.5f;  // seconds per frame
    int index = 0;

    void AnimationStatus(bool action);
    void StopCoroutine_Custum();

    // "food/corn.svg" → "corn": what the cow scene matches against its foods.
    static std::string SpriteName(const engine::SpriteRef& sprite);

    static void Reflect(engine::TypeBuilder<CustumSpriteAnimation>& t);

private:
    engine::Routine Frames();
    void Show(int i);
};

}  // namespace game
