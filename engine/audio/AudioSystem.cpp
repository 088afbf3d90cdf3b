/*
 * Holds the current backend and the list of registered sources, and steps both once a frame.
 * Switching backends goes through swapIn, which stops the old voices before it replaces their
 * owner.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// A function-local static is built on first use, so callers running during static initialisation
// also find a backend.
std::unique_ptr<AudioBackend>& current() {
    static std::unique_ptr<AudioBackend> b = std::make_unique<NullAudioBackend>();
    return b;
}

std::vector<AudioSource*>& sources() {
    static std::vector<AudioSource*> s;
    return s;
}

void swapIn(std::unique_ptr<AudioBackend> next) {
    current()->StopAll();
    current() = std::move(next);
}

// The bool exists only so that its initialiser runs at startup and adds the frame hook.
[[maybe_unused]] const bool hooked = [] {
    Runtime::AddFrameHook(Runtime::FramePhase::AfterRender,
                          [](Runtime&) { AudioSystem::Update(Time::unscaledDeltaTime); });
    return true;
}();

}  // namespace

bool AudioSystem::UseNull() {
    swapIn(std::make_unique<NullAudioBackend>());
    return true;
}

bool AudioSystem::UseSdl() {
    // Already on this device: returning here keeps the playing voices from being cut off.
    if (dynamic_cast<SdlMixerBackend*>(current().get())) return true;
    auto sdl = std::make_unique<SdlMixerBackend>();
    std::string error;
    // Opened before the swap, so a failure leaves the current backend and its voices untouched.
    if (!sdl->Open(error)) {
        Log::Error(error + " (no sound)");
        return false;
    }
    swapIn(std::move(sdl));
    return true;
}

AudioBackend& AudioSystem::backend() { return *current(); }

void AudioSystem::Update(float unscaledDt) {
    AudioBackend& b = backend();
    // Set before the clock moves, so a newly set pause already holds back this frame's time.
    // Sources sync last and thus drop voices that ended in this same step.
    b.SetListenerPaused(AudioListener::pause);
    b.Update(unscaledDt);
    // A copy: syncing never adds or removes sources, but stay safe if it ever does.
    std::vector<AudioSource*> list = sources();
    for (AudioSource* s : list) s->SyncVoices(b);
}

void AudioSystem::Register(AudioSource& source) { sources().push_back(&source); }

void AudioSystem::Unregister(AudioSource& source) { std::erase(sources(), &source); }

}  // namespace engine
