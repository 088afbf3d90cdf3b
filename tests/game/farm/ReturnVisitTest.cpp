// Coming back after Home: the cow scene left at some point of its steps,
// then opened again in the same run, wants all four foods and all three
// cans again; and the factory, reached from the choice after a truck left
// half loaded, takes its own three cans before it hands over to the burner.
#include <string>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "game/clinic/Drag.h"
#include "game/farm/CustumSpriteAnimation.h"
#include "game/farm/Feeding.h"
#include "game/farm/MainMenu.h"
#include "game/farm/MainSceneCowFeeding.h"
#include "game/farm/MilkinBottle.h"
#include "tests/game/farm/FarmScenes.h"

namespace {

using engine::GameObject;
using game::Feeding;
using game::MainSceneCowFeeding;

constexpr int kFactoryFloor = 4, kBottling = 7;
const char* const kFoods[] = {"corn", "leave", "wheat", "carrot"};

// Where the first visit was left: during the walk-in (foods < 0), after that
// many foods, or at the truck with that many cans on it.
struct Leave {
    const char* name;
    int foods;
    int cans;
};

class ReturnVisit : public farmtest::FarmTest {
protected:
    static constexpr int kWalkFrames = static_cast<int>(MainSceneCowFeeding::kWalkSeconds * 60) + 2;
    static constexpr int kSettleFrames = static_cast<int>(game::CustumSpriteAnimation::kSettleSeconds * 60) + 2;
    static constexpr int kEatFrames = static_cast<int>((Feeding::kFlySeconds + Feeding::kEatSeconds) * 60) + 2;
    static constexpr int kNextFrames = static_cast<int>(MainSceneCowFeeding::kNextDelay * 60) + 2;

    void SetUp() override {
        FarmTest::SetUp();
        files[kFactoryFloor] = "scenes/MilkFactory.json";
        files[kBottling] = "scenes/Bottling.json";
    }

    MainSceneCowFeeding& Cow() {
        Show(farmtest::kCowScene);
        auto* s = engine::FindObjectOfType<MainSceneCowFeeding>();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // The bubble asks for food i and the child gives it.
    void Feed(MainSceneCowFeeding& s, int i) {
        for (int k = 0; k < 4; ++k) s.items[k]->SetEnabled(false);
        s.ItemsBoxColliders(kFoods[i]);
        TapWorld(s.items[i]->gameObject());
        Frames(kEatFrames);
    }
    // From a fed cow through milking and the pop-up to the truck.
    void ToTheTruck(MainSceneCowFeeding& s) {
        for (int stage = 0; stage < 3; ++stage) {
            ASSERT_TRUE(shown(s.Next)) << "stage " << stage;
            Press(s.Next);
            Frames(kNextFrames);
        }
        ASSERT_TRUE(shown(s.MilkCanLoading));
    }
    GameObject& OnTruck(MainSceneCowFeeding& s, const std::string& path) {
        auto* t = s.MilkCanLoading->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    // A can carried onto a slot: the contact begins on the next frame.
    void Load(MainSceneCowFeeding& s, int i) {
        OnTruck(s, "Can" + std::to_string(i))
            .transform()
            .SetPosition(OnTruck(s, "Truck/Slot" + std::to_string(i)).transform().position());
        Frames(2);
    }
    void Home(MainSceneCowFeeding& s) {
        s.OnClickHome();
        Frames(1);
        ASSERT_EQ(scene(), farmtest::kMenu);
    }
    // The first visit, left where the case says.
    void LeaveAt(const Leave& at) {
        MainSceneCowFeeding& s = Cow();
        if (at.foods < 0) {
            Frames(kWalkFrames / 2);
            return Home(s);
        }
        Frames(kWalkFrames + kSettleFrames);
        for (int i = 0; i < at.foods; ++i) Feed(s, i);
        if (at.cans > 0) {
            ToTheTruck(s);
            for (int i = 0; i < at.cans; ++i) Load(s, i);
        }
        Home(s);
    }
    static GameObject& Floor(const std::string& name) {
        GameObject* go = engine::Runtime::current().Find(name);
        if (!go) throw std::runtime_error("no object " + name);
        return *go;
    }
    static void Bring(const std::string& can, const std::string& slot) {
        Floor(can).transform().SetPosition(Floor(slot).transform().position());
    }
};

class CowAfterHome : public ReturnVisit, public ::testing::WithParamInterface<Leave> {};

TEST_P(CowAfterHome, WantsAllFourFoodsAndAllThreeCansAgain) {
    LeaveAt(GetParam());

    MainSceneCowFeeding& s = Cow();
    Frames(kWalkFrames + kSettleFrames);
    // The foods the first visit did not get first, so that a count carried
    // over would complete the four early.
    const int order[] = {3, 2, 1, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(shown(s.Next)) << "Next after " << k << " foods";
        Feed(s, order[k]);
    }
    ASSERT_TRUE(shown(s.Next)) << "Next after the four foods";

    ToTheTruck(s);
    const engine::Vector3 parked = OnTruck(s, "Truck").transform().position();
    Load(s, 0);
    Load(s, 1);
    Seconds(3);
    EXPECT_EQ(scene(), farmtest::kCowScene) << "two cans: the truck waits";
    EXPECT_NEAR(OnTruck(s, "Truck").transform().position().x, parked.x, 1e-3);
    Load(s, 2);
    Seconds(3);
    EXPECT_EQ(scene(), farmtest::kFactoryArrival) << "the third can sends the truck";
}

INSTANTIATE_TEST_SUITE_P(Leave, CowAfterHome,
                         ::testing::Values(Leave{"WalkingIn", -1, 0}, Leave{"OneFood", 1, 0},
                                           Leave{"ThreeFoods", 3, 0}, Leave{"OneCanOnTheTruck", 4, 1},
                                           Leave{"TwoCansOnTheTruck", 4, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

class FactoryAfterHome : public ReturnVisit, public ::testing::WithParamInterface<Leave> {};

// The choice opens the factory directly once the farm view has unlocked it.
TEST_P(FactoryAfterHome, TakesThreeCansBeforeTheBurner) {
    LeaveAt(GetParam());

    Show(kFactoryFloor);
    const float floorX = engine::Camera::main()->transform().position().x;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(Floor("Can1").GetComponent<game::Drag>()) << "handed over after " << i - 1 << " cans";
        EXPECT_FLOAT_EQ(engine::Camera::main()->transform().position().x, floorX)
            << "the camera left the cans after " << i - 1;
        Bring("Milk Can " + std::to_string(i), "Can" + std::to_string(i));
        Seconds(1.5f);
    }
    EXPECT_TRUE(Floor("Can1").GetComponent<game::Drag>()) << "the third can hands over";
    EXPECT_NE(engine::Camera::main()->transform().position().x, floorX);
}

INSTANTIATE_TEST_SUITE_P(Leave, FactoryAfterHome,
                         ::testing::Values(Leave{"OneCanOnTheTruck", 4, 1}, Leave{"TwoCansOnTheTruck", 4, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// No way leads out of the hall halfway, but a row is the hall's own: it
// starts empty whatever an earlier visit left counted.
TEST_F(ReturnVisit, BottlingRowStartsEmpty) {
    game::MilkinBottle::counter = 2;
    Show(kBottling);
    const float hallX = engine::Camera::main()->transform().position().x;
    const float rowX = Floor("Bottles").transform().position().x;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(Floor("Bottles").transform().position().x, rowX) << "the row left after " << i - 1;
        EXPECT_FLOAT_EQ(engine::Camera::main()->transform().position().x, hallX);
        auto box = Floor("Tap" + std::to_string(i)).GetComponent<engine::BoxCollider2D>();
        ASSERT_TRUE(box);
        engine::Vector3 at = engine::Camera::WorldToScreen({box->worldCenter().x, box->worldCenter().y, 0});
        Tap(engine::Vector2{at.x, at.y});
        Seconds(4);
    }
    EXPECT_NE(Floor("Bottles").transform().position().x, rowX) << "the third bottle sends the row on";
}

// The exit pop-up is closed whenever the menu opens, so the back key opens it.
TEST_F(ReturnVisit, MenuBackKeyOpensTheExitPopUpWhateverTheLastMenuLeft) {
    game::MainMenu::isPanelActive = true;
    Show(farmtest::kMenu);
    auto* m = engine::FindObjectOfType<game::MainMenu>();
    ASSERT_NE(m, nullptr);
    engine::Input::InjectKeyDown(engine::KeyCode::Escape);
    Frames(1);
    engine::Input::InjectKeyUp(engine::KeyCode::Escape);
    Frames(40);
    EXPECT_TRUE(shown(m->exitPanel));
    EXPECT_TRUE(game::MainMenu::isPanelActive);
}

}  // namespace
