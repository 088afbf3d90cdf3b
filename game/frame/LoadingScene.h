#pragma once
// Scene 1, through which every step of the chain passes: the leaving scene
// stores the index it wants in sceneInd and opens scene 1; this fills the bar
// in two 2-second halves, asks for an interstitial at the half-way point when
// the pacing says one is due, and opens the stored scene when the bar is full.
// Meanwhile the next scene's sprites are rasterised (all queued at once, the
// backend works on them while the bar fills); a full bar waits a little
// longer for them, so that scene's first frame does not stall.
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
    // The longest a full bar waits for the warmed sprites.
    static constexpr float kWarmWaitSeconds = 3.0f;

    void Start() override;
    void Update() override;

    // The sprites (with the on-screen pixel size they are expected at, 0 for
    // native) that the scene at buildIndex shows when it opens: those of
    // renderers on objects active from the start; empty when it has no file.
    static std::vector<std::pair<engine::SpriteRef, engine::Vector2>> SpritesOfScene(int buildIndex);
    // Where warmed sprites go; when empty (tests, no renderer), the installed
    // renderer's backend, if there is one.
    static inline std::function<void(const std::vector<std::pair<engine::SpriteRef, engine::Vector2>>&)> prewarmHook;
    // Whether what was warmed is ready; when empty, the installed
    // renderer's backend answers (no backend: ready).
    static inline std::function<bool()> warmDoneHook;

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<LoadingScene>& t);

private:
    void FirstHalfDone();
    void BarFull();
    void OpenStoredScene();
    bool WarmDone() const;

    bool warming_ = false;  // sprites were handed over and may still be on their way
    bool barFull_ = false;
    bool opened_ = false;
    float waited_ = 0;  // seconds a full bar has waited for them
};

}  // namespace game
