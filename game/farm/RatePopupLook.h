#pragma once
// Dresses the "rate this game" pop-up in the farm's style while it shows on
// the farm / factory choice: a rounded coloured panel, a row of big star
// buttons and a round close button in the panel's corner. The pop-up itself
// (its objects, what the stars and the close button do) stays the service's;
// only sprites, colours, sizes and places change, so a pop-up that the
// service builds again is dressed again.
#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

class RatePopupLook : public engine::Behaviour {
    TV_CLASS(RatePopupLook, engine::Behaviour)
public:
    static constexpr float kPanelWidth = 760, kPanelHeight = 460;
    // Neighbouring stars keep a finger's clearance (2 mm on a dense phone)
    // between them; five of them still fit the panel's width.
    static constexpr float kStarSize = 116, kStarSpacing = 148, kStarY = -10;
    static constexpr float kCloseSize = 120, kCloseInset = 34;

    engine::SpriteRef panelSprite;
    engine::SpriteRef starSprite;
    engine::SpriteRef closeSprite;
    engine::Color titleColor{0.84f, 0.2f, 0.52f, 1};
    engine::Color dimColor{0.18f, 0.1f, 0.28f, 0.55f};

    void LateUpdate() override;

    // Dresses the pop-up's objects under root; true when they were all there.
    bool Dress(engine::GameObject& root) const;

    static void Reflect(engine::TypeBuilder<RatePopupLook>& t);

private:
    engine::Ref<engine::GameObject> dressed_;
};

}  // namespace game
