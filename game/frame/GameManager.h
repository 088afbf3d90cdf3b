#pragma once
// The state that outlives a scene: the current level's coin reward, the
// interstitial pacing of the loading scene, and the back-key permission.
// Everything here is class-wide; the behaviour itself only marks which
// object is the current holder.
#include "engine/core/Behaviour.h"

namespace game {

class GameManager : public engine::Behaviour {
    TV_CLASS(GameManager, engine::Behaviour)

    // Coins the current level awards when it completes; every completion hands
    // it to the wallet and sets it back to 0.
    static inline int coinAmount = 0;
    // The chosen patient's reward, remembered at selection: the clinic's own
    // steps overwrite coinAmount on the way, so a treatment that awards the
    // patient's coins puts this back into coinAmount when it starts.
    static inline int patientReward = 0;
    // Seconds the wallet's and room decoration's little flights take.
    static inline float gameSpeed = 0.5f;
    // The last scene was left through the settings panel's home or restart:
    // the next loading scene requests an interstitial and does not count.
    static inline bool homeBtn = false;
    // An interstitial is due on the next loading scene.
    static inline bool showAds = false;
    // Loads counted since the last due interstitial.
    static inline int sceneCounter = 0;
    static inline int maxSceneCounter = 2;
    // The back key may open the exit pop-up (false while a panel owns the screen).
    static inline bool stopEscacpe = true;
    // The lockable item whose unlock pop-up was last left through its treatment button.
    static inline int buttonIndex = 0;
    // Forced on the room-decoration camera.
    static inline float cameraAspect = 1.7708334f;

    static inline engine::Ref<GameManager> instance;

    // The current holder; a bare one is made when the scene has none.
    static GameManager& Instance();

    // One counted scene load: every (maxSceneCounter + 1)-th one makes an
    // interstitial due and starts the count again.
    void ShowAdsOnScene();

    void Awake() override;

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<GameManager>& t);
};

}  // namespace game
