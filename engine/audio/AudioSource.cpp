/*
 * Turns a source's fields into voices on the current backend and keeps only their ids: one for the
 * clip, and a list for one-shots. Play and PlayOneShot start voices, the stop and pause calls go
 * straight to the backend, and SyncVoices then keeps volumes and ids up to date. Attaching
 * registers the source for that pass; detaching or destruction takes it out.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

TV_REGISTER(AudioSource)

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
        .Field("mute", &AudioSource::mute)
        .Handler("Play", &AudioSource::Play)
        .Handler("Stop", &AudioSource::Stop)
        .Handler("Pause", &AudioSource::Pause)
        .Handler("UnPause", &AudioSource::UnPause);
}

// voice_, oneShots_ and registered_ keep their defaults. Copied ids would let two sources steer
// the same voice, and a copied registered_ would stop the copy from registering itself.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      clip(o.clip),
      volume(o.volume),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      ignoreListenerVolume(o.ignoreListenerVolume),
      mute(o.mute),
      given_(o.given_) {}

AudioSource::~AudioSource() {
    // The system holds plain pointers, so a source destroyed while still registered has to leave
    // the list here.
    if (registered_) AudioSystem::Unregister(*this);
}

void AudioSource::OnAttach() {
    if (!registered_) AudioSystem::Register(*this);
    registered_ = true;
}

void AudioSource::OnDetach() {
    Stop();
    if (registered_) AudioSystem::Unregister(*this);
    registered_ = false;
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(const AudioClip& c) {
    clip.name = c.name();
    given_ = c.shared_from_this();
}

std::shared_ptr<const AudioClip> AudioSource::resolve() const {
    if (clip.empty()) return nullptr;
    // Compared by name at each call: once clip is renamed, the given clip is passed over and the
    // bank is searched instead.
    if (given_ && given_->name() == clip.name) return given_;
    return SoundBank::Main().FindShared(clip.name);
}

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled() && !gameObject().isTemplate() && !isDestroying()) return true;
    Log::Warning(std::string("AudioSource on \"") + gameObject().name + "\": cannot " + what +
                 " while disabled or inactive");
    return false;
}

float AudioSource::effectiveVolume() const {
    if (mute) return 0;
    float v = std::clamp(volume, 0.0f, 1.0f);
    // Volume 0.8 under a listener at 0.5 gives 0.4.
    if (!ignoreListenerVolume) v *= std::clamp(AudioListener::volume, 0.0f, 1.0f);
    return v;
}

void AudioSource::Play() {
    if (!canPlay("Play")) return;
    AudioBackend& b = AudioSystem::backend();
    b.Stop(voice_);
    voice_ = 0;
    // One-shots held by an earlier Pause resume here, even if clip is empty and nothing new
    // starts.
    for (auto& s : oneShots_) b.SetPaused(s.id, false);
    if (clip.empty()) return;
    auto c = resolve();
    if (!c) {
        Log::Error("AudioSource on \"" + gameObject().name + "\": no sound \"" + clip.name + "\" in the sound bank");
        return;
    }
    // Stays 0 when the backend refuses the clip, which the other calls take as no voice.
    voice_ = b.Play(std::move(c), effectiveVolume(), loop);
}

void AudioSource::Stop() {
    AudioBackend& b = AudioSystem::backend();
    b.Stop(voice_);
    voice_ = 0;
    for (auto& s : oneShots_) b.Stop(s.id);
    oneShots_.clear();
}

void AudioSource::Pause() {
    AudioBackend& b = AudioSystem::backend();
    b.SetPaused(voice_, true);
    for (auto& s : oneShots_) b.SetPaused(s.id, true);
}

void AudioSource::UnPause() {
    AudioBackend& b = AudioSystem::backend();
    b.SetPaused(voice_, false);
    for (auto& s : oneShots_) b.SetPaused(s.id, false);
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (!canPlay("PlayOneShot")) return;
    // Has no upper limit: volume 0.5 with scale 3 asks for 1.5, which the backend clamps to 1. The
    // scale is kept with the id so that SyncVoices can work out the volume again.
    float scale = std::max(0.0f, volumeScale);
    auto id = AudioSystem::backend().Play(c.shared_from_this(), effectiveVolume() * scale, false);
    if (id) oneShots_.push_back({id, scale});
}

bool AudioSource::isPlaying() const {
    const AudioBackend& b = AudioSystem::backend();
    if (b.IsPlaying(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return b.IsPlaying(s.id); });
}

float AudioSource::time() const { return static_cast<float>(AudioSystem::backend().Time(voice_)); }

void AudioSource::SyncVoices(AudioBackend& b) {
    if (voice_ && !b.Exists(voice_)) voice_ = 0;
    std::erase_if(oneShots_, [&](const OneShot& s) { return !b.Exists(s.id); });
    // Computed afresh on each pass, so a change to volume, mute or the listener's volume reaches
    // voices already playing, one-shots included.
    const float v = effectiveVolume();
    b.SetVolume(voice_, v);
    for (auto& s : oneShots_) b.SetVolume(s.id, v * s.scale);
}

}  // namespace engine
