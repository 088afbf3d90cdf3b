/*
 * Gives each entry of a sound list its own audio source, then plays, stops and queries them by
 * name or by position. Awake must run first: it claims the shared instance and fills in the
 * sources the other methods use. Calls by name go through find, which takes the first match, while
 * the music and KillAllSounds go through SourceAt, which checks the range. The position constants
 * tie the code to the order of the list, so moving an entry changes which sound is treated as
 * music.
 */
#include "game/frame/AudioManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"

namespace game {

TV_REGISTER(AudioManager)
TV_RUN_STATE(AudioManager::ResetStatics)

void AudioManager::Reflect(engine::TypeBuilder<AudioManager>& t) {
    t.Field("sounds", &AudioManager::sounds)
        .Field("isSoundMute", &AudioManager::isSoundMute)
        .Field("canVibrate", &AudioManager::canVibrate)
        .Handler("Play", &AudioManager::Play)
        .Handler("PlayClick", &AudioManager::PlayClick)
        .Handler("Stop", &AudioManager::Stop)
        .Handler("BgController", &AudioManager::BgController)
        .Handler("Vibrate", &AudioManager::Vibrate)
        .Handler("StopVibrate", &AudioManager::StopVibrate)
        .Handler("KillAllSounds", &AudioManager::KillAllSounds);
}

void AudioManager::ResetStatics() { instance = nullptr; }

void AudioManager::Awake() {
    // A second copy leaves before it makes any sources, so nothing starts twice. The whole object
    // goes, not just this component.
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());

    for (Sound& s : sounds) {
        auto& source = gameObject().AddComponent<engine::AudioSource>();
        source.clip = s.clip;
        source.volume = s.volum;
        source.loop = s.loop;
        source.playOnAwake = s.playOnAwake;
        s.source = source;
        if (s.playOnAwake) source.Play();
    }
    for (int i : {kDriveMusic, kMusic, kAlwaysAudible})
        if (auto src = SourceAt(i)) src->ignoreListenerVolume = true;
}

Sound* AudioManager::find(const std::string& name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    engine::Log::Error("Sound " + name + " not found");
    return nullptr;
}

void AudioManager::Play(const std::string& name) {
    // The lookup comes before the mute test, so an unknown name is logged even while effects are
    // muted.
    Sound* s = find(name);
    if (!s || isSoundMute) return;
    if (s->source) s->source->Play();
}

void AudioManager::PlayClick(const std::string& name) { Play(name); }

void AudioManager::Stop(const std::string& name) {
    Sound* s = find(name);
    if (s && s->source) s->source->Stop();
}

bool AudioManager::IsPlaying(const std::string& name) {
    Sound* s = find(name);
    return s && s->source && s->source->isPlaying();
}

engine::Ref<engine::AudioSource> AudioManager::SourceAt(int i) const {
    if (i < 0 || i >= sounds.Count()) return {};
    return sounds[i].source;
}

bool AudioManager::IsPlayingAt(int i) const {
    auto src = SourceAt(i);
    return src && src->isPlaying();
}

// Unlike Play, this does not look at isSoundMute, so muting the effects does not keep the music
// from starting.
void AudioManager::startAt(int i) {
    if (auto src = SourceAt(i))
        src->Play();
    else
        engine::Log::Error("AudioManager: no sound at position " + std::to_string(i));
}

void AudioManager::stopAt(int i) {
    if (auto src = SourceAt(i)) src->Stop();
}

void AudioManager::BgController(bool play) {
    if (!play) {
        engine::Log::Info("stop");
        stopAt(kMusic);
        stopAt(kDriveMusic);
        return;
    }
    engine::Log::Info("PLay");
    if (engine::SceneManager::activeSceneIndex() == kDriveScene) {
        startAt(kDriveMusic);
        stopAt(kMusic);
        engine::Log::Info(std::string("Old Bg Status : ") + (IsPlayingAt(kMusic) ? "True" : "False"));
        return;
    }
    startAt(kMusic);
    stopAt(kDriveMusic);
}

void AudioManager::Vibrate() {
    if (!canVibrate) return;
    const double now = engine::Time::unscaledTime;
    // After a buzz at 10.0, an ask at 10.3 is dropped (0.3 < 0.5) and one at 10.5 buzzes again.
    // Dropped asks leave buzzStarted alone; if they moved it, a steady stream of asks would buzz
    // only once.
    if (now - buzzStarted < kBuzzSeconds) return;
    buzzStarted = now;
    engine::Device::Vibrate("vibrate");
}

void AudioManager::StopVibrate() { canVibrate = false; }

void AudioManager::KillAllSounds() {
    for (int i = kTraffic; i < sounds.Count(); ++i)
        if (i != kDriveMusic) stopAt(i);
}

}  // namespace game
