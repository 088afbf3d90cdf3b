// Audio sources on the null backend: how long a clip "plays" on the engine's
// clock, and how enabling, pausing and volumes behave.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/RunState.h"
#include "engine/core/Statics.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Each test gets a null backend and the same three sounds. Their lengths are chosen in whole
// frames of 1/60 s: Tick is 6, Half 30 and Long 120, which is what the frame counts in the tests
// rely on.
class AudioSourceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Choosing the null backend also ends any voices of the one before, so voiceCount() starts
        // from zero in each test.
        ASSERT_TRUE(AudioSystem::UseNull());
        std::string error;
        ASSERT_TRUE(SoundBank::Main().LoadText(R"({
            "Half":  {"freq": 440, "dur": 0.5},
            "Tick":  {"wave": "square", "freq": 1000, "dur": 0.1},
            "Long":  {"freq": 220, "dur": 2}
        })", "test sounds", error)) << error;
    }
    void TearDown() override {
        // The engine is taken down before the bank is cleared, so sources do not outlive the clips
        // they play.
        EngineTest::TearDown();
        SoundBank::Main().Clear();
    }

    // A live source of clip that does not play by itself.
    AudioSource& Source(const char* clip, const char* name = "Speaker", Transform* parent = nullptr) {
        AudioSource& s = Make(name, parent).AddComponent<AudioSource>();
        // Cleared while the source has no clip yet, so nothing starts. With an active parent the
        // source is live on return and Play() works at once.
        s.playOnAwake = false;
        s.clip = SoundRef{clip};
        return s;
    }

    // The result of Find is used unchecked, so name must be one of the sounds loaded in SetUp. The
    // bank owns the clip; the reference is only borrowed.
    const AudioClip& Clip(const char* name) { return *SoundBank::Main().Find(name); }
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthThenStops) {
    AudioSource& s = Source("Half");
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    Frames(29);
    EXPECT_TRUE(s.isPlaying()) << "29 frames of 1/60 s are less than the 0.5 s clip";
    EXPECT_NEAR(s.time(), 29.0f / 60.0f, 1e-4f);
    Frames(1);
    EXPECT_FALSE(s.isPlaying()) << "0.5 s of frames have passed";
    // An ended clip reads as time 0, the same as one never started, not as its full length.
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_EQ(AudioSystem::backend().voiceCount(), 0u) << "the ended voice is gone";
}

TEST_F(AudioSourceTest, ClockIgnoresTimeScale) {
    AudioSource& s = Source("Half");
    // With a scale of 0 scaled time stands still, so a source using it would still be playing
    // after the 30 frames below.
    Time::timeScale = 0;
    s.Play();
    Frames(29);
    EXPECT_TRUE(s.isPlaying());
    Frames(1);
    EXPECT_FALSE(s.isPlaying()) << "sound runs on unscaled time: a paused game still hears its clip end";
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWrapsTime) {
    AudioSource& s = Source("Half");
    s.loop = true;
    s.Play();
    Frames(40);
    EXPECT_TRUE(s.isPlaying());
    // 40 frames are 0.667 s, so the second pass is 0.167 s in.
    EXPECT_NEAR(s.time(), 40.0f / 60.0f - 0.5f, 1e-4f) << "time wraps to the start of the clip";
    Frames(600);
    EXPECT_TRUE(s.isPlaying()) << "still looping after 10 s";
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
    AudioSource& s = Source("Half");
    s.Play();
    Frames(20);
    // 20 frames in, the first play has only 10 left. Still playing 29 frames after this call
    // therefore proves a new start and not a continued one.
    s.Play();
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_EQ(AudioSystem::backend().voiceCount(), 1u) << "the old voice stopped";
    Frames(29);
    EXPECT_TRUE(s.isPlaying()) << "the restart plays a whole clip again";
    Frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, StopEndsAtOnce) {
    AudioSource& s = Source("Long");
    s.Play();
    Frames(5);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    Frames(10);
    EXPECT_FALSE(s.isPlaying());
    s.Stop();  // stopping a stopped source is nothing
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(AudioSourceTest, PauseHoldsTheClipUntilUnPause) {
    AudioSource& s = Source("Half");
    s.Play();
    Frames(10);
    // A pause on the source makes isPlaying() false but keeps the voice and its position. That
    // differs from AudioListener::pause, under which the source still counts as playing.
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    // 60 frames are twice the clip's length, so a clock that ran on during the pause would have
    // ended it.
    Frames(60);
    EXPECT_NEAR(s.time(), 10.0f / 60.0f, 1e-4f) << "time stands still while paused";
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    Frames(19);
    EXPECT_TRUE(s.isPlaying());
    Frames(1);
    EXPECT_FALSE(s.isPlaying()) << "10 + 20 frames of play";
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnEachEnable) {
    // A pointer, because the source is made inside the build scope and checked after it closes.
    AudioSource* s = nullptr;
    {
        // As a scene load builds it: fields are set before the source wakes.
        Runtime::BuildScope scope(*rt);
        s = &Make("Speaker").AddComponent<AudioSource>();
        s->clip = SoundRef{"Half"};
        // Inside the scope the source has not woken yet, so even with a clip and playOnAwake on it
        // is silent. Waking happens when the scope closes.
        EXPECT_FALSE(s->isPlaying());
    }
    EXPECT_TRUE(s->isPlaying()) << "playOnAwake plays when the source wakes";
    Frames(30);
    EXPECT_FALSE(s->isPlaying());

    s->SetEnabled(false);
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying()) << "and again when re-enabled";
    // Lets the second play run out, so that the play seen after re-activating must be a new one.
    Frames(30);
    s->gameObject().SetActive(false);
    s->gameObject().SetActive(true);
    EXPECT_TRUE(s->isPlaying()) << "and again when its object is re-activated";

    AudioSource& quiet = Source("Half", "Quiet");
    quiet.SetEnabled(false);
    quiet.SetEnabled(true);
    EXPECT_FALSE(quiet.isPlaying()) << "playOnAwake off";

    // Made outside a build scope with playOnAwake still on, so it wakes with no clip set.
    AudioSource& empty = Make("Empty").AddComponent<AudioSource>();
    EXPECT_FALSE(empty.isPlaying()) << "no clip, nothing to play";
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "a source without a clip is normal (one-shots)";
}

TEST_F(AudioSourceTest, DisabledOrInactiveSourceStops) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*turnOff)(AudioSource&, GameObject& parent);
    };
    const Case cases[] = {
        {"disabling the source", [](AudioSource& s, GameObject&) { s.SetEnabled(false); }},
        {"deactivating its object", [](AudioSource& s, GameObject&) { s.gameObject().SetActive(false); }},
        {"deactivating a parent", [](AudioSource&, GameObject& p) { p.SetActive(false); }},
    };
    for (const Case& c : cases) {
        GameObject& parent = Make("Parent");
        AudioSource& s = Source("Long", "Speaker", &parent.transform());
        // The loop cannot end by itself and Tick lasts 6 frames, so after the 2 frames below both
        // voices are still running. A count of zero can then only come from turning the source
        // off.
        s.loop = true;
        s.Play();
        s.PlayOneShot(Clip("Tick"));
        Frames(2);
        c.turnOff(s, parent);
        EXPECT_FALSE(s.isPlaying()) << c.what;
        EXPECT_EQ(AudioSystem::backend().voiceCount(), 0u) << c.what << ": its voices must stop";
        // All three switches are turned on whatever the case turned off, so one sequence serves
        // every row.
        parent.SetActive(true);
        s.gameObject().SetActive(true);
        s.SetEnabled(true);
        EXPECT_FALSE(s.isPlaying()) << c.what << ", then back on: playOnAwake is off, so it stays quiet";
        // Destroying the parent takes its child source along, and the frame lets that take effect
        // before the next case counts voices.
        Destroy(parent);
        Frames(1);
    }
}

TEST_F(AudioSourceTest, PlayOnADisabledSourceIsRefused) {
    AudioSource& s = Source("Half");
    s.SetEnabled(false);
    s.Play();
    s.PlayOneShot(Clip("Tick"));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(AudioSystem::backend().voiceCount(), 0u);
    // The warning carries the name of the object, so the refused source can be found in the log.
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Speaker")) << "the refusal is logged";
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsVoices) {
    AudioSource& s = Source("Long");
    s.loop = true;
    s.Play();
    s.PlayOneShot(Clip("Half"));
    // The looping clip and the one-shot are separate voices. Half lasts 30 frames, so one frame
    // after the destruction neither could have ended on its own.
    ASSERT_EQ(AudioSystem::backend().voiceCount(), 2u);
    Destroy(s.gameObject());
    Frames(1);
    EXPECT_EQ(AudioSystem::backend().voiceCount(), 0u) << "a destroyed source must not leave voices playing";
}

TEST_F(AudioSourceTest, UnknownClipIsLoggedAndSilent) {
    AudioSource& s = Source("Meow");
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "\"Meow\"")) << "the error names the sound";
    EXPECT_EQ(s.clipAsset(), nullptr);
    s.clip = SoundRef{"Tick"};
    EXPECT_EQ(s.clipAsset(), &Clip("Tick"));
}

TEST_F(AudioSourceTest, PlayOneShotCountsAsPlayingForItsOwnLength) {
    AudioSource& s = Source("");
    s.PlayOneShot(Clip("Tick"), 0.5f);
    EXPECT_TRUE(s.isPlaying()) << "a one-shot makes the source play";
    EXPECT_EQ(s.time(), 0.0f) << "time is the clip's, not the one-shot's";
    // Tick is 0.1 s, which is 6 frames: 5 here and the last one below.
    Frames(5);
    EXPECT_TRUE(s.isPlaying());
    Frames(1);
    EXPECT_FALSE(s.isPlaying()) << "the 0.1 s tick has ended";

    // One-shots overlap the clip and each other; Play leaves them, Stop ends them all.
    s.clip = SoundRef{"Long"};
    s.Play();
    s.PlayOneShot(Clip("Half"));
    s.PlayOneShot(Clip("Half"));
    EXPECT_EQ(AudioSystem::backend().voiceCount(), 3u);
    // Play replaces only the clip's own voice: one ends, one starts, and the two one-shots stay,
    // so the count is 3 again. Leaving the old voice would give 4, and ending the one-shots would
    // give 1.
    s.Play();
    EXPECT_EQ(AudioSystem::backend().voiceCount(), 3u);
    s.Stop();
    EXPECT_EQ(AudioSystem::backend().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, VolumeCombinesSourceAndListener) {
    struct Case {
        float volume, listener;
        bool ignoreListener, mute;
        float expected;
    };
    // The source volume is held to 0..1 before it is multiplied: 2.0 with a listener at 0.5 gives
    // 1 * 0.5 = 0.5, where clamping only the product would give 1. A listener at 3 counts as 1
    // here. Mute wins over everything, including ignoreListenerVolume.
    const Case cases[] = {
        {0.5f, 0.8f, false, false, 0.4f},  {0.5f, 0.8f, true, false, 0.5f},   {1.0f, 0.0f, false, false, 0.0f},
        {1.0f, 0.0f, true, false, 1.0f},   {0.5f, 1.0f, false, true, 0.0f},   {0.5f, 1.0f, true, true, 0.0f},
        {2.0f, 0.5f, false, false, 0.5f},  {-1.0f, 1.0f, false, false, 0.0f}, {1.0f, 3.0f, false, false, 1.0f},
    };
    for (const Case& c : cases) {
        AudioListener::volume = c.listener;
        AudioSource& s = Source("Long");
        s.volume = c.volume;
        s.ignoreListenerVolume = c.ignoreListener;
        s.mute = c.mute;
        s.loop = true;
        s.Play();
        // A one-shot has its own scale of 0.5, which must not leak into the volume of the clip's
        // voice checked below.
        s.PlayOneShot(Clip("Long"), 0.5f);
        Frames(1);
        std::string what = "volume " + std::to_string(c.volume) + ", listener " + std::to_string(c.listener) +
                           (c.ignoreListener ? ", ignoring the listener" : "") + (c.mute ? ", muted" : "");
        EXPECT_NEAR(s.effectiveVolume(), c.expected, 1e-5f) << what;
        // effectiveVolume() is what the source works out and Volume() is what the backend holds
        // for the voice; checking both shows that the value is passed on.
        EXPECT_NEAR(AudioSystem::backend().Volume(s.voice()), c.expected, 1e-5f) << what << ": what the voice plays at";
        EXPECT_TRUE(s.isPlaying()) << what << ": silent still plays";
        // The voices loop and would not end by themselves, so each case removes its source before
        // the next sets other volumes.
        Destroy(s.gameObject());
        Frames(1);
    }
}

TEST_F(AudioSourceTest, ListenerVolumeChangeReachesPlayingVoices) {
    AudioSource& music = Source("Long", "Music");
    AudioSource& ui = Source("Long", "UI");
    ui.ignoreListenerVolume = true;
    music.Play();
    ui.Play();
    music.PlayOneShot(Clip("Long"), 0.5f);
    Frames(1);
    AudioListener::volume = 0.25f;
    // Volumes are carried to playing voices as frames run, so each change is followed by a frame
    // before the backend is asked.
    Frames(1);
    EXPECT_NEAR(AudioSystem::backend().Volume(music.voice()), 0.25f, 1e-5f) << "music follows the listener";
    EXPECT_NEAR(AudioSystem::backend().Volume(ui.voice()), 1.0f, 1e-5f) << "ui ignores it";
    music.volume = 0.5f;
    // Source and listener multiply: 0.5 * 0.25 = 0.125.
    Frames(1);
    EXPECT_NEAR(AudioSystem::backend().Volume(music.voice()), 0.125f, 1e-5f) << "a source volume change too";
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEveryVoice) {
    AudioSource& s = Source("Half");
    s.Play();
    Frames(10);
    AudioListener::pause = true;
    // Twice the clip's length passes while held. Of its 30 frames 10 were used before the pause,
    // so 20 remain after it.
    Frames(60);
    EXPECT_TRUE(s.isPlaying()) << "held by the listener, not stopped";
    EXPECT_NEAR(s.time(), 10.0f / 60.0f, 1e-4f);
    AudioListener::pause = false;
    Frames(19);
    EXPECT_TRUE(s.isPlaying());
    Frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ListenerStaticsResetWithRunState) {
    AudioListener::volume = 0.3f;
    AudioListener::pause = true;
    ResetRunState();
    EXPECT_EQ(AudioListener::volume, 1.0f);
    EXPECT_FALSE(AudioListener::pause);
    // The same static is reachable by name as text, and Set parses the string and writes to the
    // variable itself.
    const StaticField* v = FindStatic("AudioListener.volume");
    ASSERT_NE(v, nullptr) << "scripts can set the listener's volume";
    EXPECT_TRUE(v->Set("0.5"));
    EXPECT_EQ(AudioListener::volume, 0.5f);
}

TEST_F(AudioSourceTest, CopyStartsSilentWithTheSameFields) {
    AudioSource& s = Source("Long");
    s.volume = 0.3f;
    s.loop = true;
    s.Play();
    // The copy is taken while the original is playing, so a voice handle copied along with the
    // fields would show up here.
    GameObject& copy = Instantiate(s.gameObject());
    Ref<AudioSource> c = copy.GetComponent<AudioSource>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->clip.name, "Long");
    EXPECT_EQ(c->volume, 0.3f);
    EXPECT_TRUE(c->loop);
    EXPECT_FALSE(c->isPlaying()) << "playOnAwake is off: the copy must not share the original's voice";
    // With a shared handle, the copy's Stop below would silence the original.
    EXPECT_NE(c->voice(), s.voice());
    c->Stop();
    EXPECT_TRUE(s.isPlaying()) << "stopping the copy leaves the original";
}

TEST_F(AudioSourceTest, SetClipPlaysAClipOutsideTheBank) {
    // Only the length matters, so the samples are all zero: 4410 at 44100 a second is 0.1 s, or 6
    // frames. The bank has no Beep, so this clip can only be played through SetClip.
    auto made = AudioClip::Create("Beep", std::vector<float>(4410, 0.0f));
    AudioSource& s = Source("");
    s.SetClip(*made);
    // SetClip also writes the clip's name into the field. A later change of that name is what
    // makes the source drop the given clip and ask the bank.
    EXPECT_EQ(s.clip.name, "Beep");
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    Frames(6);
    EXPECT_FALSE(s.isPlaying()) << "0.1 s clip";
    s.clip = SoundRef{"Half"};
    EXPECT_EQ(s.clipAsset(), &Clip("Half")) << "naming another clip goes back to the bank";
}

TEST_F(AudioSourceTest, SwitchingBackendEndsVoices) {
    AudioSource& s = Source("Long");
    s.Play();
    // Even when the null backend is already in use, this starts a new one without voices. The
    // source still holds its old handle, which must not pass for a playing voice.
    ASSERT_TRUE(AudioSystem::UseNull());
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    EXPECT_TRUE(s.isPlaying()) << "and the new backend plays";
}

TEST_F(AudioSourceTest, FieldsAreNamedForSceneFiles) {
    const TypeInfo& t = AudioSource::StaticType();
    struct Case {
        const char* name;
        FieldKind kind;
    };
    // These names are what scene files use, so renaming a field in the class breaks the scenes
    // that set it, and changing its kind changes how the value is read.
    const Case cases[] = {{"clip", FieldKind::Sound},           {"volume", FieldKind::Float},
                          {"loop", FieldKind::Bool},            {"playOnAwake", FieldKind::Bool},
                          {"ignoreListenerVolume", FieldKind::Bool}, {"mute", FieldKind::Bool}};
    for (const Case& c : cases) {
        const FieldInfo* f = t.FindField(c.name);
        // Stops the test here, because the next line reads through the pointer.
        ASSERT_NE(f, nullptr) << "no field \"" << c.name << "\"";
        EXPECT_EQ(f->type->kind, c.kind) << c.name;
    }
    EXPECT_NE(TypeInfo::Find("AudioListener"), nullptr);
}

}  // namespace
