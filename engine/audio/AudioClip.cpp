#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples) {
    auto clip = CreateDeferred(std::move(name), [s = std::move(samples)]() mutable { return std::move(s); });
    clip->Prepare();
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::CreateDeferred(std::string name, Render render,
                                                           std::optional<std::size_t> sampleCount) {
    return std::make_shared<const AudioClip>(Key{}, std::move(name), std::move(render), sampleCount);
}

AudioClip::AudioClip(Key, std::string name, Render render, std::optional<std::size_t> sampleCount)
    : name_(std::move(name)), render_(std::move(render)), knownCount_(sampleCount) {}

void AudioClip::Prepare() const {
    if (ready()) return;
    std::call_once(once_, [this] {
        std::vector<float> made = render_ ? render_() : std::vector<float>{};
        std::vector<std::int16_t> pcm(made.size());
        int top = 0;
        for (std::size_t i = 0; i < made.size(); ++i) {
            const float x = std::clamp(made[i], -1.0f, 1.0f);
            const int v = static_cast<int>(std::lround(x * kScale));
            pcm[i] = static_cast<std::int16_t>(v);
            top = std::max(top, std::abs(v));
        }
        pcm_ = std::move(pcm);
        peak_ = static_cast<float>(top) / kScale;
        render_ = nullptr;  // its captures (a recipe, or the float samples) are not needed again
        ready_.store(true, std::memory_order_release);
    });
}

const std::vector<std::int16_t>& AudioClip::pcm() const {
    Prepare();
    return pcm_;
}

const std::vector<float>& AudioClip::samples() const {
    const std::vector<std::int16_t>& pcm = this->pcm();
    std::call_once(decodeOnce_, [&] {
        std::vector<float> out(pcm.size());
        for (std::size_t i = 0; i < pcm.size(); ++i) out[i] = static_cast<float>(pcm[i]) / kScale;
        decoded_ = std::move(out);
    });
    return decoded_;
}

float AudioClip::peak() const {
    Prepare();
    return peak_;
}

}  // namespace engine
