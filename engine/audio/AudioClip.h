#pragma once
// A named sound as PCM: 44.1 kHz mono float samples in [-1, 1]. Immutable and
// always shared, so that a voice still playing keeps its samples alive even if
// the bank that made it is reloaded.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
    struct Key {};  // only Create makes clips, so shared_from_this always works

public:
    static constexpr int kSampleRate = 44100;

    static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples);
    AudioClip(Key, std::string name, std::vector<float> samples);

    const std::string& name() const { return name_; }
    // Seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(samples_.size()) / kSampleRate; }
    int frequency() const { return kSampleRate; }
    int channels() const { return 1; }
    std::size_t sampleCount() const { return samples_.size(); }
    const std::vector<float>& samples() const { return samples_; }
    // Largest absolute sample value.
    float peak() const { return peak_; }

private:
    std::string name_;
    std::vector<float> samples_;
    float peak_ = 0;
};

}  // namespace engine
