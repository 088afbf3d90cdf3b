// The sound bank: fixed positions, play / stop by name, mute, the music switch
// and the stop of every effect, and one bank for the whole run.
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/frame/AudioManager.h"
#include "game/frame/BgSoundController.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using engine::Log;
using engine::LogLevel;
using game::AudioManager;

// Every name the game plays or stops.
const std::vector<std::string> kGameSoundNames = {
    "AnyThing Place", "Back Swipe", "Bag In", "Bag Open", "Bag Place", "Brush", "Car Horn", "Click",
    "Coin Rewarded Sound", "Coin Sound", "Crash", "Dog In", "Germs", "Hold Releasing", "Main Menu Light Traffic",
    "Next", "Open Mouth", "Paste", "Phone Pick", "Phone Ring", "Pin", "Placement", "Playbtn", "Plier", "Report",
    "Report Next", "SelectLevel", "Siren", "Task Complete", "Tick Pressed", "Tooth Brush Sound", "Tooth Off",
    "Tooth pulling", "Unlock Sound", "Wash", "Wrong Report", "budSound", "left grid", "right grid", "spray", "tool1"};

// The tests take the bank as the game's content defines it, act on it mostly by sound name, and
// read the result back by position. Position 0 is the menu music, which starts with the bank and
// so appears in the expected lists until a test switches it off. The bank is a single static
// instance that survives scene loads, so tests that open several scenes keep working with the same
// one.
class AudioManagerTest : public frametest::FrameTest {
protected:
    // Uses EXPECT because the ASSERT macros can only be used in functions that return void.
    AudioManager& Bank() {
        Spawn("AudioManager");
        EXPECT_TRUE(AudioManager::instance) << "the bank's object makes itself the instance";
        return *AudioManager::instance;
    }
    // Positions come out in ascending order, so the result can be compared with a literal list:
    // {0, 7} means menu music and phone ring.
    std::vector<int> Playing(const AudioManager& bank) {
        std::vector<int> out;
        for (int i = 0; i < bank.sounds.Count(); ++i)
            if (bank.IsPlayingAt(i)) out.push_back(i);
        return out;
    }
    // Starts the sources directly, past the lookup by name and the mute flag, so every position
    // runs, whatever its name.
    void StartAll(AudioManager& bank) {
        for (auto& s : bank.sounds) s.source->Play();
    }
};

TEST_F(AudioManagerTest, TheBankHoldsEveryNameAtItsFixedPosition) {
    AudioManager& bank = Bank();
    // The checks below index up to position 17, so the test stops here if the bank is shorter.
    ASSERT_GE(bank.sounds.Count(), 18);
    EXPECT_EQ(bank.sounds[3].name, "Main Menu Light Traffic");
    EXPECT_EQ(bank.sounds[7].name, "Phone Ring");
    EXPECT_EQ(bank.sounds[16].name, "Siren");
    for (int i : {0, 2, 3, 7, 16, 17}) EXPECT_TRUE(bank.sounds[i].loop) << "position " << i << " loops";
    for (const std::string& name : kGameSoundNames) {
        bool found = false;
        for (auto& s : bank.sounds) found = found || s.name == name;
        EXPECT_TRUE(found) << "no \"" << name << "\" in the bank";
    }
    for (auto& s : bank.sounds) {
        ASSERT_TRUE(s.source) << s.name << " got no source";
        EXPECT_NE(s.source->clipAsset(), nullptr) << s.name << ": clip \"" << s.clip.name << "\" is not synthesised";
        EXPECT_FLOAT_EQ(s.source->volume, s.volum) << s.name;
    }
    // Compares both ways: the flag must be set at 0, 1 and 17 and clear at every other position.
    for (int i = 0; i < bank.sounds.Count(); ++i)
        EXPECT_EQ(bank.sounds[i].source->ignoreListenerVolume, i == 0 || i == 1 || i == 17) << "position " << i;
    EXPECT_EQ(Playing(bank), std::vector<int>{0}) << "only the menu music starts with the bank";
}

TEST_F(AudioManagerTest, PlayingAPlayingSoundRestartsIt) {
    AudioManager& bank = Bank();
    bank.Play("Siren");
    Seconds(0.5f);
    auto siren = bank.SourceAt(16);
    ASSERT_TRUE(siren->isPlaying());
    // Half a second has passed, so a time above 0.4 shows the sound has really advanced; without
    // that, the near-zero time after the restart would prove nothing.
    EXPECT_GT(siren->time(), 0.4f);
    bank.PlayClick("Siren");
    EXPECT_LT(siren->time(), 0.02f) << "a second Play starts from the beginning";
    EXPECT_TRUE(siren->isPlaying());
}

TEST_F(AudioManagerTest, MutedBankIsSilentButStillStopsAndSwitchesTheMusic) {
    AudioManager& bank = Bank();
    // Started before muting, to show that the mute flag does not stop what is already playing.
    bank.Play("Phone Ring");
    bank.isSoundMute = true;
    for (const std::string& name : kGameSoundNames) {
        bank.Play(name);
        bank.PlayClick(name);
    }
    EXPECT_EQ(Playing(bank), (std::vector<int>{0, 7})) << "muted: nothing new starts";
    bank.Stop("Phone Ring");
    EXPECT_FALSE(bank.IsPlayingAt(7)) << "Stop works whatever the mute flag says";
    bank.BgController(false);
    EXPECT_EQ(Playing(bank), std::vector<int>{});
    bank.BgController(true);
    EXPECT_EQ(Playing(bank), std::vector<int>{0}) << "the music has its own switch";
}

TEST_F(AudioManagerTest, AnUnknownNameIsLoggedAndNothingElseHappens) {
    AudioManager& bank = Bank();
    // Names must match exactly, including blanks and case. The trailing blank here is why the
    // expected message has two blanks before "not found".
    bank.Play("Siren ");
    bank.Stop("siren");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Sound Siren  not found"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Sound siren not found"));
    EXPECT_EQ(Playing(bank), std::vector<int>{0});
}

TEST_F(AudioManagerTest, TheFirstOfTwoEntriesWithOneNameIsTheOnePlayed) {
    engine::GameObject& go = Make("Bank");
    auto& bank = go.AddComponent<AudioManager>();
    game::Sound click, ding;
    // Same name but different clips, so only the position can tell the two entries apart.
    click.name = ding.name = "Twin";
    click.clip.name = "Click";
    ding.clip.name = "Ding";
    bank.sounds = {click, ding};
    bank.Awake();  // the fields are set after the component came to life
    bank.Play("Twin");
    EXPECT_TRUE(bank.IsPlayingAt(0));
    EXPECT_FALSE(bank.IsPlayingAt(1));
    // Started through its source, since its name only leads to the first entry. It has to be
    // running for the last check to show that Stop left it alone.
    bank.sounds[1].source->Play();
    bank.Stop("Twin");
    EXPECT_FALSE(bank.IsPlayingAt(0));
    EXPECT_TRUE(bank.IsPlayingAt(1)) << "Stop finds the same first entry";
}

TEST_F(AudioManagerTest, StoppingEveryEffectLeavesBothMusicsAndPositionOne) {
    AudioManager& bank = Bank();
    // With everything running, the positions left at the end are those KillAllSounds spares, not
    // ones that never started.
    StartAll(bank);
    bank.KillAllSounds();
    EXPECT_EQ(Playing(bank), (std::vector<int>{0, 1, 17}));
}

TEST_F(AudioManagerTest, TheMusicSwitchPicksTheDriveMusicOnlyInTheDrive) {
    struct Case {
        int scene;
        std::vector<int> playing;
    };
    for (const Case& c : {Case{0, {0}}, Case{2, {0}}, Case{4, {17}}, Case{6, {0}}}) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        // Without this, the "Old Bg Status" line logged in scene 4 would still be found in the
        // round for scene 6, where it must be absent.
        Log::ClearLines();
        // The first round spawns the bank; later rounds reuse it, as it lives on through Open and
        // a second one would remove itself.
        AudioManager& bank = AudioManager::instance ? *AudioManager::instance : Bank();
        Open(c.scene);
        // Both musics are started by hand, so that switching off has to stop both and switching on
        // has to choose one.
        bank.SourceAt(0)->Play();
        bank.SourceAt(17)->Play();
        bank.BgController(false);
        EXPECT_EQ(Playing(bank), std::vector<int>{});
        EXPECT_TRUE(Log::Contains("stop"));
        bank.BgController(true);
        EXPECT_EQ(Playing(bank), c.playing);
        EXPECT_TRUE(Log::Contains("PLay"));
        EXPECT_EQ(Log::Contains("Old Bg Status : False"), c.scene == 4);
    }
}

TEST_F(AudioManagerTest, OneBankLivesForTheRunAndLaterCopiesRemoveThemselves) {
    Open(0);
    ASSERT_TRUE(AudioManager::instance);
    AudioManager* first = AudioManager::instance.get();
    // Lets the music run on, so that a restart by the copy would show as a time below the one
    // noted here.
    Seconds(1);
    const float musicTime = first->SourceAt(0)->time();
    Open(1);  // the loading scene carries a copy of the bank
    // Gives the copy a frame to be gone before the banks are counted.
    Frames(1);
    EXPECT_EQ(AudioManager::instance.get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<AudioManager>().size(), 1u) << "the copy went";
    EXPECT_TRUE(first->SourceAt(0)->isPlaying());
    EXPECT_GE(first->SourceAt(0)->time(), musicTime) << "the music was not restarted by the copy";
    Open(0);
    Frames(1);
    EXPECT_EQ(AudioManager::instance.get(), first);
}

TEST_F(AudioManagerTest, VibratesOnlyWhileSwitchedOn) {
    AudioManager& bank = Bank();
    bank.Vibrate();
    EXPECT_EQ(engine::Device::vibrateCount(), 1);
    EXPECT_TRUE(Log::Contains("vibrate"));
    // Switches canVibrate off, so the next Vibrate leaves the count at 1.
    bank.StopVibrate();
    EXPECT_FALSE(bank.canVibrate);
    bank.Vibrate();
    EXPECT_EQ(engine::Device::vibrateCount(), 1);
}

TEST_F(AudioManagerTest, PositionsZeroOneAndSeventeenStayAudibleUnderASilencedListener) {
    AudioManager& bank = Bank();
    StartAll(bank);
    // The listener's volume is static and applies to all sources at once; only those that ignore
    // it keep an effective volume above zero.
    engine::AudioListener::volume = 0;
    for (int i = 0; i < bank.sounds.Count(); ++i) {
        bool audible = bank.SourceAt(i)->effectiveVolume() > 0;
        EXPECT_EQ(audible, i == 0 || i == 1 || i == 17) << "position " << i;
    }
}

TEST_F(AudioManagerTest, TheBackgroundSoundKeeperIsAlsoOneForTheRun) {
    engine::GameObject& a = Make("Keeper");
    a.AddComponent<game::BgSoundController>();
    ASSERT_EQ(game::BgSoundController::Instance(), a.GetComponent<game::BgSoundController>().get());
    // The scene change comes before the copy is made, so the first keeper has to survive a load as
    // well as a rival.
    Open(2);
    engine::GameObject& b = Make("Keeper copy");
    b.AddComponent<game::BgSoundController>();
    Frames(1);
    EXPECT_EQ(game::BgSoundController::Instance(), a.GetComponent<game::BgSoundController>().get())
        << "the first keeper survived the load and stays the instance";
    EXPECT_EQ(engine::FindObjectsOfType<game::BgSoundController>().size(), 1u);
}

}  // namespace
