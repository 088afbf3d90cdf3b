#pragma once
// Plays a clip of the sound bank. Like the sources of conventional engines:
// playOnAwake plays each time the source becomes enabled, a source on a
// disabled or inactive object is stopped, Play restarts from the beginning,
// and isPlaying also counts one-shots. The clip's time runs on the engine's
// unscaled clock (see AudioBackend), so it reads the same with or without a device.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
    TV_CLASS(AudioSource, Behaviour)

    AudioSource() = default;
    // A copy has the fields only: it starts silent.
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    SoundRef clip;   // a sound of the bank, by name
    float volume = 1;  // 0..1
    bool loop = false;  // taken when Play starts the clip
    bool playOnAwake = true;
    bool ignoreListenerVolume = false;
    bool mute = false;  // keeps playing, unheard

    // Sets clip to c's name; c itself is played even if the bank has no clip of that name.
    void SetClip(const AudioClip& c);
    // The clip Play would start: nullptr when clip is empty or unknown.
    const AudioClip* clipAsset() const { return resolve().get(); }

    void Play();
    void Stop();  // the clip and every one-shot
    void Pause();
    void UnPause();
    // Plays c once over whatever the source is playing, at volume × volumeScale.
    void PlayOneShot(const AudioClip& c, float volumeScale = 1);
    bool isPlaying() const;
    // Seconds into the clip (0 when stopped).
    float time() const;
    // What the source is heard at: volume, muted, times the listener's volume unless ignored.
    float effectiveVolume() const;
    // The voice of the clip on the current backend (0 when none): for tools and tests.
    AudioBackend::VoiceId voice() const { return voice_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnAttach() override;
    void OnDetach() override;

    // Engine-internal, once a frame from AudioSystem: pushes volumes to the
    // backend and forgets voices that have ended.
    void SyncVoices(AudioBackend& backend);

    static void Reflect(TypeBuilder<AudioSource>& t);

private:
    struct OneShot {
        AudioBackend::VoiceId id;
        float scale;
    };
    std::shared_ptr<const AudioClip> resolve() const;
    bool canPlay(const char* what) const;

    AudioBackend::VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
    std::shared_ptr<const AudioClip> given_;  // from SetClip, used while clip keeps its name
    bool registered_ = false;
};

}  // namespace engine
