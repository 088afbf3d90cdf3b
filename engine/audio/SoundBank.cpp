#include "engine/audio/SoundBank.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// FNV-1a: each sound's noise is its own, and the same on every run.
std::uint32_t seedOf(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// A JSON object silently keeps the last of two equal keys; in a hand-written
// sound list that is always a mistake, so the parse watches for it.
class DuplicateWatch {
public:
    bool operator()(int depth, nlohmann::detail::parse_event_t event, Json& parsed) {
        using E = nlohmann::detail::parse_event_t;
        if (event == E::object_start) {
            keys_.emplace_back();
        } else if (event == E::object_end) {
            if (!keys_.empty()) keys_.pop_back();
        } else if (event == E::key && !keys_.empty()) {
            std::string key = parsed.get<std::string>();
            if (depth == 1) sound_ = key;
            if (!keys_.back().insert(key).second && problem.empty())
                problem = depth == 1 ? "\"" + key + "\" is defined twice"
                                     : "\"" + sound_ + "\": \"" + key + "\" appears twice in one object";
        }
        return true;
    }
    std::string problem;

private:
    std::vector<std::set<std::string>> keys_;
    std::string sound_;
};

}  // namespace

SoundBank& SoundBank::Main() {
    static SoundBank bank;
    return bank;
}

bool SoundBank::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in) {
        error = path + ": cannot be read";
        Log::Error(error);
        return false;
    }
    return LoadText(text.str(), path, error);
}

bool SoundBank::LoadText(std::string_view text, const std::string& fileLabel, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = fileLabel + ": " + what;
        Log::Error(error);
        return false;
    };

    DuplicateWatch watch;
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end(), std::ref(watch));
    } catch (const Json::parse_error& e) {
        return fail(std::string("not valid JSON: ") + e.what());
    } catch (const Json::out_of_range& e) {  // a number beyond a double
        return fail(std::string("not valid JSON: ") + e.what());
    }
    if (!watch.problem.empty()) return fail(watch.problem);
    if (!doc.is_object()) return fail("must be an object of sound name to recipe");

    std::vector<std::shared_ptr<const AudioClip>> clips;
    clips.reserve(doc.size());
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& name = it.key();
        if (name.empty()) return fail("a sound has an empty name");
        SoundSynth::Recipe recipe;
        std::string why;
        if (!SoundSynth::Parse(it.value(), recipe, why)) return fail("\"" + name + "\": " + why);
        clips.push_back(AudioClip::Create(name, SoundSynth::Render(recipe, seedOf(name))));
    }
    clips_ = std::move(clips);
    Log::Info(fileLabel + ": " + std::to_string(clips_.size()) + " sounds");
    return true;
}

const AudioClip* SoundBank::Find(std::string_view name) const {
    for (auto& c : clips_)
        if (c->name() == name) return c.get();
    return nullptr;
}

std::shared_ptr<const AudioClip> SoundBank::FindShared(std::string_view name) const {
    for (auto& c : clips_)
        if (c->name() == name) return c;
    return nullptr;
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (auto& c : clips_) out.push_back(c->name());
    return out;
}

}  // namespace engine
