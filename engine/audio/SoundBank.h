#pragma once
// Every sound of the game, from content/sounds.json (format: SoundSynth.h).
// Loading is all or nothing: a file with one mistake leaves the bank as it was
// and reports one error line naming the file, the sound and the key.
//
// Loading reads and checks every recipe but synthesises nothing itself: a
// worker thread it starts renders the clips in file order, and a clip needed
// before the worker reached it is rendered by whoever needs it (a clip being
// rendered is waited for). Either way a clip's samples are the same. The
// worker stops when the bank is cleared, reloaded or destroyed; what it holds
// is its own, so a copy of the bank, or a clip still playing, is never
// touched by it afterwards.
//
// A clip longer than a few seconds (music) is streamed (AudioClip::CreateStreamed):
// rendering it ahead is only its first pass, for its level, and a device plays
// it as it is made; its samples are stored only if something reads them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class SoundBank {
public:
    // The bank scene data and AudioSource clips are resolved against.
    static SoundBank& Main();

    // renderAhead off (no sound device will play them): no worker; a clip's
    // length is known from its recipe, so only samples someone reads are made.
    bool Load(const std::string& path, std::string& error, bool renderAhead = true);
    // As Load, from text; fileLabel names it in the error line.
    bool LoadText(std::string_view text, const std::string& fileLabel, std::string& error, bool renderAhead = true);
    void Clear();
    // Stops the worker (the sound device turned out to be missing); clips it
    // has not reached are made only if asked for.
    void StopRenderingAhead();

    // nullptr when the bank has no sound of that name. Finding a clip does not
    // render it; anything asking for its length or samples does.
    const AudioClip* Find(std::string_view name) const;
    std::shared_ptr<const AudioClip> FindShared(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    // In file order.
    std::vector<std::string> Names() const;
    std::size_t size() const { return clips_.size(); }
    bool empty() const { return clips_.empty(); }

    // Renders every clip not rendered yet, on this thread, and returns when all are.
    void PrepareAll() const;
    // Whether every clip is rendered (never waits).
    bool allReady() const;

private:
    class Worker;
    std::vector<std::shared_ptr<const AudioClip>> clips_;  // file order
    std::shared_ptr<Worker> worker_;                      // shared by copies; stopped with the last
};

}  // namespace engine
