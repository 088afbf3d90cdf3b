#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kFirstChannels = 16;
constexpr int kChunkFrames = 1024;  // about 23 ms of latency at 44.1 kHz
}  // namespace

// A clip in the device's format. Mix_QuickLoad_RAW does not copy: the bytes
// are the clip's own samples when the device plays them as they are stored
// (16-bit mono at the clip's rate, which Open asks for), else a converted copy
// kept here. The clip is held either way, so that its samples and its address
// stay its own.
struct SdlMixerBackend::Chunk {
    std::shared_ptr<const AudioClip> clip;
    std::vector<Uint8> converted;  // empty when the clip's samples are played directly
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

// A streamed clip on a channel: the channel's effect reads it on the audio thread.
struct SdlMixerBackend::Streaming {
    std::shared_ptr<const AudioClip> clip;  // what the stream reads stays alive
    std::unique_ptr<AudioClip::Stream> stream;

    // Writes the clip's next samples over the silence the channel plays (16-bit mono).
    static void Fill(int /*channel*/, void* bytes, int length, void* self) {
        static_cast<Streaming*>(self)->stream->Read(static_cast<std::int16_t*>(bytes),
                                                    static_cast<std::size_t>(length) / sizeof(std::int16_t));
    }
};

SdlMixerBackend::SdlMixerBackend() = default;

SdlMixerBackend::~SdlMixerBackend() { close(); }

bool SdlMixerBackend::Open(std::string& error) {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio: SDL cannot start audio: ") + SDL_GetError();
        return false;
    }
    // Every clip is mono: a mono mix lets the mixer play the clips' own samples,
    // and SDL spreads it over the speakers.
    if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 1, kChunkFrames) != 0) {
        error = std::string("audio: no sound device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    deviceRate_ = rate;
    deviceChannels_ = channels;
    deviceFormat_ = format;
    channelOwner_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    streaming_.clear();
    streaming_.resize(channelOwner_.size());
    if (rate == AudioClip::kSampleRate && format == AUDIO_S16SYS && channels == 1) {
        silenceBytes_.assign(kChunkFrames * sizeof(std::int16_t), 0);
        silence_ = Mix_QuickLoad_RAW(silenceBytes_.data(), static_cast<Uint32>(silenceBytes_.size()));
    }
    open_ = true;
    Log::Info("audio: SDL_mixer at " + std::to_string(rate) + " Hz, " + std::to_string(channels) +
              (channels == 1 ? " channel" : " channels"));
    return true;
}

void SdlMixerBackend::close() {
    if (!open_) return;
    StopAll();
    Mix_HaltChannel(-1);
    chunks_.clear();  // no channel plays any of them now
    for (int ch = 0; ch < static_cast<int>(streaming_.size()); ++ch) dropStream(ch);
    streaming_.clear();
    if (silence_) Mix_FreeChunk(silence_);
    silence_ = nullptr;
    silenceBytes_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    channelOwner_.clear();
    open_ = false;
}

SdlMixerBackend::Chunk* SdlMixerBackend::chunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.get();

    SDL_AudioCVT cvt;
    int need = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, AudioClip::kSampleRate, static_cast<SDL_AudioFormat>(deviceFormat_),
                                 static_cast<Uint8>(deviceChannels_), deviceRate_);
    if (need < 0) {
        Log::Error("audio: cannot convert \"" + clip->name() + "\" for the device: " + SDL_GetError());
        return nullptr;
    }
    auto c = std::make_unique<Chunk>();
    c->clip = clip;
    const std::vector<std::int16_t>& pcm = clip->pcm();
    const std::size_t inBytes = pcm.size() * sizeof(std::int16_t);
    // The mixer only reads a chunk's bytes; the const is SDL's interface, not a write.
    Uint8* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(pcm.data()));
    std::size_t length = inBytes;
    if (need) {
        c->converted.resize(inBytes * static_cast<std::size_t>(cvt.len_mult));
        if (inBytes > 0) std::memcpy(c->converted.data(), pcm.data(), inBytes);
        cvt.buf = c->converted.data();
        cvt.len = static_cast<int>(inBytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Error("audio: cannot convert \"" + clip->name() + "\" for the device: " + SDL_GetError());
            return nullptr;
        }
        c->converted.resize(static_cast<std::size_t>(cvt.len_cvt));
        c->converted.shrink_to_fit();
        bytes = c->converted.data();
        length = c->converted.size();
    }
    c->chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(length));
    if (!c->chunk) {
        Log::Error("audio: cannot make a chunk of \"" + clip->name() + "\": " + Mix_GetError());
        return nullptr;
    }
    Chunk* raw = c.get();
    chunks_.emplace(clip.get(), std::move(c));
    return raw;
}

int SdlMixerBackend::freeChannel() {
    int n = static_cast<int>(channelOwner_.size());
    for (int i = 0; i < n; ++i)
        if (!Mix_Playing(i)) return i;  // a paused channel counts as playing
    int grown = Mix_AllocateChannels(n * 2);
    channelOwner_.resize(static_cast<std::size_t>(grown), 0);
    streaming_.resize(channelOwner_.size());
    return grown > n ? n : -1;
}

bool SdlMixerBackend::owns(const Voice& v) const {
    return v.slot >= 0 && static_cast<std::size_t>(v.slot) < channelOwner_.size() &&
           channelOwner_[static_cast<std::size_t>(v.slot)] == v.id;
}

bool SdlMixerBackend::streams(const Voice& v) const { return silence_ && v.loop && v.clip->streamed(); }

// Only once the channel is halted: Mix_HaltChannel waits for the audio thread, so
// its effect is done with the stream.
void SdlMixerBackend::dropStream(int channel) {
    const auto at = static_cast<std::size_t>(channel);
    if (channel < 0 || at >= streaming_.size() || !streaming_[at]) return;
    Mix_UnregisterAllEffects(channel);
    streaming_[at].reset();
}

bool SdlMixerBackend::startVoice(Voice& v) {
    if (!open_) {
        Log::Error("audio: the sound device is not open");
        return false;
    }
    const bool stream = streams(v);
    Chunk* chunk = stream ? nullptr : chunkFor(v.clip);
    if (!stream && !chunk) return false;
    int ch = freeChannel();
    if (ch < 0) {
        Log::Error("audio: no free mixer channel for \"" + v.clip->name() + "\"");
        return false;
    }
    dropStream(ch);  // the channel is not playing: whatever it streamed is over
    if (stream) {
        auto s = std::make_unique<Streaming>();
        s->clip = v.clip;
        s->stream = v.clip->OpenStream();
        // Registered before the start, so the first mixed buffer is already the clip's.
        if (!Mix_RegisterEffect(ch, &Streaming::Fill, nullptr, s.get())) {
            Log::Error("audio: cannot stream \"" + v.clip->name() + "\": " + Mix_GetError());
            return false;
        }
        streaming_[static_cast<std::size_t>(ch)] = std::move(s);
    }
    // Volume before the start, so the first mixed buffer is already at it.
    Mix_Volume(ch, static_cast<int>(std::lround(v.volume * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(ch, stream ? silence_ : chunk->chunk, v.loop ? -1 : 0) < 0) {
        Log::Error("audio: cannot play \"" + v.clip->name() + "\": " + Mix_GetError());
        dropStream(ch);
        return false;
    }
    v.slot = ch;
    channelOwner_[static_cast<std::size_t>(ch)] = v.id;
    return true;
}

// A channel may since have gone to another voice: only its owner touches it.
void SdlMixerBackend::stopVoice(Voice& v) {
    if (!owns(v)) return;
    Mix_HaltChannel(v.slot);
    dropStream(v.slot);
    channelOwner_[static_cast<std::size_t>(v.slot)] = 0;
}

void SdlMixerBackend::pauseVoice(Voice& v, bool held) {
    if (!owns(v)) return;
    if (held)
        Mix_Pause(v.slot);
    else
        Mix_Resume(v.slot);
}

void SdlMixerBackend::volumeVoice(Voice& v) {
    if (owns(v)) Mix_Volume(v.slot, static_cast<int>(std::lround(v.volume * MIX_MAX_VOLUME)));
}

bool SdlMixerBackend::voiceAlive(const Voice& v) const { return owns(v) && Mix_Playing(v.slot); }

// Drops converted clips nobody holds any more (a reloaded bank) once no channel plays them.
void SdlMixerBackend::afterUpdate() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        bool unused = it->second->clip.use_count() == 1;
        for (int ch = 0; unused && ch < static_cast<int>(channelOwner_.size()); ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == it->second->chunk) unused = false;
        it = unused ? chunks_.erase(it) : std::next(it);
    }
    for (int ch = 0; ch < static_cast<int>(streaming_.size()); ++ch)
        if (streaming_[static_cast<std::size_t>(ch)] && !Mix_Playing(ch)) dropStream(ch);
}

}  // namespace engine
