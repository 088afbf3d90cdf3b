// ParticleSystem: bursts, rate, lifetime, playing state, determinism.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "engine/render/Drawable.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/EngineFixture.h"

namespace {
using namespace engine;

// Runs particle systems over simulated frames and checks how many particles live, when playing
// ends and where particles go. Most tests build their system through one helper that sets it up
// while inactive and then enables it, which starts it. Particles appear when a frame updates the
// system, so a test runs at least one frame before counting them. Time scale and the random
// generator are global and shape the results.
class RenderParticleTest : public enginetest::EngineTest {
protected:
    ParticleSystem& Burst(int count, float lifetime, bool loop) {
        GameObject& go = Make("Sparkles");
        go.SetActive(false);  // set up before it plays on enable
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.burst = count;
        // With no steady rate, the burst accounts for every particle, so counts can be compared
        // exactly.
        ps.rate = 0;
        ps.startLifetime = lifetime;
        ps.duration = 1;
        ps.loop = loop;
        go.SetActive(true);
        return ps;
    }
};

TEST_F(RenderParticleTest, BurstEmitsItsCountThenDiesAfterItsLifetime) {
    ParticleSystem& ps = Burst(12, 0.5f, false);
    EXPECT_TRUE(ps.isPlaying()) << "plays on enable";
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 12);
    Seconds(0.4f);
    EXPECT_EQ(ps.particleCount(), 12) << "still within their lifetime";
    Seconds(0.2f);
    EXPECT_EQ(ps.particleCount(), 0) << "0.5 s lifetime is over";
    EXPECT_TRUE(ps.isPlaying()) << "the one-second cycle has not ended";
    // Just over 1.1 seconds have now passed, beyond the one-second cycle, and the particles were
    // already dead.
    Seconds(0.5f);
    EXPECT_FALSE(ps.isPlaying()) << "a non-looping system ends with its cycle and its last particle";
}

TEST_F(RenderParticleTest, LoopBurstsEveryCycleAndStopLetsParticlesLiveOut) {
    ParticleSystem& ps = Burst(5, 0.5f, true);
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 5);
    // The first burst died at 0.5 s and the next cycle began at 1 s, so these five are new.
    Seconds(1.0f);
    EXPECT_EQ(ps.particleCount(), 5) << "the second cycle's burst, the first one dead";
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 5) << "stopping does not kill what is flying";
    // Longer than both the lifetime and a full cycle, so a system still looping would have had the
    // chance to burst again.
    Seconds(1.5f);
    EXPECT_EQ(ps.particleCount(), 0) << "no new bursts after Stop";
    ps.Play();
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 5);
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(RenderParticleTest, RateEmitsPerSecondOfScaledTime) {
    GameObject& go = Make("Smoke");
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.rate = 30;
    // Nothing dies during the test at this lifetime, so the live count equals the number emitted.
    ps.startLifetime = 10;
    ps.duration = 5;
    Seconds(1.0f);
    EXPECT_NEAR(ps.particleCount(), 30, 1);
    Time::timeScale = 0;
    Seconds(1.0f);
    EXPECT_NEAR(ps.particleCount(), 30, 1) << "paused time emits nothing";
    Time::timeScale = 2;
    // Half a second at double speed is one scaled second, adding 30 more. The margin of one allows
    // for where a frame boundary falls.
    Seconds(0.5f);
    EXPECT_NEAR(ps.particleCount(), 60, 1);
}

TEST_F(RenderParticleTest, DisablingStopsAndClearsAndNotPlayingOnAwakeWaits) {
    // A lifetime of 5 seconds rules out ageing as the reason for the zero count below.
    ParticleSystem& ps = Burst(4, 5, true);
    Frames(1);
    ps.gameObject().SetActive(false);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);

    GameObject& go = Make("Manual");
    go.SetActive(false);
    auto& manual = go.AddComponent<ParticleSystem>();
    // This has to be set while the object is inactive, because enabling it is what would start the
    // system.
    manual.playOnAwake = false;
    manual.burst = 3;
    go.SetActive(true);
    Frames(2);
    EXPECT_FALSE(manual.isPlaying());
    EXPECT_EQ(manual.particleCount(), 0);
    manual.Play();
    Frames(1);
    EXPECT_EQ(manual.particleCount(), 3);
}

TEST_F(RenderParticleTest, GravityPullsDownAndShapesDraw) {
    ParticleSystem& ps = Burst(1, 5, false);
    // Changed before the first frame, so the particle is emitted with no speed of its own and
    // gravity alone moves it.
    ps.startSpeed = 0;
    ps.gravity = 2;
    Frames(1);
    Seconds(1.0f);
    ASSERT_EQ(ps.particleCount(), 1);
    // Half of 2 times one second squared is 1 unit down; the tolerance absorbs stepping frame by
    // frame.
    EXPECT_NEAR(ps.particles()[0].position.y, -1.0f, 0.06f) << "½·g·t² after one second";

    struct Case {
        ParticleShape shape;
        std::size_t vertices;
    };
    // A square has 4 corners and a star 10, and the centre vertex brings them to 5 and 11.
    for (Case c : {Case{ParticleShape::Square, 5}, Case{ParticleShape::Star, 11}}) {
        ps.particleShape = c.shape;
        DrawList list;
        DrawContext ctx;
        ctx.list = &list;
        ps.Submit(ctx);
        ASSERT_EQ(list.items.size(), 1u);
        EXPECT_EQ(list.items[0].vertices.size(), c.vertices) << EnumName(c.shape) << ": centre plus corners";
    }
}

TEST_F(RenderParticleTest, ACopyStartsWithoutTheOriginalsParticles) {
    ParticleSystem& ps = Burst(8, 5, false);
    Frames(1);
    ASSERT_EQ(ps.particleCount(), 8);
    GameObject& copy = Instantiate(ps.gameObject());
    auto& cps = *copy.GetComponent<ParticleSystem>();
    EXPECT_EQ(cps.particleCount(), 0) << "particles are not copied";
    EXPECT_EQ(cps.burst, 8) << "settings are";
    EXPECT_TRUE(cps.isPlaying()) << "it plays on enable like the original";
    Frames(1);
    EXPECT_EQ(cps.particleCount(), 8) << "its own burst";
}

TEST_F(RenderParticleTest, SameSeedSameParticles) {
    auto run = [&](std::uint32_t seed) {
        // Each run seeds the generator again and removes its system afterwards, so no run depends
        // on the one before.
        Random::InitState(seed);
        ParticleSystem& ps = Burst(6, 2, false);
        ps.shape = EmitterShape::Circle;
        Frames(10);
        // Kept as a local value, because the system is destroyed before the runs are compared.
        auto out = ps.particles();
        Destroy(ps.gameObject());
        Frames(1);
        return out;
    };
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position) << "particle " << i;
    EXPECT_NE(a[0].position, c[0].position) << "another seed, other particles";
}

}  // namespace
