#pragma once
// Every sound of the game, synthesised once from content/sounds.json (format:
// SoundSynth.h). Loading is all or nothing: a file with one mistake leaves the
// bank as it was and reports one error line naming the file, the sound and the key.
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

    bool Load(const std::string& path, std::string& error);
    // As Load, from text; fileLabel names it in the error line.
    bool LoadText(std::string_view text, const std::string& fileLabel, std::string& error);
    void Clear() { clips_.clear(); }

    // nullptr when the bank has no sound of that name.
    const AudioClip* Find(std::string_view name) const;
    std::shared_ptr<const AudioClip> FindShared(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    // In file order.
    std::vector<std::string> Names() const;
    std::size_t size() const { return clips_.size(); }
    bool empty() const { return clips_.empty(); }

private:
    std::vector<std::shared_ptr<const AudioClip>> clips_;  // file order
};

}  // namespace engine
