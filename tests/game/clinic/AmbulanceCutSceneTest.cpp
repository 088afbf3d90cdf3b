// The ambulance cut-scene on its real scene file, and the three-lane slider
// steering of AmbulanceManager.
#include <string>

#include "engine/ui/Slider.h"
#include "game/clinic/AmbulanceCutScene.h"
#include "game/clinic/AmbulanceManager.h"
#include "game/frame/AudioManager.h"
#include "game/frame/LoadingScene.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using game::AmbulanceCutScene;
using game::AmbulanceManager;

// Checks where things stand after set stretches of simulated time. The first fixture maps a scene
// index to its file, opens it and lets the scene run untouched until it hands over to the next
// one. The second opens no scene: it builds a car, a slider and a manager by hand, steers only
// through the slider's value and reads the result from the car's position.
constexpr int kCutScene = 5;

class AmbulanceCutSceneTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        files[kCutScene] = "scenes/AmbulanceCutScene.json";
    }
};

TEST_F(AmbulanceCutSceneTest, TheVehiclesArriveAndTheDriveFollowsWhenTheLastCarDoesAtEightSeconds) {
    Open(kCutScene);
    Frames(1);
    EXPECT_TRUE(playing("Main Menu Light Traffic"));
    EXPECT_TRUE(playing("Siren"));
    auto* scene = engine::FindObjectOfType<AmbulanceCutScene>();
    ASSERT_NE(scene, nullptr);
    // This stays just short of the eight-second mark, so both vehicles must already stand at their
    // ends while the cut-scene is still active. The 0.2 s further down crosses the mark.
    Seconds(7.9f);
    EXPECT_EQ(rt->activeSceneIndex(), kCutScene);
    for (auto [who, end] : {std::pair{scene->car1, AmbulanceCutScene::kCar1End},
                            std::pair{scene->ambulance, AmbulanceCutScene::kAmbulanceEnd}}) {
        EXPECT_NEAR(who->transform().localPosition().x, end.x, 1e-4f) << who->name;
        EXPECT_NEAR(who->transform().localPosition().y, end.y, 1e-4f) << who->name;
    }
    Seconds(0.2f);
    // The drive is not opened directly: its index 4 is left in sceneInd while scene 1 becomes the
    // active one.
    EXPECT_EQ(game::LoadingScene::sceneInd, 4);
    EXPECT_EQ(rt->activeSceneIndex(), 1);
}

class AmbulanceManagerTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        auto& car = Make("Ambulance");
        car.transform().SetPosition({-3.91f, -3.01f, 0});
        slider = &Make("Slider").AddComponent<engine::Slider>();
        slider->minValue = -1;
        slider->maxValue = 1;
        slider->wholeNumbers = false;
        manager = &Make("Steering").AddComponent<AmbulanceManager>();
        manager->ambulance = &car;
        manager->slider = slider;
        ambulance = &car;
    }
    float height() const { return ambulance->transform().position().y; }
    engine::Slider* slider = nullptr;
    AmbulanceManager* manager = nullptr;
    engine::GameObject* ambulance = nullptr;
};

TEST_F(AmbulanceManagerTest, EachSliderPositionGlidesToItsLaneAndValuesBetweenLeaveTheGlideAlone) {
    struct Case {
        float value;
        float lane;
    };
    // Each case starts from the lane the one before it reached, so the step from 1 to -1 crosses
    // from the lower lane to the upper one.
    for (Case c : {Case{1, AmbulanceManager::kLowerLane}, Case{-1, AmbulanceManager::kUpperLane},
                   Case{0, AmbulanceManager::kMiddleLane}}) {
        SCOPED_TRACE(c.value);
        slider->SetValueWithoutNotify(c.value);
        Seconds(6);
        EXPECT_NEAR(height(), c.lane, 0.01f);
        EXPECT_NEAR(ambulance->transform().position().x, AmbulanceManager::kLaneX, 0.01f);
    }
    // Moving towards the upper lane, then the slider stops half way: the
    // running glide goes on but no new one starts.
    slider->SetValueWithoutNotify(-1);
    // One frame is enough for the manager to see -1 and start the glide. The 0.5 set next matches
    // none of the lane values 1, 0 and -1.
    Frames(1);
    slider->SetValueWithoutNotify(0.5f);
    float before = height();
    Seconds(2.1f);
    EXPECT_GT(height(), before);
    EXPECT_NEAR(height(), AmbulanceManager::kUpperLane, 0.01f);
    float settled = height();
    Seconds(1);
    EXPECT_FLOAT_EQ(height(), settled);
}

}  // namespace
