// The delivery race on its real scene file: driving and steering with one
// finger (and still with two), the tilt, the camera's stop, traffic that
// keeps coming while the van waits for the race button, the crash and the
// replay, and the finish with its button.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/services/Services.h"
#include "engine/services/VirtualInput.h"
#include "engine/ui/Button.h"
#include "game/farm/DeliveryScript.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using game::DeliveryScript;

constexpr int kDeliveryRace = 8;

// Tests come in two steps. Load opens the scene, then fields such as cars or the lane heights may
// be changed, and the first Frames(1) starts the script. The order matters: the first traffic car
// appears at that start, so emptying the road later would be too late. Race does both steps for
// tests that keep the scene's own values.
class DeliveryTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        files.clear();
        files[kDeliveryRace] = "scenes/DeliveryRace.json";
    }
    // Loaded but not yet started: the test may change editor values first.
    DeliveryScript& Load() {
        Open(kDeliveryRace);
        auto* s = engine::FindObjectOfType<DeliveryScript>();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    DeliveryScript& Race() {
        DeliveryScript& s = Load();
        Frames(1);
        return s;
    }
    static engine::VirtualInput& vi() { return engine::Services::virtualInput(); }
    static engine::Transform& van(DeliveryScript& s) { return s.car->transform(); }
    static engine::Transform& camera() { return engine::Camera::main()->transform(); }
    static bool interactable(const engine::Ref<engine::GameObject>& go) {
        return go->GetComponent<engine::Button>()->interactable;
    }
    // Counts lines that match exactly. Log::Contains could show that a line was written but not
    // that it was written once.
    static int logged(const std::string& line) {
        int n = 0;
        for (const auto& l : engine::Log::Lines())
            if (l.text == line) ++n;
        return n;
    }
    // No traffic at all: for the tests about the van alone.
    static void EmptyRoad(DeliveryScript& s) { s.cars.clear(); }
    // Every traffic car comes along the van's lane.
    static void OneLane(DeliveryScript& s) { s.minY = s.maxY = s.cminY; }
};

TEST_F(DeliveryTest, StartsWithTrafficAndTheWideCamera) {
    DeliveryScript& s = Race();
    EXPECT_FLOAT_EQ(engine::Camera::main()->aspect, 1.5f);
    EXPECT_TRUE(s.gameStart);
    EXPECT_FALSE(s.done);
    EXPECT_EQ(s.instantiatedCars.Count(), 1) << "the first traffic car comes at once";
    EXPECT_TRUE(s.trafficSound->isPlaying());
    EXPECT_FALSE(s.replayButton->activeSelf());
    EXPECT_FALSE(s.button->activeSelf());
    // The lane may be either of the two, so the test accepts both but nothing between them.
    float y = s.instantiatedCars[0]->transform().position().y;
    EXPECT_TRUE(y == s.minY || y == s.maxY) << "lane y " << y;
}

TEST_F(DeliveryTest, OnScreenButtonsStillTakeTwoFingersAndTiltOncePerHold) {
    DeliveryScript& s = Load();
    EmptyRoad(s);
    Frames(1);
    auto screen = [](const engine::Ref<engine::GameObject>& go) {
        return go->GetComponent<engine::RectTransform>()->ScreenCenter();
    };
    float startX = van(s).position().x;
    // Pointer 0 stays on the race button while pointer 1 works the lane buttons, so the ids must
    // be kept apart for the rest of the test.
    engine::Input::InjectPointerDown(screen(s.raceButton), 0);
    engine::Input::InjectPointerDown(screen(s.upButton), 1);
    Seconds(2);
    EXPECT_FLOAT_EQ(van(s).position().y, s.cmaxY) << "held up: the van stays in the upper lane";
    EXPECT_GT(van(s).position().x, startX + 1) << "held race: the van drives";
    // The van reached its lane long ago but keeps leaning because the button is still held. After
    // a short tap it comes upright on arrival instead.
    EXPECT_FLOAT_EQ(van(s).localEulerZ(), 15.0f) << "one tilt for the whole hold";
    EXPECT_EQ(logged("dirY"), 1);

    engine::Input::InjectPointerUp(screen(s.upButton), 1);
    Frames(2);
    EXPECT_FLOAT_EQ(van(s).localEulerZ(), 0.0f) << "the tilt is undone when the lane button is let go";

    engine::Input::InjectPointerDown(screen(s.downButton), 1);
    Seconds(2);
    EXPECT_FLOAT_EQ(van(s).position().y, s.cminY);
    EXPECT_FLOAT_EQ(van(s).localEulerZ(), -15.0f);
    EXPECT_EQ(logged("dirY"), 1) << "only the upward tilt is logged";

    engine::Input::InjectPointerUp(screen(s.downButton), 1);
    Frames(2);
    float before = van(s).position().x;
    // The finger slides 300 pixels to the left without lifting, so this is a move and not a
    // release.
    engine::Vector2 offPedal = screen(s.raceButton) - engine::Vector2{300, 0};
    engine::Input::InjectPointerMove(offPedal, 0);
    Seconds(0.5f);
    EXPECT_GT(van(s).position().x, before) << "a thumb sliding off the race button still holds it";
    engine::Input::InjectPointerUp(offPedal, 0);
    Frames(2);
    // pressed is a latch: letting go of the race button does not clear it. The crash test and the
    // finish test show what does stop the van.
    EXPECT_TRUE(s.pressed);
    float x = van(s).position().x;
    Seconds(1);
    EXPECT_GT(van(s).position().x, x) << "released: the van drives on";
}

// One finger at a time, never held: a tap on the race button sets the van
// going for good, a tap on a lane button takes it all the way into that lane.
TEST_F(DeliveryTest, OneFingerTapsDriveAndSteer) {
    DeliveryScript& s = Load();
    EmptyRoad(s);
    Frames(1);
    auto tap = [this](const engine::Ref<engine::GameObject>& go) {
        Tap(go->GetComponent<engine::RectTransform>()->ScreenCenter());
    };
    const float startX = van(s).position().x;
    // The steering checks below count on a start in the lower lane.
    ASSERT_FLOAT_EQ(van(s).position().y, s.cminY);

    tap(s.upButton);
    // Read straight after the tap, while the van is still between lanes; a second later the lean
    // is gone.
    EXPECT_FLOAT_EQ(van(s).localEulerZ(), 15.0f) << "leans while it changes lanes";
    Seconds(1);
    EXPECT_FLOAT_EQ(van(s).position().y, s.cmaxY) << "one tap: the whole way into the upper lane";
    EXPECT_FLOAT_EQ(van(s).localEulerZ(), 0.0f) << "upright again once there";
    EXPECT_FLOAT_EQ(van(s).position().x, startX) << "steering alone does not drive";

    tap(s.raceButton);
    Seconds(1);
    const float x1 = van(s).position().x;
    // One second at speed units per second covers a distance of speed, so a speed of 3 would end
    // near startX + 3. The 0.2 takes in the frames the tap itself uses.
    EXPECT_NEAR(x1, startX + s.speed, 0.2f) << "one tap on the race button: the van drives with no finger down";
    tap(s.raceButton);  // a second tap changes nothing
    tap(s.downButton);
    Seconds(1);
    EXPECT_FLOAT_EQ(van(s).position().y, s.cminY);
    EXPECT_FLOAT_EQ(van(s).localEulerZ(), 0.0f);
    // Checked from below only, as the two taps before it take frames of their own and carry the
    // van a little further.
    EXPECT_GT(van(s).position().x, x1 + s.speed - 0.2f) << "and keeps driving while it steers";
    EXPECT_EQ(logged("dirY"), 1);
}

TEST_F(DeliveryTest, LaneTapThenTheOtherLaneTurnsBack) {
    DeliveryScript& s = Load();
    EmptyRoad(s);
    Frames(1);
    // One frame at 1 and then back to 0 is what a short tap looks like on the axis, sent here
    // without a finger so that the frames can be counted.
    vi().SetAxis(engine::VirtualInput::kVertical, 1);
    Frames(1);
    vi().SetAxis(engine::VirtualInput::kVertical, 0);
    // Six frames leave the van between the lanes. The two ASSERTs below make sure of it, since
    // from a finished lane change there would be nothing to turn back from.
    Frames(6);
    const float y = van(s).position().y;
    ASSERT_GT(y, s.cminY);
    ASSERT_LT(y, s.cmaxY);
    vi().SetAxis(engine::VirtualInput::kVertical, -1);
    Frames(1);
    vi().SetAxis(engine::VirtualInput::kVertical, 0);
    EXPECT_FLOAT_EQ(van(s).localEulerZ(), -15.0f) << "leans the other way";
    Seconds(1);
    EXPECT_FLOAT_EQ(van(s).position().y, s.cminY) << "the later tap wins";
    EXPECT_FLOAT_EQ(van(s).localEulerZ(), 0.0f);
}

TEST_F(DeliveryTest, CameraStopsFollowingPastItsLimit) {
    DeliveryScript& s = Load();
    EmptyRoad(s);
    // Switched off before the first frame. Otherwise the finish would end the race and stop the
    // van before the test could see it leave the camera behind.
    s.stopper->SetActive(false);  // no finish: the van may drive on
    Frames(1);
    vi().PressButton(engine::VirtualInput::kRace);
    Frames(1);
    ASSERT_TRUE(s.pressed);
    Seconds(1);
    // While following, the camera keeps 3.7 ahead of the van in x.
    EXPECT_FLOAT_EQ(camera().position().x, van(s).position().x + 3.7f) << "following";
    EXPECT_FLOAT_EQ(camera().position().z, -10.0f);
    // Gives up after 60 * 30 = 1800 frames, or 30 s; the ASSERT after it then reports that the
    // camera never passed the limit.
    for (int i = 0; i < 60 * 30 && camera().position().x <= 20.1f; ++i) Frames(1);
    float stopped = camera().position().x;
    ASSERT_GT(stopped, 20.1f);
    // The limit is looked at before a step and not applied to its result, so the camera may end up
    // to one frame's travel beyond it. At a speed of 3 that is 3 / 60 = 0.05, so 20.15 at most,
    // plus a little for rounding.
    EXPECT_LE(stopped, 20.1f + s.speed / 60.0f + 1e-3f) << "the last follow step is the one that passes 20.1";
    float vanX = van(s).position().x;
    Seconds(1);
    EXPECT_GT(van(s).position().x, vanX) << "the van drives on";
    EXPECT_FLOAT_EQ(camera().position().x, stopped) << "the camera no longer follows";
}

TEST_F(DeliveryTest, StandingVanIsHitByTrafficAndTheRoadFreezes) {
    DeliveryScript& s = Load();
    // With the three heights equal, either choice of lane leads into the standing van, so the
    // crash does not depend on chance.
    OneLane(s);
    Frames(1);
    engine::Vector3 at = van(s).position();
    int frames = 0;
    while (s.gameStart && frames < 60 * 30) {
        Frames(1);
        ++frames;
        // Compared in each frame, including the one with the crash, so a push from the traffic car
        // would show as well.
        ASSERT_EQ(van(s).position(), at) << "without the race button the van never moves";
    }
    ASSERT_FALSE(s.gameStart) << "a traffic car came and hit the van";
    EXPECT_FALSE(s.trafficSound->isPlaying());
    for (auto* b : {&s.raceButton, &s.upButton, &s.downButton}) EXPECT_FALSE(interactable(*b));
    // Guards the index in the next line, which needs a car on the road.
    ASSERT_GE(s.instantiatedCars.Count(), 1);
    engine::Vector3 frozen = s.instantiatedCars[0]->transform().position();
    int count = s.instantiatedCars.Count();
    // 1.9 s and then 0.2 s more close in on the delay of 2 s from both sides, so a button that
    // comes too early fails as surely as one that comes too late.
    Seconds(1.9f);
    EXPECT_FALSE(s.replayButton->activeSelf()) << "the replay button waits 2 s";
    EXPECT_EQ(s.instantiatedCars[0]->transform().position(), frozen) << "traffic is paused";
    Seconds(0.2f);
    EXPECT_TRUE(s.replayButton->activeSelf());
    Seconds(10);
    EXPECT_EQ(s.instantiatedCars.Count(), count) << "no more traffic after a crash";
}

TEST_F(DeliveryTest, ReplayPutsEverythingBackAndTrafficComesAtOnce) {
    DeliveryScript& s = Load();
    OneLane(s);
    Frames(1);
    // Van and camera are noted before the race button is pressed; these are the places the replay
    // must bring back.
    engine::Vector3 start = van(s).position();
    engine::Vector3 cam = camera().position();
    vi().PressButton(engine::VirtualInput::kRace);
    for (int i = 0; i < 60 * 30 && s.gameStart; ++i) Frames(1);
    ASSERT_FALSE(s.gameStart);
    // If the van had been hit before it moved, finding it at its start later would prove nothing.
    ASSERT_NE(van(s).position(), start);
    // Let go before the replay, or the held button would send the van off again and the last check
    // would fail.
    vi().ReleaseButton(engine::VirtualInput::kRace);
    Seconds(2.1f);
    ASSERT_TRUE(s.replayButton->activeSelf());

    // Called directly, so the van, the camera, the sound and the buttons are checked with no frame
    // in between. The restart of the race and its first car are checked after one frame.
    s.replayButtonPressed();
    EXPECT_FALSE(s.replayButton->activeSelf());
    EXPECT_EQ(van(s).position(), start);
    EXPECT_EQ(camera().position(), cam);
    EXPECT_TRUE(s.trafficSound->isPlaying());
    for (auto* b : {&s.raceButton, &s.upButton, &s.downButton}) EXPECT_TRUE(interactable(*b));
    Frames(1);
    EXPECT_TRUE(s.gameStart);
    // Exactly 1 covers both halves: a leftover car would make it more, and a late one would make
    // it 0.
    ASSERT_EQ(s.instantiatedCars.Count(), 1) << "the old cars are gone and a new one comes at once";
    float x = s.instantiatedCars[0]->transform().position().x;
    Frames(10);
    EXPECT_LT(s.instantiatedCars[0]->transform().position().x, x) << "and it drives";
    EXPECT_EQ(van(s).position(), start) << "the van waits for the race button again";
}

TEST_F(DeliveryTest, FinishShowsTheButtonAfterOneSecond) {
    DeliveryScript& s = Load();
    EmptyRoad(s);
    Frames(1);
    // Just before the finish arch, in the upper lane, with the lane button held.
    engine::Vector3 near{s.stopper->transform().position().x - 2.0f, s.cmaxY, 0};
    van(s).SetPosition(near);
    // The script holds a position of its own beside the van's transform. Both are set so that they
    // agree before it drives on.
    s.position = near;
    vi().PressButton(engine::VirtualInput::kRace);
    // Never set back to 0: the held axis is what the last check needs, to show that the finish
    // also ends the steering.
    vi().SetAxis(engine::VirtualInput::kVertical, -1);
    for (int i = 0; i < 120 && !s.done; ++i) Frames(1);
    ASSERT_TRUE(s.done);
    EXPECT_FALSE(s.gameStart);
    EXPECT_FALSE(s.pressed);
    EXPECT_FALSE(s.trafficSound->isPlaying());
    EXPECT_TRUE(s.endPS->isPlaying());
    EXPECT_EQ(s.instantiatedCars.Count(), 0);
    for (auto* b : {&s.raceButton, &s.upButton, &s.downButton}) EXPECT_FALSE((*b)->activeSelf());
    engine::Vector3 parked = van(s).position();
    // 0.9 s and then 0.2 s more enclose the delay of one second.
    Seconds(0.9f);
    EXPECT_FALSE(s.button->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(s.button->activeSelf());
    EXPECT_EQ(van(s).position(), parked) << "a held lane button no longer steers the parked van";
}

TEST_F(DeliveryTest, FinishClearsTheTrafficOnTheRoad) {
    DeliveryScript& s = Load();
    Frames(1);
    ASSERT_EQ(s.instantiatedCars.Count(), 1);
    // Kept from before the finish, because the list will be empty afterwards. The reference turns
    // false when its object is destroyed, which tells a destroyed car from one merely taken off
    // the list.
    engine::Ref<engine::GameObject> first = s.instantiatedCars[0];
    // The van is set right on the finish without the race button, so touching it is enough to end
    // the race.
    van(s).SetPosition(s.stopper->transform().position());
    Frames(2);
    EXPECT_TRUE(s.done);
    EXPECT_EQ(s.instantiatedCars.Count(), 0);
    EXPECT_FALSE(first) << "the traffic car is destroyed";
    Seconds(10);
    EXPECT_EQ(s.instantiatedCars.Count(), 0) << "and no more come";
}

TEST_F(DeliveryTest, EffectButtonsAndHome) {
    DeliveryScript& s = Race();
    s.playSound();
    bool any = false;
    // Which effect plays is left open, so the loop asks for at least one.
    for (const auto& ps : s.effectPS) any = any || ps->isPlaying();
    EXPECT_TRUE(any) << "one of the effects plays";
    s.TaskComplete();
    EXPECT_TRUE(s.endPS->isPlaying());
    s.OnClickHome();
    // The scene change is checked a frame after the call, when index 0 must be the active scene.
    Frames(1);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 0);
}

}  // namespace
