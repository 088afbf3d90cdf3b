#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(Key{}, std::move(name), std::move(samples));
}

AudioClip::AudioClip(Key, std::string name, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {
    for (float s : samples_) peak_ = std::max(peak_, std::fabs(s));
}

}  // namespace engine
