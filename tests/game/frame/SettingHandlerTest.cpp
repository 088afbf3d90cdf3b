// The settings panel in a level: what it pauses and what plays on, the input
// lock against the level's own handlers, the switches, and the three ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/MyButton.h"
#include "game/frame/SettingHandler.h"
#include "tests/game/frame/FrameFixture.h"

using game::AudioManager;
using game::SettingHandler;

namespace frametest {

// Stands for a level's own code: a guarded handler (as every button and drag
// handler of the game is), a tween and a timed call that follow game time.
class GuardProbe : public engine::Behaviour {
    TV_CLASS(GuardProbe, engine::Behaviour)

    std::vector<int> pressed;  // arguments of the presses that got through
    int blocked = 0;           // presses the lock turned away
    // Counts the timed call, which runs on game time and so stays at 0 while the panel holds the
    // time scale at zero.
    int ticks = 0;

    void Start() override {
        // Linear easing moves x at a steady rate for ten seconds, so any stretch of running game
        // time shows as a change in position.
        engine::DOLocalMoveX(transform(), 10, 10).SetEase(engine::Ease::Linear);
        // Fires once, one second of game time after Start; a count of 1 after closing therefore
        // means it was delayed and not lost.
        Invoke("Tick", 1);
    }
    void Pressed(int arg) {
        // The lock is a static flag read at each press, so a handler needs no reference to the
        // panel to respect it.
        if (SettingHandler::isDrag) {
            ++blocked;
            return;
        }
        pressed.push_back(arg);
    }
    void Tick() { ++ticks; }

    static void Reflect(engine::TypeBuilder<GuardProbe>& t) {
        // The scripted taps and Invoke refer to these methods by string, so a renamed method needs
        // its name changed here and in those strings too.
        t.Handler("Pressed", &GuardProbe::Pressed).Handler("Tick", &GuardProbe::Tick);
    }
};
TV_REGISTER(GuardProbe)

namespace {

// Opens, switches and closes the panel through scripted button taps, as a player would, and checks
// the result in the panel's fields, the audio bank and the engine's global time scale and volume.
// Tests that loop over cases call Restart first, so each case begins with a new level.
class SettingHandlerTest : public FrameLevelTest {
protected:
    // Looked up on every call, because Restart replaces the level's objects; a reference kept
    // across a Restart would be stale.
    SettingHandler& panel() { return *engine::FindObjectOfType<SettingHandler>(); }
    GuardProbe& probe() { return *engine::FindObjectOfType<GuardProbe>(); }
    // Each switch is a pair of images, and the state is told by which of the two objects is
    // active.
    static bool shownImage(const engine::Ref<engine::Image>& i) { return i->gameObject().activeSelf(); }

    void OpenPanel() { Play("tap button:SettingHandler.SettingPanel\n"); }
    void ClosePanel() { Play("tap button:SettingHandler.CrossBtn\n"); }
    // The index is part of the button's name in the script, so each value finds the one switch
    // wired with that argument.
    void Switch(int ind) { Play("tap button:SettingHandler.SoundMusicBtnClicked(" + std::to_string(ind) + ")\n"); }
};

TEST_F(SettingHandlerTest, SwitchesShowTheBankAsTheLevelStarts) {
    struct Case {
        // The music switch follows whether the music is actually playing, while the other two
        // follow flags in the bank. The third case has music playing under a muted sound, to show
        // that the switches are independent.
        bool musicPlays, muted, vibrates;
    };
    for (Case c : {Case{true, false, true}, Case{false, true, false}, Case{true, true, false}}) {
        SCOPED_TRACE("music " + std::to_string(c.musicPlays) + ", muted " + std::to_string(c.muted) + ", vibrates " +
                     std::to_string(c.vibrates));
        Restart();
        // Before the panel's first frame: the level finds the bank as the last scene left it.
        if (!c.musicPlays) at(AudioManager::kMusic).Stop();
        bank().isSoundMute = c.muted;
        bank().canVibrate = c.vibrates;
        // The panel reads the bank during this frame; changes made later would not show in its
        // images.
        Frames(1);
        SettingHandler& p = panel();
        EXPECT_EQ(shownImage(p.musicOn), c.musicPlays);
        // Paired with the line above, this requires exactly one image of each pair to be visible.
        EXPECT_NE(shownImage(p.musicOff), c.musicPlays);
        EXPECT_EQ(shownImage(p.soundOn), !c.muted);
        EXPECT_NE(shownImage(p.soundOff), !c.muted);
        EXPECT_EQ(shownImage(p.on), c.vibrates);
        EXPECT_NE(shownImage(p.off), c.vibrates);
    }
}

TEST_F(SettingHandlerTest, OpenPanelFreezesTheLevelWhileTheMusicPlaysOn) {
    Frames(1);
    // Looping rules out that the effect merely ran to its end, so its silence further down must
    // come from the volume.
    at(5).loop = true;  // an effect in the middle of the bank, still going
    at(5).Play();
    OpenPanel();
    EXPECT_TRUE(SettingHandler::isDrag);
    // Runs opposite to isDrag: false while the panel is open, true again once it is closed.
    EXPECT_FALSE(game::GameManager::stopEscacpe);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(shown("SettingHandler.Setpanel"));
    // The listener is turned down for the whole game, so the three positions checked below stay
    // audible only because they do not follow its volume.
    EXPECT_EQ(engine::AudioListener::volume, 0.0f);

    float x = probe().transform().localPosition().x;
    // Without the freeze this would be ample time for the tween to move and for the one-second
    // call to fire.
    Frames(120);
    EXPECT_EQ(probe().transform().localPosition().x, x) << "the level's tween is frozen";
    EXPECT_EQ(probe().ticks, 0) << "the level's timed call waits";
    EXPECT_TRUE(at(AudioManager::kMusic).isPlaying());
    EXPECT_GT(at(AudioManager::kMusic).effectiveVolume(), 0.0f) << "the music is still heard";
    EXPECT_GT(at(AudioManager::kAlwaysAudible).effectiveVolume(), 0.0f);
    EXPECT_GT(at(AudioManager::kDriveMusic).effectiveVolume(), 0.0f);
    EXPECT_EQ(at(5).effectiveVolume(), 0.0f) << "everything else falls silent";

    ClosePanel();
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_TRUE(game::GameManager::stopEscacpe);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(shown("SettingHandler.Setpanel"));
    EXPECT_EQ(engine::AudioListener::volume, 1.0f);
    // The timed call picks up its remaining game time after the close and fires once within these
    // frames.
    Frames(60);
    EXPECT_GT(probe().transform().localPosition().x, x);
    EXPECT_EQ(probe().ticks, 1);
}

TEST_F(SettingHandlerTest, WhilePanelIsOpenNoGuardedHandlerOfTheLevelReacts) {
    Frames(1);
    // Closed: the level's UI button and its sprite button (MyButton, argument 7) both get through.
    Play("tap button:GuardProbe.Pressed(1)\n"
         "tap button:GuardProbe.Pressed(7)\n");
    EXPECT_EQ(probe().pressed, (std::vector<int>{1, 7}));

    OpenPanel();
    // The dimmed screen takes the taps; and a call that reaches a handler
    // another way (a drag, a timed step) is turned away by the lock.
    Play("tap button:GuardProbe.Pressed(1)\n"
         "tap button:GuardProbe.Pressed(7)\n");
    engine::Behaviour& toy = *engine::FindObjectOfType<game::MyButton>();
    // Called directly on the sprite button, passing by the dimmed screen that would otherwise take
    // the tap.
    toy.OnMouseDown();
    probe().Pressed(2);
    EXPECT_EQ(probe().pressed, (std::vector<int>{1, 7}));
    // Two and not four: the scripted taps ended at the dimmed screen and never reached the probe,
    // while the sprite button and the direct call each reached it and were turned away.
    EXPECT_EQ(probe().blocked, 2);

    ClosePanel();
    Play("tap button:GuardProbe.Pressed(7)\n");
    EXPECT_EQ(probe().pressed, (std::vector<int>{1, 7, 7}));
}

TEST_F(SettingHandlerTest, LoopsThatPlayedWhenThePanelOpenedComeBackOnClose) {
    struct Case {
        const char* name;
        std::vector<int> playing;  // loops playing when the panel opens
        bool muteInPanel;
        std::vector<int> after;  // loops playing once it is closed
    };
    const int siren = AudioManager::kSiren, traffic = AudioManager::kTraffic;
    const int phone = AudioManager::kPhoneRing, light = AudioManager::kLightTraffic;
    for (const Case& c : std::vector<Case>{
             {"siren", {siren}, false, {siren}},
             {"siren muted from the panel", {siren}, true, {}},
             {"phone ring", {phone}, false, {phone}},
             {"traffic under the siren: both", {siren, traffic}, false, {siren, traffic}},
             {"light traffic and traffic", {light, traffic}, false, {light, traffic}},
             {"nothing", {}, false, {}},
         }) {
        SCOPED_TRACE(c.name);
        Restart();
        Frames(1);
        for (int p : c.playing) at(p).Play();
        // Lets the loops run well past 0.1 s, so that the time check after closing can tell a
        // fresh start from a resumed one.
        Frames(30);
        OpenPanel();
        // Opening stops these loops outright instead of only making them inaudible, so the panel
        // has to remember which ones to bring back.
        for (int p : {siren, traffic, phone, light}) EXPECT_FALSE(at(p).isPlaying()) << "position " << p;
        EXPECT_TRUE(at(AudioManager::kMusic).isPlaying()) << "the effects stop, the music does not";
        // Muted after the loops were remembered, so the mute must be taken into account again on
        // closing: the siren was playing at opening and still stays off.
        if (c.muteInPanel) Switch(SettingHandler::kSoundSwitch);
        ClosePanel();
        for (int p : {siren, traffic, phone, light}) {
            // All four positions are checked in each case, so a loop that was not playing before
            // must not start on close either.
            bool expected = std::find(c.after.begin(), c.after.end(), p) != c.after.end();
            EXPECT_EQ(at(p).isPlaying(), expected) << "position " << p;
            if (expected) {
                EXPECT_LT(at(p).time(), 0.1f) << "position " << p << " starts again from the beginning";
            }
        }
    }
}

TEST_F(SettingHandlerTest, MutingClicksOnceAndUnmutingIsSilent) {
    Frames(1);
    OpenPanel();
    Frames(10);  // the panel's own click is over
    Switch(SettingHandler::kSoundSwitch);
    // The click is played before the flag changes, which is why muting is heard and unmuting is
    // not.
    EXPECT_TRUE(at(AudioManager::kAlwaysAudible).isPlaying()) << "the click before muting";
    EXPECT_TRUE(bank().isSoundMute);
    // Despite its name, activeSound is true when the sound is muted; activeVibrate and musicActive
    // are true when their feature is on.
    EXPECT_TRUE(panel().activeSound);
    EXPECT_FALSE(shownImage(panel().soundOn));
    EXPECT_TRUE(shownImage(panel().soundOff));

    // The muting click has to be over by now, or the check below would mistake it for a new one.
    Frames(10);
    Switch(SettingHandler::kSoundSwitch);
    EXPECT_FALSE(at(AudioManager::kAlwaysAudible).isPlaying()) << "still muted when the click would play";
    EXPECT_FALSE(bank().isSoundMute);
    EXPECT_FALSE(panel().activeSound);
    EXPECT_TRUE(shownImage(panel().soundOn));
    EXPECT_FALSE(shownImage(panel().soundOff));
}

TEST_F(SettingHandlerTest, VibrationSwitchBuzzesOnlyWhileVibrationIsOn) {
    Frames(1);
    OpenPanel();
    Switch(SettingHandler::kVibrationSwitch);
    // The buzz depends on the setting before the press flips it, so switching off buzzes and
    // switching on does not.
    EXPECT_EQ(engine::Device::vibrateCount(), 1) << "on when pressed: one buzz";
    EXPECT_FALSE(bank().canVibrate);
    EXPECT_FALSE(panel().activeVibrate);
    EXPECT_FALSE(shownImage(panel().on));
    EXPECT_TRUE(shownImage(panel().off));

    Switch(SettingHandler::kVibrationSwitch);
    // The count is a running total, so an unchanged 1 means that the second press added nothing.
    EXPECT_EQ(engine::Device::vibrateCount(), 1) << "off when pressed: no buzz";
    EXPECT_TRUE(bank().canVibrate);
    EXPECT_TRUE(panel().activeVibrate);
    EXPECT_TRUE(shownImage(panel().on));
}

TEST_F(SettingHandlerTest, MusicSwitchOutsideTheDriveUsesTheMenuMusic) {
    Frames(1);
    OpenPanel();
    Switch(SettingHandler::kMusicSwitch);
    EXPECT_FALSE(at(AudioManager::kMusic).isPlaying());
    // Checked in both states, because outside the drive the switch must not start the drive's
    // music.
    EXPECT_FALSE(at(AudioManager::kDriveMusic).isPlaying());
    EXPECT_FALSE(panel().musicActive);
    EXPECT_TRUE(shownImage(panel().musicOff));
    EXPECT_FALSE(shownImage(panel().musicOn));

    Switch(SettingHandler::kMusicSwitch);
    EXPECT_TRUE(at(AudioManager::kMusic).isPlaying());
    EXPECT_FALSE(at(AudioManager::kDriveMusic).isPlaying());
    EXPECT_TRUE(panel().musicActive);
    EXPECT_TRUE(shownImage(panel().musicOn));
}

TEST_F(SettingHandlerTest, MusicSwitchInTheDriveStopsBothAndBringsBackTheDriveMusic) {
    Restart(kDrive);
    // Done before the first frame, so the panel already finds the drive music playing when it
    // reads the bank.
    bank().BgController(true);  // the drive's own hand-over: position 17 plays
    Frames(1);
    OpenPanel();
    Switch(SettingHandler::kMusicSwitch);
    EXPECT_FALSE(at(AudioManager::kMusic).isPlaying());
    EXPECT_FALSE(at(AudioManager::kDriveMusic).isPlaying());
    EXPECT_TRUE(shownImage(panel().musicOff));

    Switch(SettingHandler::kMusicSwitch);
    // Only the drive's track returns. If the menu music came back as well, the two would play over
    // each other.
    EXPECT_TRUE(at(AudioManager::kDriveMusic).isPlaying());
    EXPECT_FALSE(at(AudioManager::kMusic).isPlaying());
    EXPECT_TRUE(shownImage(panel().musicOn));
}

TEST_F(SettingHandlerTest, HomeLeavesThroughTheLoadingSceneWithEverythingRestored) {
    Frames(1);
    OpenPanel();
    Play("tap button:SettingHandler.HomeButton\n");
    // The loading scene is the only one opened here; the real destination, scene 0, is passed on
    // in the static sceneInd.
    EXPECT_EQ(opened, (std::vector<int>{kLoading}));
    EXPECT_EQ(game::LoadingScene::sceneInd, 0);
    EXPECT_TRUE(game::GameManager::homeBtn);
    EXPECT_FALSE(SettingHandler::isDrag);
    // Time scale and listener volume are global and outlive the scene, so leaving without
    // restoring them would keep the next scene frozen and silent.
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(engine::AudioListener::volume, 1.0f);
    EXPECT_TRUE(at(AudioManager::kMusic).isPlaying()) << "the bank lives on with its music";
}

TEST_F(SettingHandlerTest, HomeFromTheDriveHandsTheMusicBackToTheMenu) {
    Restart(kDrive);
    bank().BgController(true);
    Frames(1);
    OpenPanel();
    Play("tap button:SettingHandler.HomeButton\n");
    EXPECT_EQ(opened, (std::vector<int>{kLoading}));
    // Leaving reverses the hand-over made by BgController(true): the menu track plays and the
    // drive track stops.
    EXPECT_TRUE(at(AudioManager::kMusic).isPlaying());
    EXPECT_FALSE(at(AudioManager::kDriveMusic).isPlaying());
}

TEST_F(SettingHandlerTest, RestartReopensTheActiveSceneThroughTheLoadingScene) {
    // Two different scenes show that the index comes from the active scene and is not a fixed
    // level number.
    for (int index : {kLevel, kDrive}) {
        SCOPED_TRACE(index);
        Restart(index);
        Frames(1);
        OpenPanel();
        Play("tap button:SettingHandler.ReloadScene\n");
        EXPECT_EQ(opened, (std::vector<int>{kLoading}));
        EXPECT_EQ(game::LoadingScene::sceneInd, index);
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, std::to_string(index)));
        // Set on a restart too, so the flag alone does not tell a return to the menu from a
        // reload.
        EXPECT_TRUE(game::GameManager::homeBtn);
        EXPECT_FALSE(SettingHandler::isDrag);
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        EXPECT_EQ(engine::AudioListener::volume, 1.0f);
    }
}

}  // namespace
}  // namespace frametest
