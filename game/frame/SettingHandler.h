#pragma once
// The in-level settings panel, and the owner of the game's global input lock.
//
// Opening the panel pauses the level: time scale 0 (tweens, invokes and
// routines of game time freeze), the lock set, the listener silenced so that
// only the music and the bank's always-audible entry go on; the looping
// effects (traffic, light traffic, phone ring, siren) are stopped and
// remembered so that closing the panel can start them again. Close, home and
// restart all leave with time scale, lock and volume restored.
//
// None of the panel's handlers looks at the lock: it is set the whole time
// the panel is open. Closing the panel gives the lock and the time scale back
// as it found them, so a pop-up under the panel (the video prompt) keeps the
// scene locked.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {
class Image;
}

namespace game {

class AudioManager;

class SettingHandler : public engine::Behaviour {
    TV_CLASS(SettingHandler, engine::Behaviour)

    // The global input lock: while it is set, every guarded button, drag and
    // treatment handler of the game returns at once.
    static inline bool isDrag = false;

    engine::Ref<engine::GameObject> Setpanel;
    // Switch looks; exactly one of each pair is shown.
    engine::Ref<engine::Image> musicOn, musicOff;
    engine::Ref<engine::Image> soundOn, soundOff;
    engine::Ref<engine::Image> on, off;  // vibration

    bool activeSound = false;  // effects were muted from this panel: the bank's mute flag after the last press
    bool activeVibrate = false;
    bool musicActive = false;
    // The loop at bank position 3, 16, 7 or 2 was playing when the panel opened.
    bool lightTraffic = false;
    bool sirenSound = false;
    bool phoneSound = false;
    bool traffic = false;
    // The input lock and the time scale as they were when the panel opened:
    // closing gives them back.
    bool lockBeforePanel = false;
    float timeBeforePanel = 1;

    // Switch arguments of SoundMusicBtnClicked.
    static constexpr int kMusicSwitch = 1;
    static constexpr int kSoundSwitch = 2;
    static constexpr int kVibrationSwitch = 3;
    static constexpr int kLoadingScene = 1;
    static constexpr int kMainMenu = 0;

    void Start() override;

    void SettingPanel();
    void CrossBtn();
    void SoundMusicBtnClicked(int ind);
    void HomeButton();
    void ReloadScene();

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<SettingHandler>& t);

private:
    // The pausable loops in the order the panel checks them, each with its flag.
    std::array<std::pair<int, bool*>, 4> loops();
    // Lock off, time on, listener back: what every way out of the panel restores.
    static void resume();
    // Home and restart: resume, and the back key belongs to the next scene.
    static void leave();
    static void show(const engine::Ref<engine::Image>& shown, const engine::Ref<engine::Image>& hidden);
    static AudioManager* bank();
    static void click();
};

}  // namespace game
