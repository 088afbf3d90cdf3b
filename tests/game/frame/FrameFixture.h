#pragma once
// The small test level of tests/game/frame/data/SettingsLevel.json, opened
// through a build table so that it can stand for any scene index (8 a plain
// level, 4 the drive), with the real settings and exit prefabs, a synthesised
// sound bank of two clips, and a script runner for the child's taps.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Script.h"
#include "engine/app/ScriptRunner.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Runtime.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprites.h"
#include "game/frame/AudioManager.h"
#include "tests/support/EngineFixture.h"

namespace frametest {

class FrameHost : public engine::ScriptHost {
public:
    explicit FrameHost(engine::Runtime& rt) : rt_(rt) {}
    void Frame() override { rt_.Frame(engine::Runtime::kHeadlessFrame); }
    bool Screenshot(const std::string&, std::string&) override { return true; }
    void Open(int index) override { rt_.LoadNow(index); }

private:
    engine::Runtime& rt_;
};

// Plays script lines on rt; fails the test with the runner's message.
inline void PlayScript(engine::Runtime& rt, const std::string& text) {
    engine::Script script;
    std::string err;
    ASSERT_TRUE(engine::Script::Parse("test.txt", text, script, err)) << err;
    FrameHost host(rt);
    engine::ScriptRunner runner(script, host);
    ASSERT_EQ(runner.Run(), engine::ScriptRunner::Result::Done) << runner.error();
}

class FrameLevelTest : public enginetest::EngineTest {
protected:
    static constexpr int kLevel = 8;
    static constexpr int kDrive = 4;
    static constexpr int kLoading = 1;

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine::AudioSystem::UseNull());
        std::string err;
        // "Loop" outlasts every test; "Blip" is over in a few frames.
        ASSERT_TRUE(engine::SoundBank::Main().LoadText(R"({
            "Loop": {"freq": 330, "dur": 30},
            "Blip": {"wave": "square", "freq": 1500, "dur": 0.05}
        })", "frame test sounds", err)) << err;
        engine::Sprites::SetContentRoot(TINYVET_SOURCE_CONTENT);
        engine::SortingLayers::Load(std::string(TINYVET_SOURCE_CONTENT) + "/config.json");
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        Open(kLevel);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::SoundBank::Main().Clear();
    }

    // Opens the test level as build index `index`; the loading scene opens empty.
    void Open(int index) {
        rt->SetBuildTable({{kLoading, "Loading"}, {kDrive, "Drive"}, {kLevel, "Level"}});
        rt->sceneBuilder = [this](int i) {
            opened.push_back(i);
            if (i == kLoading) return true;
            engine::ContentRoot content(TINYVET_SOURCE_CONTENT);
            content.soundExists = [](const std::string& n) { return engine::SoundBank::Main().Has(n); };
            engine::SceneLoader loader(content);
            bool ok = loader.Load(*rt, kLevelFile);
            EXPECT_TRUE(ok) << loader.error();
            return ok;
        };
        rt->LoadNow(index);
        opened.clear();
    }

    // A fresh run (statics back to their start) with the level open again.
    void Restart(int index = kLevel) {
        TearDown();
        SetUp();
        if (index != kLevel) {
            rt->LoadNow(index);
            opened.clear();
        }
    }

    void Play(const std::string& text) { PlayScript(*rt, text); }

    game::AudioManager& bank() { return *game::AudioManager::instance; }
    engine::AudioSource& at(int position) { return *bank().SourceAt(position); }
    bool shown(const char* target) {
        auto f = engine::ScriptTargets::Resolve(target);
        EXPECT_NE(f.object, nullptr) << target << ": " << f.why;
        return f.object && engine::ScriptTargets::Shown(*f.object);
    }

    // Relative to the content root, which the level's prefabs and art come from.
    static inline const std::string kLevelFile = "../tests/game/frame/data/SettingsLevel.json";
    std::vector<int> opened;  // build indices opened since the level was
};

}  // namespace frametest
