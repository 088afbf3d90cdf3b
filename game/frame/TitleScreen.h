#pragma once
// The title scene's little controller: starts the ads facade and the banner,
// and hands the Play button over through the loading scene.
#include "engine/core/Behaviour.h"

namespace game {

class TitleScreen : public engine::Behaviour {
    TV_CLASS(TitleScreen, engine::Behaviour)

    // Where Play leads, through the loading scene.
    int playScene = 0;

    void Start() override;
    void PlayPressed();

    static void Reflect(engine::TypeBuilder<TitleScreen>& t);
};

}  // namespace game
