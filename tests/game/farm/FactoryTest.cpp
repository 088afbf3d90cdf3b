// The factory arrival and the factory floor on their real scene files: the
// truck's drive, cans into the slots and the burner (one pour at a time),
// the handle, the rollers and the way on to the bottling hall.
#include <string>

#include "engine/app/TargetReport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/TouchArea.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "game/clinic/Drag.h"
#include "game/farm/FactoryMoveIn.h"
#include "game/farm/HandleDown.h"
#include "game/farm/MilkDownIntoBurner.h"
#include "game/farm/MoveRoller.h"
#include "game/farm/MoveRoller2.h"
#include "game/farm/PlacementOfCans.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using game::MilkDownIntoBurner;

// Build indices, used as keys of files and compared with activeSceneIndex. The tests here give a
// file to the scene they open, so the moves on to kFloor after the drive and to kBottling after
// the rollers are checked by index alone.
constexpr int kArrival = 5, kFloor = 4, kBottling = 7;

class FactoryTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Clearing comes after the base set-up, so entries made there go too and each test names
        // the scene file it needs.
        files.clear();
    }
    // The part before the first slash is looked up in the runtime and the rest goes whole to
    // Transform::Find: "Burner/Milk Layer" finds Burner, then its child "Milk Layer". It returns a
    // reference, so a wrong name throws with the full path instead of handing back null.
    static engine::GameObject& Obj(const std::string& path) {
        const auto slash = path.find('/');
        engine::GameObject* top = engine::Runtime::current().Find(path.substr(0, slash));
        if (!top) throw std::runtime_error("no object " + path);
        if (slash == std::string::npos) return *top;
        engine::Transform* t = top->transform().Find(path.substr(slash + 1));
        if (!t) throw std::runtime_error("no object " + path);
        return t->gameObject();
    }
    // False both for an object with no box collider and for one whose collider takes no part; a
    // missing object still throws from Obj.
    static bool tappable(const std::string& path) {
        auto box = Obj(path).GetComponent<engine::BoxCollider2D>();
        return box && box->isTakingPart();
    }
    static float cameraX() { return engine::Camera::main()->transform().position().x; }
    // A press and release on the collider's centre, as a finger would.
    void TapWorld(const std::string& path) {
        auto box = Obj(path).GetComponent<engine::Collider2D>();
        ASSERT_TRUE(box) << path;
        // The point goes through the camera as it stands now, so a test must wait out a pan before
        // tapping. The collider's centre is used because it need not be the object's own position.
        engine::Vector3 s = engine::Camera::WorldToScreen({box->worldCenter().x, box->worldCenter().y, 0});
        Tap(engine::Vector2{s.x, s.y});
    }
    // A can carried onto a target: a contact begins on the next frame.
    void Bring(const std::string& can, const std::string& target) {
        // The can is set down directly, without any touch, so this moves even a can whose collider
        // is off. The held-back can test depends on that.
        Obj(can).transform().SetPosition(Obj(target).transform().position());
        Frames(1);
    }
    MilkDownIntoBurner& burner() { return *Obj("Burner Drop").GetComponent<MilkDownIntoBurner>(); }
    // The floor with the three cans standing in their slots and handed to the burner.
    void FloorWithCansInSlots() {
        files[kFloor] = "scenes/MilkFactory.json";
        Open(kFloor);
        Frames(1);
        // Each Bring runs its own frame, so the three contacts arrive one after another, Milk Can
        // 1 on Can1 up to Milk Can 3 on Can3.
        for (int i = 1; i <= 3; ++i) Bring("Milk Can " + std::to_string(i), "Can" + std::to_string(i));
        // The third can starts the camera's move to the burner; the extra tenth of a second lets
        // it come to rest before positions are read or taps are aimed.
        Seconds(game::PlacementOfCans::kCameraSeconds + 0.1f);
        Frames(1);
    }
};

TEST_F(FactoryTest, TruckDrivesUpWithTurningWheelsThenTheFloorOpens) {
    files[kArrival] = "scenes/FactoryArrival.json";
    Open(kArrival);
    Frames(1);
    auto* arrival = engine::FindObjectOfType<game::FactoryMoveIn>();
    ASSERT_NE(arrival, nullptr);
    EXPECT_TRUE(arrival->Crash);
    Seconds(1);
    EXPECT_NE(Obj("Truck/Wheel1").transform().localEulerZ(), 0.0f) << "wheels turn while driving";
    EXPECT_TRUE(Obj("Truck").GetComponent<engine::AudioSource>()->enabled());
    // The full drive time is waited on top of the second already spent, so the scene change has a
    // second to spare.
    Seconds(game::FactoryMoveIn::kDriveSeconds);
    EXPECT_EQ(rt->activeSceneIndex(), kFloor);
}

TEST_F(FactoryTest, ThirdCanInTheSlotsHandsTheCansToTheBurner) {
    FloorWithCansInSlots();
    EXPECT_FLOAT_EQ(cameraX(), Obj("Markers/BurnerView").transform().position().x);
    EXPECT_TRUE(Obj("Burner").GetComponent<engine::AudioSource>()->enabled());
    // The slot objects themselves become the cans to carry: Can1 to Can3 were targets for the Milk
    // Cans and now have a Drag of their own.
    for (const char* can : {"Can1", "Can2", "Can3"}) {
        EXPECT_TRUE(tappable(can)) << can;
        EXPECT_TRUE(Obj(can).GetComponent<game::Drag>()) << can;
    }
}

TEST_F(FactoryTest, WhileOneCanPoursTheOthersCannotBeDropped) {
    FloorWithCansInSlots();
    Bring("Can1", "Burner Drop");
    EXPECT_EQ(burner().Counter, 1);
    EXPECT_FALSE(Obj("Can1").GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_TRUE(Obj("Burner Drop/Pour").activeSelf()) << "the pour shows";
    EXPECT_FALSE(tappable("Can2"));
    EXPECT_FALSE(tappable("Can3"));

    // Bring overwrites the position, so the can's place is kept to put it back afterwards.
    engine::Vector3 home = Obj("Can2").transform().position();
    Bring("Can2", "Burner Drop");
    EXPECT_EQ(burner().Counter, 1) << "a held-back can does not pour";
    EXPECT_TRUE(Obj("Can2").GetComponent<engine::SpriteRenderer>()->enabled());
    // The can goes home before the pour ends. Left on the burner, it would already be lying there
    // when its collider takes part again, and the later Bring would not move it at all.
    Obj("Can2").transform().SetPosition(home);

    Seconds(MilkDownIntoBurner::kPourSeconds + 0.05f);
    EXPECT_TRUE(tappable("Can2"));
    EXPECT_TRUE(tappable("Can3"));
    EXPECT_FALSE(Obj("Burner Drop/Pour").activeSelf());
    Bring("Can2", "Burner Drop");
    EXPECT_EQ(burner().Counter, 2) << "two seconds later it pours";
}

TEST_F(FactoryTest, ThirdPourFillsTheBurnerAndWakesTheHandle) {
    FloorWithCansInSlots();
    EXPECT_FALSE(tappable("Handle"));
    for (const char* can : {"Can1", "Can2", "Can3"}) {
        Bring(can, "Burner Drop");
        // Each pour must run out before the next can, since the other cans' colliders are off
        // meanwhile and a can brought early would not count.
        Seconds(MilkDownIntoBurner::kPourSeconds + 0.05f);
    }
    // The count is back at 0 once the third pour is over, the same as before the first, so the
    // visible milk layer is what tells a full burner from an untouched one.
    EXPECT_EQ(burner().Counter, 0);
    EXPECT_TRUE(Obj("Burner/Milk Layer").GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_TRUE(tappable("Handle"));
}

TEST_F(FactoryTest, SomethingElseTouchingTheBurnerIsNoPour) {
    // The floor is opened without FloorWithCansInSlots, so no can has been handed to the burner
    // yet.
    files[kFloor] = "scenes/MilkFactory.json";
    Open(kFloor);
    Frames(1);
    // A can still on the truck side, carried straight to the burner.
    Bring("Milk Can 1", "Burner Drop");
    EXPECT_EQ(burner().Counter, 0);
    EXPECT_FALSE(Obj("Burner Drop/Pour").activeSelf());
}

TEST_F(FactoryTest, HandleClosesTheMachineAndTheRollersLeadToTheBottlingHall) {
    FloorWithCansInSlots();
    for (const char* can : {"Can1", "Can2", "Can3"}) {
        Bring(can, "Burner Drop");
        Seconds(MilkDownIntoBurner::kPourSeconds + 0.05f);
    }
    TapWorld("Handle");
    EXPECT_FALSE(tappable("Handle")) << "one tap only";
    // The handle's turn and the machine's move run one after the other, so their times add up. The
    // wait and the camera pan come after, which is why the roller must still be off here.
    Seconds(game::HandleDown::kHandleSeconds + game::HandleDown::kMachineSeconds + 0.1f);
    // The angle is expected with its sign, -90 and not 270.
    EXPECT_FLOAT_EQ(Obj("Handle").transform().eulerZ(), -90.0f);
    engine::Vector3 m = Obj("Machine").transform().position();
    EXPECT_FLOAT_EQ(m.x, -33.32f);
    EXPECT_FLOAT_EQ(m.y, 2.8f);
    EXPECT_FALSE(tappable("Roller"));
    Seconds(game::HandleDown::kWaitSeconds + game::HandleDown::kPanSeconds + 0.1f);
    EXPECT_FLOAT_EQ(cameraX(), Obj("Markers/RollerView").transform().position().x);
    EXPECT_FALSE(Obj("Burner").GetComponent<engine::AudioSource>()->enabled()) << "the fire goes out";
    EXPECT_TRUE(tappable("Roller"));
    EXPECT_TRUE(tappable("Roller1"));

    TapWorld("Roller");
    EXPECT_FALSE(tappable("Roller1")) << "its twin stops waiting";
    EXPECT_FALSE(tappable("Roller2A"));
    // A few frames into the spin, to catch the roller turning; the full kSpinSeconds waited
    // afterwards then outlasts what is left of it.
    Frames(10);
    EXPECT_NE(Obj("Roller").transform().localEulerZ(), 0.0f) << "spinning";
    Seconds(game::MoveRoller::kSpinSeconds);
    EXPECT_FALSE(Obj("Roller").GetComponent<game::MoveRoller>()->torotate);
    EXPECT_TRUE(tappable("Roller2A"));
    EXPECT_TRUE(tappable("Roller2B"));

    // The first pair was started from Roller and this one from its B side, so a tap on either kind
    // of twin is seen to switch the other off.
    TapWorld("Roller2B");
    EXPECT_FALSE(tappable("Roller2A"));
    Seconds(game::MoveRoller2::kPanSeconds + 0.1f);
    EXPECT_EQ(rt->activeSceneIndex(), kBottling);
}

// Whatever the device's shape, each station the child must touch is on
// screen when it wakes: the factory has no other way on.
struct Shape {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    int width, height;
};

class FactoryOnScreen : public FactoryTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        FactoryTest::SetUp();
        // The size is set after the base set-up and before the test opens a scene, so the scene
        // starts with this shape.
        engine::Screen::width = GetParam().width;
        engine::Screen::height = GetParam().height;
        // The game's own least touch area, so the whole area a finger may press is measured.
        engine::TouchTargetPolicy policy;
        std::string error;
        // A fatal failure here skips the test body, so no station is measured against a wrong
        // touch size; TearDown still runs.
        ASSERT_TRUE(engine::TouchTargetPolicy::Load(frametest::kContent + "/touch_targets.json", policy, error)) << error;
        engine::TouchArea::minSideUnits = policy.minSide;
    }
    void TearDown() override {
        // minSideUnits is static and outlives the test, so it goes back to 0 or later tests would
        // get the enlarged touch areas.
        engine::TouchArea::minSideUnits = 0;
        FactoryTest::TearDown();
    }
    // Each station takes part and its whole touch area lies on screen.
    static void ExpectInView(std::initializer_list<const char*> paths, const char* when) {
        // The view is read once for all paths, so the camera has to be at rest when this is
        // called.
        const engine::Camera::WorldRect view = engine::Camera::main()->ViewRect();
        for (const char* path : paths) {
            auto box = Obj(path).GetComponent<engine::Collider2D>();
            ASSERT_TRUE(box) << path;
            const engine::Bounds area = box->hitBounds();
            // Empty bounds mean the collider takes no part, and the check stops there; a station
            // that is merely out of view is reported and the loop goes on to the next.
            ASSERT_FALSE(area.isEmpty()) << when << ": " << path << " takes no part";
            EXPECT_TRUE(area.min().x >= view.xMin && area.max().x <= view.xMax && area.min().y >= view.yMin &&
                        area.max().y <= view.yMax)
                << when << ": " << path << " spans x " << area.min().x << ".." << area.max().x << ", y "
                << area.min().y << ".." << area.max().y << ", the view " << view.xMin << ".." << view.xMax << ", "
                << view.yMin << ".." << view.yMax;
        }
    }
};

TEST_P(FactoryOnScreen, EveryStationIsInViewWhenItWaits) {
    files[kFloor] = "scenes/MilkFactory.json";
    Open(kFloor);
    Frames(1);
    // Cans and slots are both measured, as a can has to be picked up at one place and let go at
    // the other without the camera moving.
    ExpectInView({"Milk Can 1", "Milk Can 2", "Milk Can 3", "Can1", "Can2", "Can3"}, "arrived");
    for (int i = 1; i <= 3; ++i) Bring("Milk Can " + std::to_string(i), "Can" + std::to_string(i));
    Seconds(game::PlacementOfCans::kCameraSeconds + 0.1f);
    ExpectInView({"Can1", "Can2", "Can3", "Burner Drop"}, "at the burner");
    for (const char* can : {"Can1", "Can2", "Can3"}) {
        Bring(can, "Burner Drop");
        Seconds(MilkDownIntoBurner::kPourSeconds + 0.05f);
    }
    ExpectInView({"Handle"}, "the burner full");
    TapWorld("Handle");
    // Four timed steps follow the tap in turn: handle, machine, wait and pan. Measuring earlier
    // would use a view still on its way to the rollers.
    Seconds(game::HandleDown::kHandleSeconds + game::HandleDown::kMachineSeconds + game::HandleDown::kWaitSeconds +
            game::HandleDown::kPanSeconds + 0.2f);
    ExpectInView({"Roller", "Roller1"}, "at the rollers");
    TapWorld("Roller");
    Seconds(game::MoveRoller::kSpinSeconds + 0.1f);
    ExpectInView({"Roller2A", "Roller2B"}, "the rollers spun");
}

// The shapes run from 1024/768, about 1.33, to 2400/1080, about 2.22, so both a narrow and a very
// wide view are tried.
INSTANTIATE_TEST_SUITE_P(Shapes, FactoryOnScreen,
                         ::testing::Values(Shape{"Tablet4x3", 1024, 768}, Shape{"Tablet16x10", 1280, 800},
                                           Shape{"Phone16x9", 1280, 720}, Shape{"Phone20x9", 2400, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
