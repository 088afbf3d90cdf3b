/*
 * Keeps a clip's sound as 16-bit samples that are made when first needed. The factories reduce
 * float input to one kind of 16-bit renderer, which storePcm runs and then drops. The accessors
 * are const but fill their caches under once-flags, so threads that ask together share one result.
 * For a streamed clip, Prepare runs only its preparation hook, and the full samples are rendered
 * separately if pcm is asked for.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples) {
    // The lambda moves the samples out, so it can give them only once; that is enough because
    // storePcm runs once per clip.
    auto clip = CreateDeferred(std::move(name), [s = std::move(samples)]() mutable { return std::move(s); });
    clip->Prepare();
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::CreateDeferred(std::string name, Render render,
                                                           std::optional<std::size_t> sampleCount) {
    RenderPcm pcm = [render = std::move(render)] {
        std::vector<float> made = render ? render() : std::vector<float>{};
        std::vector<std::int16_t> out(made.size());
        for (std::size_t i = 0; i < made.size(); ++i) out[i] = ToPcm(made[i]);
        return out;
    };
    return CreateDeferredPcm(std::move(name), std::move(pcm), sampleCount);
}

std::shared_ptr<const AudioClip> AudioClip::CreateDeferredPcm(std::string name, RenderPcm render,
                                                              std::optional<std::size_t> sampleCount) {
    return std::make_shared<const AudioClip>(Key{}, std::move(name), std::move(render), sampleCount);
}

AudioClip::AudioClip(Key, std::string name, RenderPcm render, std::optional<std::size_t> sampleCount)
    : name_(std::move(name)), render_(std::move(render)), knownCount_(sampleCount) {}

std::shared_ptr<const AudioClip> AudioClip::CreateStreamed(std::string name, std::size_t sampleCount,
                                                           std::function<void()> prepare, Opener open,
                                                           RenderPcm render) {
    // Built non-const so that the hooks can be set before the clip is handed out as const.
    auto clip = std::make_shared<AudioClip>(Key{}, std::move(name), std::move(render), sampleCount);
    clip->prepare_ = std::move(prepare);
    clip->open_ = std::move(open);
    return clip;
}

void AudioClip::storePcm() const {
    std::vector<std::int16_t> pcm = render_ ? render_() : std::vector<std::int16_t>{};
    int top = 0;
    // Widened to int before abs, because the magnitude of -32768 does not fit in 16 bits. An empty
    // clip has a peak of 0.
    for (std::int16_t v : pcm) top = std::max(top, std::abs(static_cast<int>(v)));
    pcm_ = std::move(pcm);
    peak_ = static_cast<float>(top) / kScale;
    render_ = nullptr;  // its captures (a recipe, or the float samples) are not needed again
}

void AudioClip::Prepare() const {
    if (ready()) return;
    // If the work throws, call_once leaves the flag unset and the next caller tries again.
    std::call_once(once_, [this] {
        if (streamed()) {
            if (prepare_) prepare_();
            prepare_ = nullptr;
        } else {
            storePcm();
        }
        ready_.store(true, std::memory_order_release);
    });
}

const std::vector<std::int16_t>& AudioClip::pcm() const {
    if (streamed())
        std::call_once(pcmOnce_, [this] { storePcm(); });
    else
        Prepare();
    return pcm_;
}

std::unique_ptr<AudioClip::Stream> AudioClip::OpenStream() const {
    if (!streamed()) return nullptr;
    // The preparation hook has to finish before a stream is opened.
    Prepare();
    return open_();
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
    // Called for its effect: storePcm sets peak_, so asking a streamed clip for its peak renders
    // it whole.
    pcm();
    return peak_;
}

}  // namespace engine
