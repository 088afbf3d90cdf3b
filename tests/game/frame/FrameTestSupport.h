#pragma once
// What the frame's tests share: the real sound bank, sprites and sorting
// layers of the content folder, and a clinic build table whose scenes 0 and 1
// are built from their real files (the others open empty, so the bank and the
// ads facade can be followed across loads without the rest of the game).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/audio/SoundBank.h"
#include "engine/core/Runtime.h"
#include "engine/data/ContentRoot.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprites.h"
#include "engine/services/AdsSimulation.h"
#include "engine/services/OfflineAnalytics.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AudioManager.h"
#include "tests/support/EngineFixture.h"

namespace frametest {

inline const std::string kContent = TINYVET_SOURCE_CONTENT;

inline engine::ContentRoot Content() {
    engine::ContentRoot content(kContent);
    content.soundExists = [](const std::string& n) { return engine::SoundBank::Main().Has(n); };
    return content;
}

class FrameTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Synthesising the whole bank takes a while: kept while no other
        // suite has put a bank of its own in its place.
        static engine::SoundBank content = [] {
            engine::SoundBank b;
            std::string err;
            EXPECT_TRUE(b.Load(kContent + "/sounds.json", err)) << err;
            return b;
        }();
        ASSERT_FALSE(content.empty());
        engine::SoundBank& bank = engine::SoundBank::Main();
        if (bank.Names() != content.Names()) bank = content;
        engine::Sprites::SetContentRoot(kContent);
        engine::SortingLayers::Load(kContent + "/config.json");
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        std::vector<engine::SceneEntry> table;
        const char* names[] = {"MainMenu", "Loading", "SelectionScene", "BagPack", "Drive", "AmbulanceCutScene",
                               "ReportCheck", "ClinicDecoration", "LionTreatment", "LensSelection"};
        for (int i = 0; i < 10; ++i) table.push_back({i, names[i]});
        rt->SetBuildTable(table);
        rt->sceneBuilder = [this](int index) {
            auto it = files.find(index);
            if (it == files.end()) return true;
            engine::SceneLoader loader(Content());
            bool ok = loader.Load(*rt, it->second);
            EXPECT_TRUE(ok) << loader.error();
            return ok;
        };
    }

    engine::AdsSimulation& ads() { return *engine::Services::adsSimulation(); }
    engine::OfflineAnalytics& analytics() { return *engine::Services::offlineAnalytics(); }

    // An analytics event of that name carried {event: value}.
    bool reported(const std::string& event, const std::string& value, const std::string& name = "GamePlay") {
        for (auto& e : analytics().events())
            if (e.name == name && e.params.count(event) && e.params.at(event) == value) return true;
        return false;
    }
    // Whether the bank's first entry of that name is playing; a name the bank lacks fails the test.
    static bool playing(const std::string& sound) {
        auto& bank = *game::AudioManager::instance;
        for (int i = 0; i < bank.sounds.Count(); ++i)
            if (bank.sounds[i].name == sound) return bank.IsPlayingAt(i);
        ADD_FAILURE() << "no sound " << sound;
        return false;
    }

    // A live copy of content/prefabs/<name>.json, awake.
    engine::GameObject& Spawn(const std::string& prefab) {
        engine::SceneLoader loader(Content());
        engine::Ref<engine::GameObject> t = loader.LoadTemplate(*rt, prefab);
        EXPECT_TRUE(t) << loader.error();
        return rt->Instantiate(*t);
    }

    void Open(int index) { rt->LoadNow(index); }

    void Tap(engine::Vector2 screen) {
        engine::Input::InjectPointerDown(screen);
        Frames(1);
        engine::Input::InjectPointerUp(screen);
        Frames(1);
    }
    void Tap(engine::GameObject& ui) { Tap(ui.GetComponent<engine::RectTransform>()->ScreenCenter()); }

    std::map<int, std::string> files{{0, "scenes/MainMenu.json"}, {1, "scenes/Loading.json"}};
};

}  // namespace frametest
