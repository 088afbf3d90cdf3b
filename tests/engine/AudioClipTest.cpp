// Audio clips: 16-bit storage, and clips whose samples are made when first
// needed, from any thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"

using namespace engine;

namespace {

// Clips are made from floats and read back two ways: pcm() gives the stored integers and samples()
// gives floats rebuilt from them, so each case is checked on both sides.
TEST(AudioClipTest, SamplesAreStoredAsSixteenBitAndClippedToFullScale) {
    struct Case {
        float in;
        std::int16_t stored;
    };
    // Values are scaled by 32767 and rounded to the nearest step: 0.5 gives 16383.5, stored as
    // 16384, and -0.25 gives -8191.75, stored as -8192. Cutting off the fraction would fail both.
    // The range is symmetric, so -1 is -32767 and not -32768.
    const Case cases[] = {
        {0.0f, 0}, {1.0f, 32767}, {-1.0f, -32767}, {0.5f, 16384}, {-0.25f, -8192},
        {2.5f, 32767},    // beyond full scale: clipped, not wrapped round
        {-7.0f, -32767},  //
        {1e-6f, 0},       // below one step: silence
    };
    std::vector<float> in;
    for (const Case& c : cases) in.push_back(c.in);
    auto clip = AudioClip::Create("Mix", in);
    ASSERT_TRUE(clip->ready());
    ASSERT_EQ(clip->sampleCount(), in.size());
    const std::vector<float>& back = clip->samples();
    for (std::size_t i = 0; i < in.size(); ++i) {
        SCOPED_TRACE(cases[i].in);
        EXPECT_EQ(clip->pcm()[i], cases[i].stored);
        EXPECT_NEAR(back[i], static_cast<float>(cases[i].stored) / AudioClip::kScale, 1e-7f);
    }
    // The peak is that of the clipped samples: the inputs 2.5 and -7 count as 1.
    EXPECT_FLOAT_EQ(clip->peak(), 1.0f);
}

TEST(AudioClipTest, QuantisingKeepsEverySampleWithinHalfAStep) {
    std::vector<float> wave(4410);
    // 7919 and 2001 share no factor, so 2001 samples in a row visit every level from -0.7 to 0.7
    // once. The cast to long comes before the subtraction, because an unsigned value would wrap
    // below zero.
    for (std::size_t i = 0; i < wave.size(); ++i)
        wave[i] = 0.7f * static_cast<float>(static_cast<long>((i * 7919) % 2001) - 1000) / 1000.0f;
    auto clip = AudioClip::Create("Wave", wave);
    const std::vector<float>& back = clip->samples();
    ASSERT_EQ(back.size(), wave.size());
    // Rounding to nearest is off by at most half a step, about 0.0000153; the extra 1e-7 is for
    // float arithmetic.
    for (std::size_t i = 0; i < wave.size(); ++i) ASSERT_NEAR(back[i], wave[i], 0.5f / AudioClip::kScale + 1e-7f) << i;
    EXPECT_NEAR(clip->peak(), 0.7f, 1.0f / AudioClip::kScale);
    EXPECT_NEAR(clip->length(), 0.1f, 1e-6f);
}

TEST(AudioClipTest, DeferredClipRendersOnceWhenFirstNeeded) {
    int calls = 0;
    auto clip = AudioClip::CreateDeferred("Later", [&] {
        ++calls;
        return std::vector<float>(22050, 0.5f);
    });
    EXPECT_EQ(clip->name(), "Later") << "the name is there before any sample";
    EXPECT_FALSE(clip->ready());
    EXPECT_EQ(calls, 0);
    // The checks of ready() and calls must stay above this line, since length() needs the sample
    // count and so runs the renderer.
    EXPECT_NEAR(clip->length(), 0.5f, 1e-6f) << "asking the length renders it";
    EXPECT_TRUE(clip->ready());
    EXPECT_NEAR(clip->peak(), 0.5f, 1.0f / AudioClip::kScale);
    EXPECT_EQ(clip->sampleCount(), 22050u);
    clip->Prepare();
    EXPECT_EQ(calls, 1);
}

TEST(AudioClipTest, ThreadsAskingAtOnceShareOneRendering) {
    // Atomic, so that a second rendering at the same moment would be counted properly instead of
    // being a data race.
    std::atomic<int> calls{0};
    auto clip = AudioClip::CreateDeferred("Busy", [&] {
        ++calls;
        std::vector<float> s(200000);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i % 100) / 200.0f;
        return s;
    });
    std::vector<const std::int16_t*> seen(8, nullptr);
    std::vector<std::size_t> counts(8, 0);
    {
        // A jthread joins when destroyed, so the end of this block waits for all eight threads
        // before their results are read.
        std::vector<std::jthread> askers;
        // Both vectors have their full size already and each thread writes only its own element,
        // so no lock is needed. t is captured by value because the loop goes on changing it.
        for (std::size_t t = 0; t < seen.size(); ++t)
            askers.emplace_back([&, t] {
                counts[t] = clip->sampleCount();
                // The address is compared, not the values: a second rendering would hold equal
                // samples in another buffer.
                seen[t] = clip->pcm().data();
            });
    }
    EXPECT_EQ(calls.load(), 1);
    for (std::size_t t = 0; t < seen.size(); ++t) {
        EXPECT_EQ(counts[t], 200000u) << "thread " << t;
        EXPECT_EQ(seen[t], seen[0]) << "thread " << t << " saw other samples";
    }
}

TEST(AudioClipTest, ARenderingThatFailsIsTriedAgainByTheNextAsker) {
    int calls = 0;
    auto clip = AudioClip::CreateDeferred("Flaky", [&] {
        if (++calls == 1) throw std::runtime_error("out of memory");
        return std::vector<float>(441, 0.25f);
    });
    // The exception reaches the asker and the clip stays unready, so sampleCount() below runs the
    // renderer a second time, which succeeds.
    EXPECT_THROW(clip->Prepare(), std::runtime_error);
    EXPECT_FALSE(clip->ready());
    EXPECT_EQ(clip->sampleCount(), 441u);
    EXPECT_EQ(calls, 2);
}

}  // namespace
