// Loading content/sounds.json into the sound bank: the example file, every
// kind of mistake giving one error line and loading nothing, and the clips
// coming out the same whether the bank's worker or their first user renders them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Loads sound recipes into banks, from a path with Load or from a string with LoadText, then looks
// the clips up and compares lengths, levels and samples. Find gives a plain pointer and FindShared
// one that keeps the clip alive, which the tests on reloading and clearing lean on. A bank renders
// its clips on a worker unless told not to, so the tests that compare samples hold them against a
// second bank finished with PrepareAll. The error tests also read the static Log, which gathers
// lines from one load to the next until it is cleared.
const std::string kSample = (std::filesystem::path(__FILE__).parent_path() / "data" / "sounds_sample.json").string();

using AudioBankTest = EngineTest;

TEST_F(AudioBankTest, SampleFileLoadsEverySound) {
    SoundBank bank;
    std::string error;
    ASSERT_TRUE(bank.Load(kSample, error)) << error;
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);

    std::vector<std::string> names = bank.Names();
    // front() and back() below are undefined on an empty vector, so too short a list ends the test
    // here.
    ASSERT_GE(names.size(), 10u);
    EXPECT_EQ(names.front(), "Click") << "names come in file order";
    EXPECT_EQ(names.back(), "BG Music");
    for (const char* n : {"Task Complete", "Open Mouth", "Click", "BG Music", "Siren", "Phone Ring", "Brushing"})
        EXPECT_NE(bank.Find(n), nullptr) << "no \"" << n << "\" in the sample bank";
    // Differs from a real name only in the case of one letter, so a lookup that ignored case would
    // find it.
    EXPECT_EQ(bank.Find("Task complete"), nullptr) << "names are exact";
    EXPECT_EQ(bank.Find(""), nullptr);

    for (const std::string& n : names) {
        const AudioClip* c = bank.Find(n);
        ASSERT_NE(c, nullptr) << n;
        EXPECT_EQ(c->name(), n);
        // Both lookups must hand out the same clip object, not a copy of it.
        EXPECT_EQ(bank.FindShared(n).get(), c);
        EXPECT_GT(c->length(), 0.02f) << n;
        EXPECT_LE(c->length(), SoundSynth::kMaxSeconds) << n;
        // The peak has a floor as well as a ceiling, for a clip that came out silent would pass
        // the ceiling alone. The 1e-4 on the ceiling leaves room for float rounding.
        EXPECT_GT(c->peak(), 0.5f) << n << ": peak " << c->peak();
        EXPECT_LE(c->peak(), SoundSynth::kPeak + 1e-4f) << n << ": peak " << c->peak();
        // Exactly zero at both ends: a clip that began or ended away from zero would jump there
        // and be heard as a click.
        EXPECT_EQ(c->samples().front(), 0.0f) << n;
        EXPECT_EQ(c->samples().back(), 0.0f) << n;
    }
    // The music's layers all end together, so it loops on the bar.
    EXPECT_NEAR(bank.Find("BG Music")->length(), 8.0f, 1e-4f);
}

TEST_F(AudioBankTest, MissingFileIsAnErrorNamingIt) {
    SoundBank bank;
    std::string error;
    EXPECT_FALSE(bank.Load("/nonexistent/sounds.json", error));
    EXPECT_NE(error.find("/nonexistent/sounds.json"), std::string::npos) << error;
    EXPECT_TRUE(bank.empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "/nonexistent/sounds.json"));
}

// Runs each bad text against a bank that already holds one sound, so a failed load is seen to
// leave the old content alone as well as to keep nothing new. The checks look for pieces of the
// message, not its full wording, so it can be reworded as long as file, sound, key and detail stay
// in it.
TEST_F(AudioBankTest, EachMistakeNamesFileSoundAndKeyAndLoadsNothing) {
    struct Case {
        const char* json;   // the whole file
        const char* sound;  // named in the error ("" when the mistake is not in a sound)
        // A key inside a nested object is given by its path, such as env.attack.
        const char* key;    // named in the error, quoted
        const char* also;   // more the error must say ("" for nothing)
    };
    // Rows go from the keys of a single sound through patterns, note lists and layers to faults of
    // the file as a whole. Notes and layers are counted from 1, so a bad second entry is "note 2"
    // or "layer 2". The two rows expecting 120 are too long in total, not in one value: 1 second
    // repeated 200 times is 200 seconds, and (C5:1)*999 is 999.
    const Case cases[] = {
        {R"j({"Click": {"freq": 440, "dur": 0.1, "volum": 1}})j", "Click", "volum", ""},
        {R"j({"Click": {"freq": 440, "dur": "0.1"}})j", "Click", "dur", "number"},
        {R"j({"Click": {"freq": 440, "dur": -0.1}})j", "Click", "dur", "-0.1"},
        {R"j({"Click": {"freq": 440, "dur": 0}})j", "Click", "dur", ""},
        {R"j({"Click": {"freq": 440, "dur": true}})j", "Click", "dur", ""},
        {R"j({"Click": {"wave": "sawtooth", "freq": 440, "dur": 0.1}})j", "Click", "wave", "sawtooth"},
        {R"j({"Click": {"wave": 3, "freq": 440, "dur": 0.1}})j", "Click", "wave", ""},
        {R"j({"Click": {"freq": -5, "dur": 0.1}})j", "Click", "freq", ""},
        {R"j({"Click": {"freq": "H4", "dur": 0.1}})j", "Click", "freq", "H4"},
        {R"j({"Click": {"freq": [440], "dur": 0.1}})j", "Click", "freq", ""},
        {R"j({"Click": {"dur": 0.1}})j", "Click", "freq", "missing"},
        {R"j({"Click": {"freq": 440}})j", "Click", "dur", "missing"},
        {R"j({"Task Complete": {"from": 440, "dur": 0.1}})j", "Task Complete", "to", "missing"},
        {R"j({"Task Complete": {"freq": 440, "to": 880, "dur": 0.1}})j", "Task Complete", "to", ""},
        {R"j({"Pop": {"freq": 440, "dur": 0.1, "env": {"attack": 0.1}}})j", "Pop", "env.attack", ""},
        {R"j({"Pop": {"freq": 440, "dur": 0.1, "env": {"s": 1.5}}})j", "Pop", "env.s", "1.5"},
        {R"j({"Pop": {"freq": 440, "dur": 0.1, "env": {"a": -1}}})j", "Pop", "env.a", ""},
        {R"j({"Pop": {"freq": 440, "dur": 0.1, "env": [0, 0, 1, 0]}})j", "Pop", "env", ""},
        {R"j({"Pop": {"freq": 440, "dur": 0.1, "vibrato": {"rate": 5}}})j", "Pop", "vibrato.depth", "missing"},
        {R"j({"Pop": {"freq": 440, "dur": 0.1, "volume": 2}})j", "Pop", "volume", ""},
        {R"j({"Pop": {"freq": 440, "dur": 0.1, "start": -1}})j", "Pop", "start", ""},
        {R"j({"Ring": {"freq": 440, "dur": 0.1, "repeat": 0}})j", "Ring", "repeat", ""},
        {R"j({"Ring": {"freq": 440, "dur": 0.1, "repeat": 1.5}})j", "Ring", "repeat", "whole"},
        {R"j({"Ring": {"freq": 440, "dur": 1, "repeat": 200}})j", "Ring", "repeat", "120"},
        {R"j({"Tune": {"freq": 440, "pattern": "C5:0.1"}})j", "Tune", "freq", "pattern"},
        {R"j({"Tune": {"pattern": "C5:0.1", "notes": [{"freq": 440, "dur": 0.1}]}})j", "Tune", "pattern", "notes"},
        {R"j({"Tune": {"pattern": "C5:x"}})j", "Tune", "pattern", "C5:x"},
        {R"j({"Tune": {"pattern": "Q5:0.1"}})j", "Tune", "pattern", "Q5"},
        {R"j({"Tune": {"pattern": "C5 E5"}})j", "Tune", "pattern", "no length"},
        {R"j({"Tune": {"pattern": "(C5:0.1 E5:0.1"}})j", "Tune", "pattern", "("},
        {R"j({"Tune": {"pattern": "C5:0.1)"}})j", "Tune", "pattern", ")"},
        {R"j({"Tune": {"pattern": "(C5:0.1)*0"}})j", "Tune", "pattern", "*0"},
        {R"j({"Tune": {"pattern": "(C5:1)*999"}})j", "Tune", "pattern", "120"},
        {R"j({"Tune": {"pattern": "   "}})j", "Tune", "pattern", "no notes"},
        {R"j({"Tune": {"pattern": "C5:0.1 *2"}})j", "Tune", "pattern", "*"},
        {R"j({"Tune": {"pattern": ["C5", 0.1]}})j", "Tune", "pattern", "string"},
        {R"j({"Beat": {"notes": [{"freq": 60, "dur": 0.1}, {"freq": 60}]}})j", "Beat", "dur", "note 2"},
        {R"j({"Beat": {"notes": [{"freq": 60, "dur": 0.1}, {"rest": 0.1, "freq": 60}]}})j", "Beat", "rest", "note 2"},
        {R"j({"Beat": {"notes": [{"freq": 60, "dur": 0.1, "start": 1}]}})j", "Beat", "start", "note 1"},
        {R"j({"Beat": {"notes": []}})j", "Beat", "notes", ""},
        {R"j({"Ding": [{"freq": 440, "dur": 0.1}, {"freq": 440, "dur": 0.1, "wave": "sin"}]})j", "Ding", "wave", "layer 2"},
        {R"j({"Ding": [{"freq": 440, "dur": 0.1}, 5]})j", "Ding", "", "layer 2"},
        {R"j({"Ding": []})j", "Ding", "", ""},
        {R"j({"Ding": 0.5})j", "Ding", "", ""},
        {R"j({"Click": {"freq": 440, "dur": 0.1}, "Click": {"freq": 880, "dur": 0.1}})j", "Click", "", "twice"},
        {R"j({"Click": {"freq": 440, "dur": 0.1, "freq": 880}})j", "Click", "freq", "twice"},
        {R"j({"Click": {"freq": 440, "dur": 0.1},})j", "", "", "JSON"},
        {R"j(["Click"])j", "", "", ""},
        {R"j({"": {"freq": 440, "dur": 0.1}})j", "", "", "name"},
    };
    for (const Case& c : cases) {
        SoundBank bank;
        std::string error;
        // The file starts with a good sound: nothing of it may be kept either.
        std::string json = c.json;
        // Splices the good sound in by replacing the opening brace: {"Click": ...} becomes
        // {"Fine": {...}, "Click": ...}. The row whose top level is an array does not start with a
        // brace and a quote, so it stays as written.
        if (json.size() > 2 && json.front() == '{' && json[1] == '"') json = R"({"Fine": {"freq": 440, "dur": 0.1}, )" + json.substr(1);
        ASSERT_TRUE(bank.LoadText(R"({"Old": {"freq": 440, "dur": 0.1}})", "old.json", error)) << error;
        // Drops what the good load logged, so the count of one below belongs to the bad load
        // alone.
        Log::ClearLines();

        EXPECT_FALSE(bank.LoadText(json, "sounds.json", error)) << json << ": loaded";
        // Placed after the load so that the trace carries the error text; it is attached to the
        // failures of the checks further down in this pass of the loop.
        SCOPED_TRACE(json + "\n  error: " + error);
        // rfind from position 0 can match only at the very start, so a result of 0 means the text
        // begins with the file name.
        EXPECT_EQ(error.rfind("sounds.json: ", 0), 0u) << "the error starts with the file";
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        // An empty string has the terminating zero as its first character, so a row with "" here
        // skips the check.
        if (*c.sound) {
            EXPECT_NE(error.find("\"" + std::string(c.sound) + "\""), std::string::npos) << "names the sound";
        }
        if (*c.key) {
            // The quotes are part of the search, so a short key such as "to" is not found by
            // chance inside another word.
            EXPECT_NE(error.find("\"" + std::string(c.key) + "\""), std::string::npos) << "names the key";
        }
        if (*c.also) {
            EXPECT_NE(error.find(c.also), std::string::npos) << "says " << c.also;
        }
        EXPECT_EQ(Log::Count(LogLevel::Error), 1) << "one error line in the log";
        // The logged line must hold the whole returned text, so the caller and the log tell the
        // same story.
        EXPECT_TRUE(Log::Contains(LogLevel::Error, error));
        EXPECT_EQ(bank.Names(), std::vector<std::string>{"Old"}) << "the bank is as it was";
        EXPECT_EQ(bank.Find("Fine"), nullptr) << "half-loaded";
    }
}

TEST_F(AudioBankTest, SuccessfulLoadReplacesTheBank) {
    SoundBank bank;
    std::string error;
    ASSERT_TRUE(bank.LoadText(R"({"Old": {"freq": 440, "dur": 0.1}})", "a.json", error)) << error;
    const AudioClip* old = bank.Find("Old");
    // This shared pointer is what keeps the clip alive past the next load. The plain pointer above
    // is only compared by address from then on.
    auto kept = bank.FindShared("Old");
    ASSERT_TRUE(bank.LoadText(R"({"New B": {"freq": 440, "dur": 0.1}, "New A": {"freq": 220, "dur": 0.2}})", "b.json",
                              error))
        << error;
    // "New B" comes first in the text, so a bank that sorted its names would fail here.
    EXPECT_EQ(bank.Names(), (std::vector<std::string>{"New B", "New A"}));
    EXPECT_EQ(bank.Find("Old"), nullptr);
    // A clip still held (by a playing voice) outlives the bank that made it.
    EXPECT_EQ(kept.get(), old);
    EXPECT_EQ(kept->name(), "Old");
    EXPECT_NEAR(kept->length(), 0.1f, 1e-4f);
}

// The game's own bank: long enough that the worker is still busy while the tests below ask.
const std::string kContentSounds = std::string(TINYVET_SOURCE_CONTENT) + "/sounds.json";

// Copies out a clip's samples, rendering them first if nobody has yet. An unknown name gives an
// empty vector, so two banks that both lack a name would compare equal; callers take their names
// from a loaded bank.
std::vector<std::int16_t> pcmOf(const SoundBank& bank, const std::string& name) {
    const AudioClip* c = bank.Find(name);
    return c ? c->pcm() : std::vector<std::int16_t>{};
}

// Two banks from the same file, rendered in a different order and partly on different threads,
// must agree sample for sample. State carried from one clip to the next, such as a shared noise
// generator, would break this.
TEST_F(AudioBankTest, AClipComesOutTheSameWhoeverRendersIt) {
    SoundBank racing, waited;
    std::string error;
    ASSERT_TRUE(racing.Load(kContentSounds, error)) << error;
    ASSERT_TRUE(waited.Load(kContentSounds, error)) << error;
    std::vector<std::string> names = racing.Names();
    ASSERT_FALSE(names.empty());
    // From the end, so most clips are rendered here, before the worker gets to them.
    std::vector<std::vector<std::int16_t>> early;
    for (auto it = names.rbegin(); it != names.rend(); ++it) early.push_back(pcmOf(racing, *it));
    waited.PrepareAll();
    EXPECT_TRUE(waited.allReady());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // early was filled from the back, so index 0 belongs to the last name: with 10 names, i =
        // 0 reads names[9] and i = 9 reads names[0].
        const std::string& n = names[names.size() - 1 - i];
        EXPECT_FALSE(early[i].empty()) << n;
        EXPECT_EQ(early[i], pcmOf(waited, n)) << n << " differs between the two banks";
    }
}

TEST_F(AudioBankTest, TheWorkerRendersEveryClipWithoutBeingAsked) {
    SoundBank bank;
    std::string error;
    ASSERT_TRUE(bank.Load(kSample, error)) << error;
    // Only polls, since reading samples or calling PrepareAll would render the clips and hide a
    // worker that does nothing. The limit on spins turns a stuck worker into a failed check
    // instead of a test that hangs.
    for (long spins = 0; !bank.allReady() && spins < 50'000'000; ++spins) std::this_thread::yield();
    EXPECT_TRUE(bank.allReady());
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "sounds")) << "the load still reports its count";
}

// With rendering ahead turned off, the sample count has to come from the recipe alone, and must
// equal what a full render gives.
TEST_F(AudioBankTest, ASilentBankKnowsEveryLengthWithoutMakingASample) {
    SoundBank reference, silent;
    std::string error;
    ASSERT_TRUE(reference.Load(kContentSounds, error)) << error;
    ASSERT_TRUE(silent.Load(kContentSounds, error, /*renderAhead=*/false)) << error;
    reference.PrepareAll();
    for (const std::string& n : reference.Names()) {
        const AudioClip* clip = silent.Find(n);
        ASSERT_NE(clip, nullptr) << n;
        // Read before the ready check, so that check also shows that asking for the length renders
        // nothing.
        EXPECT_EQ(clip->sampleCount(), reference.Find(n)->sampleCount()) << n << ": length known before rendering";
        EXPECT_FALSE(clip->ready()) << n << " was rendered though nobody read its samples";
    }
    const std::string last = reference.Names().back();
    EXPECT_EQ(pcmOf(silent, last), pcmOf(reference, last)) << "samples asked for are still made, the same";
    EXPECT_EQ(silent.Find(last)->sampleCount(), reference.Find(last)->sampleCount());
}

// Clears, reloads, copies and destroys banks while their workers may still be running, then
// compares samples with a bank that was finished beforehand. A clip left half rendered, or tied to
// a bank that is gone, would differ or crash.
TEST_F(AudioBankTest, ClipsHeldOutliveAWorkerStoppedHalfWay) {
    SoundBank reference;
    std::string error;
    ASSERT_TRUE(reference.Load(kContentSounds, error)) << error;
    reference.PrepareAll();
    const std::vector<std::string> names = reference.Names();

    // Cleared at once: the worker stops, and a clip a voice still holds renders whole.
    SoundBank bank;
    ASSERT_TRUE(bank.Load(kContentSounds, error)) << error;
    // Taken before Clear, as the names cannot be looked up afterwards. The first clip is one the
    // worker may have started on, the last one it has probably not reached.
    auto first = bank.FindShared(names.front());
    auto last = bank.FindShared(names.back());
    bank.Clear();
    EXPECT_TRUE(bank.empty());
    EXPECT_EQ(first->pcm(), pcmOf(reference, names.front()));
    EXPECT_EQ(last->pcm(), pcmOf(reference, names.back()));

    // Reloaded twice while busy, then a copy outlives the original.
    auto original = std::make_unique<SoundBank>();
    ASSERT_TRUE(original->Load(kContentSounds, error)) << error;
    // A load of one sound between two full ones: names left over from it would show in the
    // comparison of names below.
    ASSERT_TRUE(original->LoadText(R"({"Only": {"freq": 440, "dur": 0.1}})", "one.json", error)) << error;
    ASSERT_TRUE(original->Load(kContentSounds, error)) << error;
    SoundBank copy = *original;
    // Destroyed before the copy is prepared, so PrepareAll has to manage without the original.
    original.reset();
    copy.PrepareAll();
    ASSERT_EQ(copy.Names(), names);
    for (const std::string& n : names) EXPECT_EQ(pcmOf(copy, n), pcmOf(reference, n)) << n;
}

}  // namespace
