#pragma once
// The sound device through SDL2_mixer: one mixer channel per voice (more are
// allocated when all are busy), each clip converted once to the device's
// format. Whether a non-looping voice plays still comes from the engine
// clock, as with every backend; a looping one also asks its channel.
// A streamed clip played looping is made as it plays: its channel plays a
// short silent chunk over and over, and an effect on the channel writes the
// clip's next samples over it (only when the device plays 16-bit mono at the
// clips' rate, what Open asks for; otherwise its stored samples are played).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerBackend : public AudioBackend {
public:
    SdlMixerBackend();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    // Opens the default device; false with error when there is none.
    bool Open(std::string& error);
    bool isOpen() const { return open_; }
    const char* name() const override { return "sdl"; }

protected:
    bool startVoice(Voice& v) override;
    void stopVoice(Voice& v) override;
    void pauseVoice(Voice& v, bool held) override;
    void volumeVoice(Voice& v) override;
    bool voiceAlive(const Voice& v) const override;
    void afterUpdate() override;

private:
    struct Chunk;
    struct Streaming;
    Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip);
    bool streams(const Voice& v) const;
    void dropStream(int channel);
    int freeChannel();
    bool owns(const Voice& v) const;
    void close();

    bool open_ = false;
    int deviceRate_ = 0, deviceChannels_ = 0;
    unsigned deviceFormat_ = 0;
    std::unordered_map<const AudioClip*, std::unique_ptr<Chunk>> chunks_;
    std::vector<VoiceId> channelOwner_;  // the voice last started on each mixer channel
    // What each channel's effect reads while it plays a streamed clip; a channel's is
    // replaced or dropped only once the channel is halted (so the effect is done with it).
    std::vector<std::unique_ptr<Streaming>> streaming_;
    std::vector<std::uint8_t> silenceBytes_;
    Mix_Chunk* silence_ = nullptr;  // what a streaming channel plays under its effect
};

}  // namespace engine
