// A pop-up that offers something chimes each time it opens, unless effects are off.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/GameObject.h"
#include "game/frame/AudioManager.h"
#include "game/frame/PopUpChime.h"
#include "tests/support/EngineFixture.h"

namespace {

// Opens and closes a pop-up with SetActive and watches whether its audio source plays. The fixture
// switches to a null audio backend and loads one half-second sound from text, so the test needs no
// sound device or audio file. One-second waits let that sound run out, which makes a playing
// source proof of a new chime.
class PopUpChimeTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine::AudioSystem::UseNull());
        std::string err;
        ASSERT_TRUE(engine::SoundBank::Main().LoadText(R"({"Chime": {"freq": 880, "dur": 0.5}})", "chime", err)) << err;
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The bank is shared between tests and is emptied only after the engine's own teardown.
        engine::SoundBank::Main().Clear();
    }
};

TEST_F(PopUpChimeTest, ChimesEachTimeItOpensAndNotWithEffectsOff) {
    auto& popUp = Make("PopUp");
    auto& source = popUp.AddComponent<engine::AudioSource>();
    source.clip.name = "Chime";
    source.playOnAwake = false;  // as the scenes have it: the chime alone decides
    popUp.AddComponent<game::PopUpChime>().sound = engine::Ref<engine::AudioSource>(&source);
    // Closed before the first frame, so the check below starts from silence.
    popUp.SetActive(false);
    Frames(1);
    EXPECT_FALSE(source.isPlaying());
    popUp.SetActive(true);
    Frames(1);
    EXPECT_TRUE(source.isPlaying()) << "opened: it chimes";
    Seconds(1);
    popUp.SetActive(false);
    popUp.SetActive(true);
    Frames(1);
    EXPECT_TRUE(source.isPlaying()) << "and again the next time";

    auto& bank = Make("Bank").AddComponent<game::AudioManager>();
    Frames(1);
    ASSERT_TRUE(game::AudioManager::instance);
    // The chimes above played with no AudioManager made by the test; from here on its mute flag
    // has to hold them back.
    game::AudioManager::instance->isSoundMute = true;
    Seconds(1);
    popUp.SetActive(false);
    popUp.SetActive(true);
    Frames(1);
    EXPECT_FALSE(source.isPlaying()) << "effects are off";
    (void)bank;
}

}  // namespace
