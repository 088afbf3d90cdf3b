// The SDL_mixer backend on SDL's dummy audio driver (a device that plays
// nothing but runs the mixer): clips from the bank play there, ending on the
// engine clock as on every backend, and survive the bank being reloaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// The backend and the main bank are shared by the whole process, so what SetUp changes here
// TearDown has to put back for the tests that follow.
class AudioMixerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL picks its driver from the environment when audio starts, so the variable must be set
        // before this call. Skipping returns from SetUp at once, but TearDown still runs.
        if (!AudioSystem::UseSdl()) GTEST_SKIP() << "no SDL dummy audio driver here";
        std::string error;
        ASSERT_TRUE(SoundBank::Main().LoadText(R"({
            "Half":  {"freq": 440, "dur": 0.5},
            "Loop":  {"wave": "square", "freq": 220, "dur": 0.25}
        })", "test sounds", error)) << error;
    }
    void TearDown() override {
        // The engine goes down first, while the backend and bank still exist; the clips go last,
        // after the device that plays them has been replaced.
        EngineTest::TearDown();
        AudioSystem::UseNull();
        SoundBank::Main().Clear();
    }

    AudioSource& Source(const char* clip) {
        // playOnAwake is on by default, but a source added without a clip plays nothing, so
        // clearing it before the clip is set is early enough.
        AudioSource& s = Make("Speaker").AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = SoundRef{clip};
        return s;
    }
};

TEST_F(AudioMixerTest, BankClipsPlayOnTheDeviceForTheirLength) {
    EXPECT_STREQ(AudioSystem::backend().name(), "sdl");
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "audio: SDL_mixer at 44100 Hz, 1 channel"))
        << "a mono mix at the clips' rate plays their own samples, with no converted copy";
    AudioSource& s = Source("Half");
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "the device took the clip";
    // At 60 frames a second the 0.5 s clip lasts 30 frames.
    Frames(29);
    EXPECT_TRUE(s.isPlaying());
    Frames(1);
    EXPECT_FALSE(s.isPlaying()) << "ends on the engine clock";
}

TEST_F(AudioMixerTest, AVoicePlayingThroughABankReloadKeepsItsClip) {
    AudioSource& loop = Source("Loop");
    loop.loop = true;
    loop.Play();
    AudioSource& once = Source("Half");
    once.Play();
    std::string error;
    // The new text names neither Loop nor Half, so the playing voices cannot lean on the bank for
    // their samples.
    ASSERT_TRUE(SoundBank::Main().LoadText(R"({"Other": {"freq": 880, "dur": 0.1}})", "new sounds", error)) << error;
    Frames(12);
    EXPECT_TRUE(loop.isPlaying()) << "the looping voice still has its samples";
    EXPECT_TRUE(once.isPlaying());
    // 42 frames make 0.7 s: Half ended at 0.5 s, while the 0.25 s loop is in its third pass.
    Frames(30);
    EXPECT_FALSE(once.isPlaying());
    loop.Stop();
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

}  // namespace
