#include "engine/audio/SoundBank.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stop_token>
#include <system_error>
#include <thread>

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

// Clips longer than this are played as they are made (a minute of music is
// megabytes of samples); a device that cannot stream plays their stored samples.
constexpr double kStreamSeconds = 10;

// A long clip's recipe and level, shared by its streams.
struct Synth {
    SoundSynth::Recipe recipe;
    std::uint32_t seed = 0;
    double gain = 0;  // set once by the clip's prepare, before any stream opens
};

class SynthStream : public AudioClip::Stream {
public:
    explicit SynthStream(std::shared_ptr<const Synth> synth)
        : synth_(std::move(synth)), stream_(synth_->recipe, synth_->seed, synth_->gain) {}
    void Read(std::int16_t* out, std::size_t n) override { stream_.Read(out, n); }

private:
    std::shared_ptr<const Synth> synth_;  // the recipe the stream reads
    SoundSynth::PcmStream stream_;
};

std::shared_ptr<const AudioClip> clipOf(const std::string& name, SoundSynth::Recipe recipe) {
    const std::uint32_t seed = seedOf(name);
    const std::size_t count = SoundSynth::SampleCount(recipe);
    if (recipe.Length() <= kStreamSeconds)
        return AudioClip::CreateDeferredPcm(
            name, [recipe = std::move(recipe), seed] { return SoundSynth::RenderPcm(recipe, seed); }, count);
    auto synth = std::make_shared<Synth>();
    synth->recipe = std::move(recipe);
    synth->seed = seed;
    return AudioClip::CreateStreamed(
        name, count, [synth] { synth->gain = SoundSynth::Gain(synth->recipe, synth->seed); },
        [synth] { return std::make_unique<SynthStream>(synth); },
        [synth] { return SoundSynth::RenderPcm(synth->recipe, synth->seed); });
}

}  // namespace

// Renders the clips it was given, in order, until done or stopped. The clips
// are its own copies of the pointers, so the bank may change meanwhile. The
// music's level passes (long) and the effects (many, short) are made on two
// threads, so the first scene's first frame finds both its mood and its
// sounds ready rather than making one itself.
class SoundBank::Worker {
public:
    explicit Worker(const std::vector<std::shared_ptr<const AudioClip>>& clips) {
        std::vector<std::shared_ptr<const AudioClip>> music, effects;
        for (const auto& clip : clips) (clip->streamed() ? music : effects).push_back(clip);
        for (auto* list : {&effects, &music})
            if (!list->empty()) threads_.emplace_back(&Worker::prepare, std::move(*list));
    }

private:
    static void prepare(std::stop_token stop, std::vector<std::shared_ptr<const AudioClip>> clips) {
        for (const auto& clip : clips) {
            if (stop.stop_requested()) return;
            try {
                clip->Prepare();
            } catch (...) {
                return;  // out of memory: whoever needs a clip renders it
            }
        }
    }

    std::vector<std::jthread> threads_;  // stopped and joined on destruction
};

SoundBank& SoundBank::Main() {
    static SoundBank bank;
    return bank;
}

bool SoundBank::Load(const std::string& path, std::string& error, bool renderAhead) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in) {
        error = path + ": cannot be read";
        Log::Error(error);
        return false;
    }
    return LoadText(text.str(), path, error, renderAhead);
}

bool SoundBank::LoadText(std::string_view text, const std::string& fileLabel, std::string& error, bool renderAhead) {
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
        clips.push_back(clipOf(name, std::move(recipe)));
    }
    worker_.reset();  // the old clips need no rendering now; stop before starting anew
    clips_ = std::move(clips);
    if (renderAhead) {
        try {
            worker_ = std::make_shared<Worker>(clips_);
        } catch (const std::system_error&) {
            // No thread to be had: every clip is rendered when first needed instead.
        }
    }
    Log::Info(fileLabel + ": " + std::to_string(clips_.size()) + " sounds");
    return true;
}

void SoundBank::Clear() {
    worker_.reset();
    clips_.clear();
}

void SoundBank::StopRenderingAhead() { worker_.reset(); }

void SoundBank::PrepareAll() const {
    for (const auto& c : clips_) c->Prepare();
}

bool SoundBank::allReady() const {
    for (const auto& c : clips_)
        if (!c->ready()) return false;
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
