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
#include <atomic>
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

    // samples in [-1, 1]; values beyond are clipped.
    static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples);
    // render makes the samples when they are first needed; it is called at most once
    // successfully (a call that throws leaves the clip to be tried again).
    // A known sampleCount (what render will return) answers length() without rendering,
    // so a game playing silently never makes the samples at all.
    static std::shared_ptr<const AudioClip> CreateDeferred(std::string name, Render render,
                                                           std::optional<std::size_t> sampleCount = std::nullopt);
    AudioClip(Key, std::string name, Render render, std::optional<std::size_t> sampleCount);

    const std::string& name() const { return name_; }
    // Seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(sampleCount()) / kSampleRate; }
    int frequency() const { return kSampleRate; }
    int channels() const { return 1; }
    std::size_t sampleCount() const { return knownCount_ && !ready() ? *knownCount_ : pcm().size(); }
    // The stored samples, 16-bit signed, native byte order.
    const std::vector<std::int16_t>& pcm() const;
    // The samples as floats in [-1, 1], decoded from pcm() on the first call and
    // kept from then on. Playback never asks for them: they are for measuring.
    const std::vector<float>& samples() const;
    // Largest absolute sample value, in [0, 1].
    float peak() const;

    // Whether the samples have been made (never waits).
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Makes the samples now if they are not yet (waits for another thread making them).
    void Prepare() const;

private:
    std::string name_;
    mutable std::once_flag once_;
    mutable Render render_;  // dropped once it has run
    std::optional<std::size_t> knownCount_;
    mutable std::vector<std::int16_t> pcm_;
    mutable float peak_ = 0;
    mutable std::atomic<bool> ready_{false};
    mutable std::once_flag decodeOnce_;
    mutable std::vector<float> decoded_;
};

}  // namespace engine
