// The soak's detectors against tiny scenes with one planted fault each: a
// behaviour that throws, one that takes the input lock and never gives it
// back, one that spends the wallet below zero; and a quiet scene whose lock
// is held under a shown panel, which must not fail.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/Guard.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frame/SettingHandler.h"
#include "tests/soak/Soak.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;

namespace soaktest {

// Plants small faulty behaviours in throwaway scenes and checks that the soak reports each fault,
// and only those. The fixture writes a content folder with a build list and scene files that name
// the behaviours by type, runs the soak on it in this process and collects the printed lines for
// the tests to search. Tests that need other scenes overwrite the build list before they run. Two
// tests stand apart from the fixture: one starts the built soak binary through a shell and reads
// its output, the other feeds log lines straight to the exception matcher.
class SoakThrower : public engine::Behaviour {
    TV_CLASS(SoakThrower, engine::Behaviour)
    int frames = 0;
    void Update() override {
        if (++frames == 20) throw std::runtime_error("planted fault");
    }
    static void Reflect(engine::TypeBuilder<SoakThrower>&) {}
};
TV_REGISTER(SoakThrower)

class SoakLocker : public engine::Behaviour {
    TV_CLASS(SoakLocker, engine::Behaviour)
    engine::Ref<engine::GameObject> shade;  // a plain object, not a panel
    // The field's name contains "panel", which is what makes the object it refers to count as a
    // panel; the object itself is just called "Help" in the scenes. The name shade matches none of
    // the words looked for.
    engine::Ref<engine::GameObject> helpPanel;
    // Takes the lock once and has no code to release it, so it stays held for as long as nothing
    // else clears it.
    void Start() override { game::SettingHandler::isDrag = true; }
    static void Reflect(engine::TypeBuilder<SoakLocker>& t) {
        t.Field("shade", &SoakLocker::shade).Field("helpPanel", &SoakLocker::helpPanel);
    }
};
TV_REGISTER(SoakLocker)

class SoakCrasher : public engine::Behaviour {
    TV_CLASS(SoakCrasher, engine::Behaviour)
    int frames = 0;
    void Update() override {
        // Raises a real signal, which ends the whole process, so this behaviour is only used
        // inside a death test.
        if (++frames == 30) std::raise(SIGSEGV);
    }
    static void Reflect(engine::TypeBuilder<SoakCrasher>&) {}
};
TV_REGISTER(SoakCrasher)

class SoakDebtor : public engine::Behaviour {
    TV_CLASS(SoakDebtor, engine::Behaviour)
    int frames = 0;
    void Update() override {
        // Writes the balance straight to the preference store, where the soak looks for it. Frame
        // 90 is 1.5 s into the scene at 60 frames a second.
        if (++frames == 90) engine::PlayerPrefs::SetInt("CurrentCoinAmount", -5);
    }
    static void Reflect(engine::TypeBuilder<SoakDebtor>&) {}
};
TV_REGISTER(SoakDebtor)

// Tapped, it opens build index 0.
class SoakDoor : public engine::Behaviour {
    TV_CLASS(SoakDoor, engine::Behaviour)
    void OnMouseDown() override { engine::SceneManager::LoadScene(0); }
    static void Reflect(engine::TypeBuilder<SoakDoor>&) {}
};
TV_REGISTER(SoakDoor)

}  // namespace soaktest

namespace {

class SoakTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The folder carries the test's name, so different tests do not share one. Anything left
        // there by an earlier run is removed first.
        dir = fs::temp_directory_path() / ("tinyvet-soak-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        const fs::path real(TINYVET_SOURCE_CONTENT);
        // The general settings are the real ones; only the build list and the scenes are planted.
        fs::copy_file(real / "config.json", dir / "config.json");
        fs::copy_file(real / "sounds.json", dir / "sounds.json");
        // The order matters: blocks go round robin over this list, so block 0 opens Throws, block
        // 1 Locks, block 2 Debt and block 3 Calm.
        write("build.json",
              R"({"clinic": [{"index": 0, "name": "Throws"}, {"index": 1, "name": "Locks"},
                             {"index": 2, "name": "Debt"}, {"index": 3, "name": "Calm"}]})");
        const char* camera = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                                 "components": [{"type": "Camera", "orthographicSize": 5}]})";
        scene("Throws", camera, R"({"name": "Faulty", "components": [{"type": "SoakThrower"}]})");
        // Shade is shown but is no panel, and Help is a panel but inactive, so nothing excuses the
        // held lock.
        scene("Locks", camera,
              R"({"name": "Locker", "components": [{"type": "SoakLocker", "shade": "Shade", "helpPanel": "Help"}]},
                 {"name": "Shade"}, {"name": "Help", "active": false})");
        scene("Debt", camera, R"({"name": "Wallet", "components": [{"type": "SoakDebtor"}]})");
        // Differs from Locks only in that Help is not inactive, so any difference in the result
        // comes from the shown panel.
        scene("Calm", camera,
              R"({"name": "Locker", "components": [{"type": "SoakLocker", "shade": "Shade", "helpPanel": "Help"}]},
                 {"name": "Shade"}, {"name": "Help"})");
    }
    void TearDown() override {
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // An existing file is replaced, which lets a test swap the build list.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // Here objects is the inside of a JSON array: one object, or several separated by commas. The
    // camera is put in front of them.
    void scene(const std::string& name, const char* camera, const std::string& objects) {
        write("scenes/" + name + ".json",
              "{\"name\": \"" + name + "\", \"objects\": [" + camera + ", " + objects + "]}");
    }
    // The planted scenes have nothing to tap and no way out: the detectors of
    // those are tried by tests of their own (runWhole).
    soak::Summary run(soak::Options o) {
        o.checkTappable = false;
        o.checkWayOut = false;
        return runWhole(o);
    }
    // Leaves the checks as the caller set them. The printed lines pile up in said over all runs of
    // one test.
    soak::Summary runWhole(soak::Options o) {
        o.contentDir = dir.string();
        return soak::Run(o, [this](const std::string& l) { said.push_back(l); });
    }
    // Finds the first failure by the scene its block opened, not by the scene active when it
    // failed. The pointer refers into s, so s must outlive it; null means that scene did not fail.
    const soak::Failure* failureIn(const soak::Summary& s, const std::string& scene) {
        for (auto& f : s.failures)
            if (f.scene.name == scene) return &f;
        return nullptr;
    }

    fs::path dir;
    std::vector<std::string> said;
};

TEST_F(SoakTest, EachPlantedFaultFailsItsSceneAndNamesTheReplay) {
    soak::Options o;
    o.seed = 7;
    // A held lock is reported only after more than 30 s, or 1800 frames, so a block needs enough
    // events to get that far.
    o.blockEvents = 150;
    // 600 events in blocks of 150 make four blocks, one for each scene.
    o.events = 4 * 150;
    soak::Summary s = run(o);

    struct Case {
        const char* scene;
        const char* what;
    } cases[] = {
        {"Throws", "SoakThrower.Update on \"Faulty\": planted fault"},
        {"Locks", "input lock SettingHandler::isDrag held for more than 30 s"},
        {"Debt", "negative coin balance: CurrentCoinAmount = -5"},
    };
    for (auto& c : cases) {
        const soak::Failure* f = failureIn(s, c.scene);
        // An ASSERT, because the next line reads through the pointer.
        ASSERT_NE(f, nullptr) << c.scene;
        EXPECT_NE(f->what.find(c.what), std::string::npos) << c.scene << ": " << f->what;
    }
    EXPECT_EQ(failureIn(s, "Calm"), nullptr) << "the lock under a shown panel is no fault";
    // Exactly three also means that no block reported its fault twice.
    EXPECT_EQ(s.failures.size(), 3u);

    bool replay = false;
    // Block 1 is the one that opens Locks. The printed command has to repeat the seed and the
    // block length too, since both shape the block.
    for (auto& l : said) replay |= l.find("replay: tinyvet_soak --seed 7 --block 1 --block-events 150") != std::string::npos;
    EXPECT_TRUE(replay);
}

TEST_F(SoakTest, ABlockReplaysAloneToTheSameEvent) {
    soak::Options o;
    o.seed = 11;
    o.blockEvents = 150;
    o.events = 4 * 150;
    soak::Summary all = run(o);
    // The lock fault is a strict probe: the event at which 30 s have passed depends on how long
    // all the earlier random events took.
    const soak::Failure* lock = failureIn(all, "Locks");
    ASSERT_NE(lock, nullptr);

    // The other options stay the same, so the only change is that the blocks before this one are
    // not played. Equal events then show that a block does not depend on its predecessors.
    o.onlyBlock = lock->block;
    soak::Summary one = run(o);
    ASSERT_EQ(one.failures.size(), 1u);
    EXPECT_EQ(one.failures[0].event, lock->event);
    EXPECT_EQ(one.failures[0].eventText, lock->eventText);
}

TEST_F(SoakTest, ACrashSaysWhereTheSoakWasBeforeTheProcessDies) {
    write("build.json", R"({"clinic": [{"index": 0, "name": "Crash"}]})");
    scene("Crash", R"({"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]})",
          R"({"name": "Faulty", "components": [{"type": "SoakCrasher"}]})");
    soak::Options o;
    o.seed = 3;
    o.events = 100;
    // In this style the child runs the test binary again from the start of this test, so SetUp and
    // the writes above are repeated there. They must therefore come before the EXPECT_DEATH.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against the child's standard error. The event number is left open
    // because frame 30 may fall in any early event.
    EXPECT_DEATH(run(o), "soak: CRASH seed 3 block 0 scene clinic/Crash \\(build index 0\\) event [0-9]+ .*\n"
                         "soak:   replay: tinyvet_soak --seed 3 --block 0");
}

// A scene with nothing to tap, one whose only thing to tap leads nowhere,
// and one with a door out: the first two are soft-locks.
TEST_F(SoakTest, NothingToTapAndNoWayOutAreFaultsButADoorIsNot) {
    write("build.json", R"({"clinic": [{"index": 0, "name": "Door"}, {"index": 1, "name": "Stuck"},
                                       {"index": 2, "name": "DeadEnd"}]})");
    const char* camera = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                             "components": [{"type": "Camera", "orthographicSize": 5}]})";
    // The door loads index 0, which is this same scene, so the test counts on a fresh load of it
    // as a way out.
    scene("Door", camera, R"({"name": "Exit", "components": [{"type": "BoxCollider2D", "size": [2, 2]}, {"type": "SoakDoor"}]})");
    // No collider and no button: this one should fail during play, once 60 s have gone by.
    scene("Stuck", camera, R"({"name": "Picture"})");
    // The collider can be tapped, so the scene passes the tappable check, but no behaviour answers
    // and the search for a way out fails.
    scene("DeadEnd", camera, R"({"name": "Stone", "components": [{"type": "BoxCollider2D", "size": [2, 2]}]})");
    soak::Options o;
    o.seed = 5;
    o.blockEvents = 400;
    o.events = 3 * 400;
    // Unlike run, this keeps both checks switched on.
    soak::Summary s = runWhole(o);

    const soak::Failure* stuck = failureIn(s, "Stuck");
    ASSERT_NE(stuck, nullptr);
    EXPECT_NE(stuck->what.find("nothing to tap for more than 60 s"), std::string::npos) << stuck->what;
    const soak::Failure* deadEnd = failureIn(s, "DeadEnd");
    ASSERT_NE(deadEnd, nullptr);
    EXPECT_NE(deadEnd->what.find("no way on or home from DeadEnd"), std::string::npos) << deadEnd->what;
    EXPECT_EQ(failureIn(s, "Door"), nullptr) << "a door out is a way on";
    // Door and DeadEnd get as far as the search; Stuck fails before it, so two is the least to
    // expect.
    EXPECT_GE(s.explored, 2) << "each scene that played its block through was looked at";
}

// The soak binary itself: some blocks play in processes of their own on one
// store file, each killed at a random event; the next one finds the store
// as the killed game left it.
TEST(SoakFileStore, BlocksOnTheStoreFileAreKilledAndTheStoreHoldsWhatWasStored) {
    // 900 events in blocks of 150 make six blocks, and a file-store interval of 1 puts all of them
    // on the file, hence the six and six expected below. Standard error is merged in, so crash
    // reports are captured as well.
    const std::string cmd = std::string(TINYVET_SOAK_BINARY) +
                            " --seed 4 --scene UnlockScreen --events 900 --block-events 150 --file-store-every 1 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string said;
    char buf[4096];
    // Reads to end of file before pclose, so that the binary can't stall or be cut off on a full
    // pipe.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) said.append(buf, n);
    const int status = ::pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_NE(said.find("6 blocks on the store file, 6 of them killed"), std::string::npos) << said;
    EXPECT_EQ(said.find("FAIL"), std::string::npos) << said;
}

TEST(SoakLines, OnlyTheGuardsLinesAreEscapedExceptions) {
    using engine::LogLevel;
    // The accepted lines cover both shapes, with an object and without. The rejected ones look
    // much alike: the right shape at Info level, a quoted name with a colon, and "PlayerPrefs:
    // ...", which reads like `call: what`. Shape alone is therefore not enough to decide.
    struct Case {
        LogLevel level;
        const char* text;
        bool escaped;
    } cases[] = {
        {LogLevel::Error, "LionManager.Update on \"Lion\": List trayColl: index 4 outside 0..3", true},
        {LogLevel::Error, "MyButton.OnMouseUp on \"Play Button\": Ref is none", true},
        {LogLevel::Error, "scene load: bad scene", true},
        {LogLevel::Error, "interstitial closed: what", true},
        {LogLevel::Error, "rate pop-up onLater: unknown exception", true},
        {LogLevel::Info, "LionManager.Update on \"Lion\": quoted but only info", false},
        {LogLevel::Error, "Can't find the scene \"Drive\": not in the build", false},
        {LogLevel::Error, "PlayerPrefs: the store is damaged", false},
    };
    for (auto& c : cases) EXPECT_EQ(soak::IsEscapedExceptionLine({c.level, c.text}), c.escaped) << c.text;
}

}  // namespace
