#include "game/frame/SettingHandler.h"

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"

namespace game {

TV_REGISTER(SettingHandler)
TV_RUN_STATE(SettingHandler::ResetStatics)
TV_STATIC(SettingHandler, isDrag)

void SettingHandler::Reflect(engine::TypeBuilder<SettingHandler>& t) {
    t.Field("Setpanel", &SettingHandler::Setpanel)
        .Field("musicOn", &SettingHandler::musicOn)
        .Field("musicOff", &SettingHandler::musicOff)
        .Field("soundOn", &SettingHandler::soundOn)
        .Field("soundOff", &SettingHandler::soundOff)
        .Field("on", &SettingHandler::on)
        .Field("off", &SettingHandler::off)
        .Field("activeSound", &SettingHandler::activeSound)
        .Field("activeVibrate", &SettingHandler::activeVibrate)
        .Field("musicActive", &SettingHandler::musicActive)
        .Field("lightTraffic", &SettingHandler::lightTraffic)
        .Field("sirenSound", &SettingHandler::sirenSound)
        .Field("phoneSound", &SettingHandler::phoneSound)
        .Field("traffic", &SettingHandler::traffic)
        .Handler("SettingPanel", &SettingHandler::SettingPanel)
        .Handler("CrossBtn", &SettingHandler::CrossBtn)
        .Handler("SoundMusicBtnClicked", &SettingHandler::SoundMusicBtnClicked)
        .Handler("HomeButton", &SettingHandler::HomeButton)
        .Handler("ReloadScene", &SettingHandler::ReloadScene);
}

// As a static, the lock does not go away with the panel object that set it.
void SettingHandler::ResetStatics() { isDrag = false; }

// The bank lives from the main menu on; a level opened on its own (a test, a
// script's `open`) may have none, and then the panel works without sound.
AudioManager* SettingHandler::bank() { return AudioManager::instance.get(); }

void SettingHandler::click() {
    if (AudioManager* b = bank()) b->Play("Click");
}

std::array<std::pair<int, bool*>, 4> SettingHandler::loops() {
    // Each pair points into this object, so writing through the pointer changes the member even
    // when the pair itself is a copy.
    return {{{AudioManager::kLightTraffic, &lightTraffic},
             {AudioManager::kSiren, &sirenSound},
             {AudioManager::kPhoneRing, &phoneSound},
             {AudioManager::kTraffic, &traffic}}};
}

void SettingHandler::show(const engine::Ref<engine::Image>& shown, const engine::Ref<engine::Image>& hidden) {
    shown->gameObject().SetActive(true);
    hidden->gameObject().SetActive(false);
}

// The switches start from the bank's state, not from this object's flags, so a new panel shows
// choices made earlier. Without a bank the result is music off, sound on, vibration off.
void SettingHandler::Start() {
    AudioManager* b = bank();
    bool music = b && (b->IsPlayingAt(AudioManager::kMusic) || b->IsPlayingAt(AudioManager::kDriveMusic));
    bool sound = !(b && b->isSoundMute);
    bool vibrate = b && b->canVibrate;
    music ? show(musicOn, musicOff) : show(musicOff, musicOn);
    sound ? show(soundOn, soundOff) : show(soundOff, soundOn);
    vibrate ? show(on, off) : show(off, on);
}

void SettingHandler::SettingPanel() {
    click();
    GameManager::stopEscacpe = false;
    // A pop-up or scripted step that held the lock (or the paused clock)
    // before the panel opened (the video prompt sits under the gear) still
    // holds it after the panel closes. A second open while the panel is up keeps the first record.
    if (!Setpanel->activeSelf()) {
        lockBeforePanel = isDrag;
        timeBeforePanel = engine::Time::timeScale;
    }
    isDrag = true;
    engine::Time::timeScale = 0;
    Setpanel->SetActive(true);

    AudioManager* b = bank();
    if (b)
        for (int i : {AudioManager::kDriveMusic, AudioManager::kMusic, AudioManager::kAlwaysAudible})
            if (auto src = b->SourceAt(i)) src->ignoreListenerVolume = true;
    engine::AudioListener::volume = 0;

    if (!b || activeSound) return;
    // Every loop that plays now is remembered before the effects are stopped:
    // stopping them at the first one found would lose the others (traffic
    // under a siren in the drive) for the rest of the level.
    bool any = false;
    for (auto [position, flag] : loops())
        if (b->IsPlayingAt(position)) {
            *flag = true;
            any = true;
        }
    if (any) b->KillAllSounds();
}

// Writes fixed values, not saved ones: time scale and volume become 1 whatever they were before
// the panel opened.
void SettingHandler::resume() {
    isDrag = false;
    engine::Time::timeScale = 1;
    engine::AudioListener::volume = 1;
}

void SettingHandler::leave() {
    // The panel took the back key when it opened; the next scene gets it back
    // (a level has no other way to, and the exit pop-up would stay deaf).
    GameManager::stopEscacpe = true;
    resume();
}

void SettingHandler::CrossBtn() {
    GameManager::stopEscacpe = true;
    click();
    resume();
    isDrag = lockBeforePanel;
    engine::Time::timeScale = timeBeforePanel;
    lockBeforePanel = false;
    timeBeforePanel = 1;
    Setpanel->SetActive(false);

    AudioManager* b = bank();
    if (!b) return;
    for (auto [position, flag] : loops()) {
        if (!*flag || b->IsPlayingAt(position) || activeSound) continue;
        // Directly on the source: the loop comes back from its start.
        if (auto src = b->SourceAt(position)) src->Play();
        *flag = false;
    }
}

void SettingHandler::SoundMusicBtnClicked(int ind) {
    // The click comes before the mute flag changes: muting clicks once,
    // un-muting is silent.
    click();
    AudioManager* b = bank();
    if (!b) return;
    switch (ind) {
        case kVibrationSwitch: {
            b->Vibrate();
            bool now = !b->canVibrate;
            now ? show(on, off) : show(off, on);
            activeVibrate = now;
            b->canVibrate = now;
            break;
        }
        case kSoundSwitch: {
            bool muted = !b->isSoundMute;
            muted ? show(soundOff, soundOn) : show(soundOn, soundOff);
            // The two flags run in opposite senses: activeSound is true when effects are muted,
            // activeVibrate when vibration is on.
            activeSound = muted;
            b->isSoundMute = muted;
            break;
        }
        case kMusicSwitch: {
            // The drive scene has its own music position. The source is asked whether it plays,
            // not musicActive, so the switch follows the real state even if the music was changed
            // elsewhere.
            int position = engine::SceneManager::activeSceneIndex() == AudioManager::kDriveScene
                               ? AudioManager::kDriveMusic
                               : AudioManager::kMusic;
            if (b->IsPlayingAt(position)) {
                show(musicOff, musicOn);
                b->BgController(false);
                musicActive = false;
            } else {
                show(musicOn, musicOff);
                b->BgController(true);
                musicActive = true;
            }
            break;
        }
        default:
            engine::Log::Error("SettingHandler: no switch " + std::to_string(ind));
            break;
    }
}

void SettingHandler::HomeButton() {
    GameManager::homeBtn = true;
    leave();
    LoadingScene::sceneInd = kMainMenu;
    engine::SceneManager::LoadScene(kLoadingScene);
    click();
    AudioManager* b = bank();
    if (b && engine::SceneManager::activeSceneIndex() == AudioManager::kDriveScene &&
        b->IsPlayingAt(AudioManager::kDriveMusic)) {
        // The menu's music is position 0: hand it back before leaving the drive.
        if (auto src = b->SourceAt(AudioManager::kMusic)) src->Play();
        if (auto src = b->SourceAt(AudioManager::kDriveMusic)) src->Stop();
    }
}

void SettingHandler::ReloadScene() {
    click();
    GameManager::homeBtn = true;
    leave();
    int index = engine::SceneManager::activeSceneIndex();
    engine::Log::Info(std::to_string(index));
    LoadingScene::sceneInd = index;
    engine::SceneManager::LoadScene(kLoadingScene);
}

}  // namespace game
