#pragma once
// What the farm tests share: the farm's own scene files under their build
// indices, and taps on world objects and on UI buttons.
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace farmtest {

constexpr int kMenu = 0, kChoice = 2, kFarmView = 3, kFactoryArrival = 5, kCowScene = 6;

class FarmTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        files.clear();
        files[kMenu] = "scenes/FarmMenu.json";
        files[kChoice] = "scenes/FarmSelection.json";
        files[kFarmView] = "scenes/FarmView.json";
        files[kCowScene] = "scenes/CowFeeding.json";
    }

    // Opens a scene and lets it start.
    void Show(int index) {
        Open(index);
        Frames(1);
    }
    static int scene() { return engine::SceneManager::activeSceneIndex(); }

    // A tap where the camera shows that world point.
    void TapWorld(engine::Vector3 world) {
        engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        Tap(engine::Vector2{s.x, s.y});
    }
    void TapWorld(const engine::GameObject& go) { TapWorld(go.transform().position()); }

    static void Press(const engine::Ref<engine::GameObject>& go) {
        ASSERT_TRUE(go);
        go->GetComponent<engine::Button>()->Click();
    }
    static bool shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
};

}  // namespace farmtest
