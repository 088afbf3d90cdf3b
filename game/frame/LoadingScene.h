#pragma once
// Scene 1, through which every step of the chain passes: the leaving scene
// stores the index it wants in sceneInd and opens scene 1; this fills the bar
// in two 2-second halves, asks for an interstitial at the half-way point when
// the pacing says one is due, and opens the stored scene when the bar is full.
// Meanwhile it rasterises the next scene's sprites, a few per frame, so that
// scene's first frame does not stall.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
}

namespace game {

class LoadingScene : public engine::Behaviour {
    TV_CLASS(LoadingScene, engine::Behaviour)

    // Build index to open when the bar is full; 0 is the main menu.
    static inline int sceneInd = 0;

    engine::Ref<engine::Image> fillBar;
    engine::Ref<engine::GameObject> loading;    // the plain panel
    engine::Ref<engine::GameObject> loadingAd;  // the panel shown when an interstitial will follow

    static constexpr float kHalfSeconds = 2.0f;
    // Sprites warmed per frame: small enough that no frame of the bar stutters.
    static constexpr int kPrewarmPerFrame = 3;

    void Start() override;
    void Update() override;

    // The sprites (with the on-screen pixel size they are expected at, 0 for
    // native) that the scene at buildIndex shows; empty when it has no file.
    static std::vector<std::pair<engine::SpriteRef, engine::Vector2>> SpritesOfScene(int buildIndex);
    // Where warmed sprites go; when empty (tests, no renderer), the installed
    // renderer's backend, if there is one.
    static inline std::function<void(const std::vector<std::pair<engine::SpriteRef, engine::Vector2>>&)> prewarmHook;

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<LoadingScene>& t);

private:
    void FirstHalfDone();
    void BarFull();
    void PrewarmSome();

    std::vector<std::pair<engine::SpriteRef, engine::Vector2>> toWarm_;
    std::size_t warmed_ = 0;
};

}  // namespace game
