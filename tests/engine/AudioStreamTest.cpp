// Music played as it is made: a long clip's stream gives its stored samples, in
// pieces of any size, and comes round to its first sample after its last, as a
// looping clip plays; rendering it ahead is only its first pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

using AudioStreamTest = EngineTest;

const std::string kContentSounds = std::string(TINYVET_SOURCE_CONTENT) + "/sounds.json";

// Longer than a clip that is stored, longer than the synthesiser's mixing block, with
// what carries over from one block to the next: a filtered noise layer starting late,
// a sweep with vibrato over a block's end, notes of every wave, a level by loudness.
constexpr const char* kLongSounds = R"({
  "Tune": {"loudness": -15, "layers": [
    {"wave": "square", "lowpass": 2500, "dur": 0.37, "repeat": 7, "pattern": "C5 E5 G5:0.5 _:0.13 A4"},
    {"wave": "noise", "lowpass": 6000, "start": 1.234, "volume": 0.3, "repeat": 40,
     "pattern": "_:0.1 3000:0.05 _:0.11"},
    {"from": 200, "to": 900, "dur": 7.7, "start": 3.3, "vibrato": {"rate": 5, "depth": 0.4}, "volume": 0.5},
    {"wave": "saw", "notes": [{"freq": "A3", "dur": 2.5}, {"rest": 0.3}, {"wave": "triangle", "freq": "E3", "dur": 9}]}
  ]},
  "Blip": {"freq": 880, "dur": 0.1}
})";

std::vector<std::int16_t> readAll(AudioClip::Stream& stream, std::size_t count, std::size_t piece) {
    std::vector<std::int16_t> out(count);
    for (std::size_t at = 0; at < count; at += piece) stream.Read(out.data() + at, std::min(piece, count - at));
    return out;
}

TEST_F(AudioStreamTest, ALongClipStreamsItsOwnSamplesAndComesRound) {
    SoundBank bank;
    std::string error;
    ASSERT_TRUE(bank.LoadText(kLongSounds, "long.json", error, /*renderAhead=*/false)) << error;
    const AudioClip* tune = bank.Find("Tune");
    ASSERT_NE(tune, nullptr);
    ASSERT_TRUE(tune->streamed());
    EXPECT_FALSE(bank.Find("Blip")->streamed()) << "a short sound is stored";
    EXPECT_EQ(bank.Find("Blip")->OpenStream(), nullptr);

    const std::size_t n = tune->sampleCount();
    ASSERT_GT(tune->lengthSeconds(), 10.0);
    tune->Prepare();
    EXPECT_TRUE(tune->ready()) << "ready to stream";

    const std::vector<std::int16_t>& stored = tune->pcm();
    ASSERT_EQ(stored.size(), n);
    for (std::size_t piece : {std::size_t{1024}, std::size_t{777}, n}) {
        std::unique_ptr<AudioClip::Stream> stream = tune->OpenStream();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(readAll(*stream, n, piece), stored) << "read " << piece << " at a time";
        // Round again from the first sample, across the join in one read.
        std::vector<std::int16_t> again = readAll(*stream, n, n);
        EXPECT_EQ(again, stored) << "the second time round, read " << piece << " at a time first";
    }
    std::unique_ptr<AudioClip::Stream> stream = tune->OpenStream();
    std::vector<std::int16_t> skip(n - 500), join(1000);
    stream->Read(skip.data(), skip.size());
    stream->Read(join.data(), join.size());
    EXPECT_EQ(std::vector<std::int16_t>(join.begin(), join.begin() + 500),
              std::vector<std::int16_t>(stored.end() - 500, stored.end()));
    EXPECT_EQ(std::vector<std::int16_t>(join.begin() + 500, join.end()),
              std::vector<std::int16_t>(stored.begin(), stored.begin() + 500))
        << "the last sample is followed by the first";
}

TEST_F(AudioStreamTest, TheGamesMusicIsStreamedFromItsFirstSample) {
    SoundBank bank;
    std::string error;
    ASSERT_TRUE(bank.Load(kContentSounds, error, /*renderAhead=*/false)) << error;
    for (const char* music : {"BG Music", "Drive Music"}) {
        const AudioClip* clip = bank.Find(music);
        ASSERT_NE(clip, nullptr) << music;
        EXPECT_TRUE(clip->streamed()) << music;
        const std::size_t count = clip->sampleCount();
        clip->Prepare();
        EXPECT_TRUE(clip->ready()) << music;
        EXPECT_EQ(clip->sampleCount(), count) << music << ": its length stays what its recipe says";
        std::unique_ptr<AudioClip::Stream> stream = clip->OpenStream();
        ASSERT_NE(stream, nullptr) << music;
        std::vector<std::int16_t> start(4096);
        stream->Read(start.data(), start.size());
        EXPECT_EQ(start, std::vector<std::int16_t>(clip->pcm().begin(), clip->pcm().begin() + 4096)) << music;
    }
}

// On SDL's dummy driver (a device that plays nothing but runs the mixer and its
// channel effects, on its own thread): a streamed clip plays looped, pauses,
// outlives the bank that made it, stops and plays again, with no error.
class AudioStreamDeviceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!AudioSystem::UseSdl()) GTEST_SKIP() << "no SDL dummy audio driver here";
        std::string error;
        ASSERT_TRUE(SoundBank::Main().LoadText(R"({
            "Music": {"loudness": -15, "layers": [{"wave": "triangle", "lowpass": 3000, "dur": 0.5, "repeat": 21,
                                                   "pattern": "C4 E4 G4 _"}]},
            "Half":  {"freq": 440, "dur": 0.5}
        })", "test sounds", error)) << error;
        ASSERT_TRUE(SoundBank::Main().Find("Music")->streamed());
    }
    void TearDown() override {
        EngineTest::TearDown();
        AudioSystem::UseNull();
        SoundBank::Main().Clear();
    }

    AudioSource& Source(const char* clip) {
        AudioSource& s = Make("Speaker").AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = SoundRef{clip};
        return s;
    }
};

TEST_F(AudioStreamDeviceTest, MusicStreamsThroughAPauseAReloadAndAStop) {
    AudioSource& music = Source("Music");
    music.loop = true;
    music.Play();
    AudioSource& once = Source("Half");
    once.Play();
    EXPECT_TRUE(music.isPlaying());
    Frames(6);
    music.Pause();
    Frames(3);
    EXPECT_FALSE(music.isPlaying());
    music.UnPause();
    EXPECT_TRUE(music.isPlaying());
    music.Stop();
    EXPECT_FALSE(music.isPlaying());
    music.Play();
    EXPECT_TRUE(music.isPlaying()) << "played again from its start";
    std::string error;
    ASSERT_TRUE(SoundBank::Main().LoadText(R"({"Other": {"freq": 880, "dur": 0.1}})", "new sounds", error)) << error;
    Frames(30);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(music.isPlaying()) << "the stream keeps the clip it reads";
    music.Stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

}  // namespace
