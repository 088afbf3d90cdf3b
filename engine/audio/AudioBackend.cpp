/*
 * Keeps the list of live voices and the clock that ages and ends them, leaving sound output to the
 * device hooks. Play adds a voice, Update drops it once its time has passed, and the calls in
 * between look it up by id and do nothing, or answer zero or false, once it is gone.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {
// A clip counts as over when less than this is left: frame times are sums of
// floats, and 30 frames of 1/60 s must end a 0.5 s clip.
constexpr double kEndSlack = 1e-6;
}  // namespace

AudioBackend::VoiceId AudioBackend::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    assert(clip && "Play needs a clip");
    Voice v;
    v.id = nextId_++;
    // Id 0 means "no voice", so the counter steps over it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    v.clip = std::move(clip);
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.loop = loop;
    if (!startVoice(v)) return 0;
    // The device has already started the voice, so one begun under a paused listener is held
    // straight away and stays at time 0 until release.
    if (listenerPaused_) pauseVoice(v, true);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioBackend::Stop(VoiceId id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    stopVoice(*it);
    voices_.erase(it);
}

void AudioBackend::StopAll() {
    for (auto& v : voices_) stopVoice(v);
    voices_.clear();
}

void AudioBackend::SetPaused(VoiceId id, bool paused) {
    Voice* v = find(id);
    if (!v || v->paused == paused) return;
    bool wasHeld = held(*v);
    v->paused = paused;
    // Pausing a voice the listener already holds changes only its flag: it was held before and
    // still is, so the device hears nothing of it.
    if (held(*v) != wasHeld) pauseVoice(*v, held(*v));
}

void AudioBackend::SetVolume(VoiceId id, float volume) {
    Voice* v = find(id);
    if (!v) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (v->volume == volume) return;
    v->volume = volume;
    volumeVoice(*v);
}

void AudioBackend::SetListenerPaused(bool paused) {
    if (listenerPaused_ == paused) return;
    std::vector<bool> wasHeld;
    wasHeld.reserve(voices_.size());
    // Taken before the flag flips, because held() reads it. A voice paused by its source is held
    // both times, so it stays paused when the listener resumes.
    for (auto& v : voices_) wasHeld.push_back(held(v));
    listenerPaused_ = paused;
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (held(voices_[i]) != wasHeld[i]) pauseVoice(voices_[i], held(voices_[i]));
}

bool AudioBackend::IsPlaying(VoiceId id) const {
    const Voice* v = find(id);
    return v && !v->paused && (!v->loop || voiceAlive(*v));
}

bool AudioBackend::IsPaused(VoiceId id) const {
    const Voice* v = find(id);
    return v && v->paused;
}

double AudioBackend::Time(VoiceId id) const {
    const Voice* v = find(id);
    if (!v) return 0;
    double length = v->clip->lengthSeconds();
    if (length <= 0) return 0;
    // With a 2 s clip and 5 s elapsed, a looping voice reads 1 s.
    return v->loop ? std::fmod(v->elapsed, length) : std::min(v->elapsed, length);
}

float AudioBackend::Volume(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->volume : 0.0f;
}

void AudioBackend::Update(float unscaledDt) {
    const double dt = std::max(0.0f, unscaledDt);
    std::erase_if(voices_, [&](Voice& v) {
        if (!held(v)) v.elapsed += dt;
        if (v.loop) return !voiceAlive(v);
        // A non-looping clip without samples has length 0, so it ends at the first Update, even
        // while held.
        return v.elapsed + kEndSlack >= v.clip->lengthSeconds();
    });
    afterUpdate();
}

AudioBackend::Voice* AudioBackend::find(VoiceId id) {
    if (id == 0) return nullptr;
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioBackend::Voice* AudioBackend::find(VoiceId id) const {
    return const_cast<AudioBackend*>(this)->find(id);
}

}  // namespace engine
