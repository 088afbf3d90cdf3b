#pragma once
// A named sound as PCM: 44.1 kHz mono, kept as 16-bit samples (what the sound
// device plays; half the memory of float). Immutable and always shared, so
// that a voice still playing keeps its samples alive even if the bank that
// made it is reloaded.
//
// A clip may be deferred: its samples are made by a function the first time
// anything needs them (its length, samples or peak), on whichever thread asks
// first; any other thread asking at the same time waits for that one. Its name
// is known from the start, so a bank can be checked against without making
// any sound.
//
// A streamed clip (long music) is played as it is made, a block at a time, by a
// device that can; its samples are stored only if something reads them.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
    struct Key {};  // only Create makes clips, so shared_from_this always works

public:
    static constexpr int kSampleRate = 44100;
    // Full scale of the stored samples: a float sample x is stored as round(x * kScale).
    static constexpr float kScale = 32767.0f;

    using Render = std::function<std::vector<float>()>;
    using RenderPcm = std::function<std::vector<std::int16_t>()>;

    // A float sample as stored: clipped to [-1, 1], then round(x * kScale).
    static std::int16_t ToPcm(float x) {
        return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * kScale));
    }

    // samples in [-1, 1]; values beyond are clipped.
    static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples);
    // render makes the samples when they are first needed; it is called at most once
    // successfully (a call that throws leaves the clip to be tried again).
    // A known sampleCount (what render will return) answers length() without rendering,
    // so a game playing silently never makes the samples at all.
    static std::shared_ptr<const AudioClip> CreateDeferred(std::string name, Render render,
                                                           std::optional<std::size_t> sampleCount = std::nullopt);
    // As CreateDeferred, when render makes the stored samples itself.
    static std::shared_ptr<const AudioClip> CreateDeferredPcm(std::string name, RenderPcm render,
                                                              std::optional<std::size_t> sampleCount = std::nullopt);

    // The samples of a clip played as they are made, from its first; after its last
    // comes its first again (as a looping clip plays).
    class Stream {
    public:
        virtual ~Stream() = default;
        virtual void Read(std::int16_t* out, std::size_t n) = 0;
    };
    using Opener = std::function<std::unique_ptr<Stream>()>;

    // A long clip a device may play as it is made instead of from stored samples (a
    // minute of music is megabytes). prepare does what must be done before its first
    // sample can be read at once (a first pass for its level); it is what Prepare and
    // ready() are about, and open is called only once it has run. render makes the
    // stored samples, only if something asks for them (pcm, samples, peak).
    static std::shared_ptr<const AudioClip> CreateStreamed(std::string name, std::size_t sampleCount,
                                                           std::function<void()> prepare, Opener open,
                                                           RenderPcm render);
    AudioClip(Key, std::string name, RenderPcm render, std::optional<std::size_t> sampleCount);

    bool streamed() const { return static_cast<bool>(open_); }
    // The clip from its start, made as it is read (prepared first, waiting if need be);
    // nullptr when it is not streamed.
    std::unique_ptr<Stream> OpenStream() const;

    const std::string& name() const { return name_; }
    // Seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(sampleCount()) / kSampleRate; }
    int frequency() const { return kSampleRate; }
    int channels() const { return 1; }
    std::size_t sampleCount() const {
        return knownCount_ && (streamed() || !ready()) ? *knownCount_ : pcm().size();
    }
    // The stored samples, 16-bit signed, native byte order.
    const std::vector<std::int16_t>& pcm() const;
    // The samples as floats in [-1, 1], decoded from pcm() on the first call and
    // kept from then on. Playback never asks for them: they are for measuring.
    const std::vector<float>& samples() const;
    // Largest absolute sample value, in [0, 1].
    float peak() const;

    // Whether the samples have been made, or a streamed clip is ready to start (never waits).
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Makes the samples now if they are not yet (waits for another thread making them);
    // for a streamed clip, what its stream needs.
    void Prepare() const;

private:
    void storePcm() const;

    std::string name_;
    mutable std::once_flag once_;
    mutable RenderPcm render_;  // dropped once it has run
    std::optional<std::size_t> knownCount_;
    mutable std::function<void()> prepare_;  // a streamed clip's; dropped once it has run
    Opener open_;
    mutable std::once_flag pcmOnce_;  // a streamed clip's stored samples, made apart from Prepare
    mutable std::vector<std::int16_t> pcm_;
    mutable float peak_ = 0;
    mutable std::atomic<bool> ready_{false};
    mutable std::once_flag decodeOnce_;
    mutable std::vector<float> decoded_;
};

}  // namespace engine
