#pragma once
// Where voices go: a device, or nowhere. Every backend keeps the same clock:
// a voice's time advances by the frame's unscaled time while it is neither
// paused nor held by the listener, and a non-looping voice ends when its
// clip's length has passed. So whether a sound "is playing" reads the same
// headless and on a real device; a backend only adds the device side through
// the hooks below.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioBackend {
public:
    // 0 is never a voice. Ids are unique across backends, so a voice of an
    // earlier backend reads as ended in the next.
    using VoiceId = std::uint32_t;

    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // Starts clip at its beginning; 0 when the device cannot play it (logged).
    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    void Stop(VoiceId id);
    void StopAll();
    void SetPaused(VoiceId id, bool paused);
    void SetVolume(VoiceId id, float volume);  // 0..1, everything applied
    // Holds every voice (AudioListener::pause): time stands still, nothing is heard.
    void SetListenerPaused(bool paused);
    bool listenerPaused() const { return listenerPaused_; }

    // The voice has not ended nor been stopped (it may be paused).
    bool Exists(VoiceId id) const { return find(id) != nullptr; }
    // Exists and is not paused by its source.
    bool IsPlaying(VoiceId id) const;
    bool IsPaused(VoiceId id) const;
    // Seconds into the clip (0 for no voice).
    double Time(VoiceId id) const;
    float Volume(VoiceId id) const;
    std::size_t voiceCount() const { return voices_.size(); }

    // Advances the clock by unscaledDt and ends the voices that are done.
    void Update(float unscaledDt);

protected:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        float volume = 1;
        bool loop = false;
        bool paused = false;  // by its source
        double elapsed = 0;   // seconds heard since the start, loops included
        int slot = -1;        // the device's own handle (a mixer channel)
    };

    // Device side. startVoice may refuse (false); the others cannot fail.
    // stopVoice is for Stop only: a voice whose clip has run out on the clock
    // is left to finish on the device, so that its last milliseconds are heard.
    virtual bool startVoice(Voice&) { return true; }
    virtual void stopVoice(Voice&) {}
    // held: paused by its source or by the listener.
    virtual void pauseVoice(Voice&, bool /*held*/) {}
    virtual void volumeVoice(Voice&) {}
    // For looping voices, which the clock never ends: whether the device still plays it.
    virtual bool voiceAlive(const Voice&) const { return true; }
    // Called once per Update after the clock moved.
    virtual void afterUpdate() {}

    const std::vector<Voice>& voices() const { return voices_; }

private:
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    bool held(const Voice& v) const { return v.paused || listenerPaused_; }

    std::vector<Voice> voices_;
    bool listenerPaused_ = false;
    static inline VoiceId nextId_ = 1;
};

}  // namespace engine
