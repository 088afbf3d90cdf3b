// The drive scenes' virtual controls: on-screen values, the desktop keys
// that stand in for them, frame-exact "down", and names that do not exist.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "engine/services/VirtualInput.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::Services;

// Reads the controls from Update, as a car would.
class ControlsProbe : public engine::Behaviour {
public:
    // Adds one entry to each list per frame, so an index in the lists is a frame number. "Down"
    // has to be sampled this way, since it holds for a single frame.
    void Update() override {
        auto& vi = Services::virtualInput();
        axis.push_back(vi.GetAxis("Vertical"));
        held.push_back(vi.GetButton("Race"));
        down.push_back(vi.GetButtonDown("Race"));
    }
    std::vector<float> axis;
    std::vector<bool> held, down;
};

class ServicesVirtualInputTest : public EngineTest {
protected:
    engine::VirtualInput& vi() { return Services::virtualInput(); }
    ControlsProbe& Probe() { return Make("car").AddComponent<ControlsProbe>(); }
};

TEST_F(ServicesVirtualInputTest, ArrowKeysDriveTheAxisAndWinOverTheOnScreenValue) {
    struct Case {
        const char* what;
        std::initializer_list<KeyCode> keys;
        float onScreen;
        float expected;
    };
    // The "both arrows" case gives 1 - 1 = 0 although the screen says 0.5. Held keys therefore win
    // even when they cancel out, and a result of 0 must not fall back to the on-screen value.
    const Case cases[] = {
        {"no key, no control", {}, 0, 0},
        {"up arrow", {KeyCode::UpArrow}, 0, 1},
        {"down arrow", {KeyCode::DownArrow}, 0, -1},
        {"both arrows cancel", {KeyCode::UpArrow, KeyCode::DownArrow}, 0.5f, 0},
        {"on-screen control alone", {}, -0.5f, -0.5f},
        {"a held key wins", {KeyCode::UpArrow}, -0.5f, 1},
        {"other keys do nothing", {KeyCode::LeftArrow, KeyCode::W}, 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        vi().SetAxis("Vertical", c.onScreen);
        for (KeyCode k : c.keys) Input::InjectKeyDown(k);
        Frames(1);
        EXPECT_FLOAT_EQ(vi().GetAxis("Vertical"), c.expected) << c.what;
        // Keys stay held until released, so they are let go and a frame is run. Otherwise the next
        // case would start with them down.
        for (KeyCode k : c.keys) Input::InjectKeyUp(k);
        Frames(1);
    }
}

TEST_F(ServicesVirtualInputTest, OnScreenAxisIsClamped) {
    // No frame runs between setting and reading, so the clamped value must be there at once.
    vi().SetAxis("Vertical", 3);
    EXPECT_FLOAT_EQ(vi().GetAxis("Vertical"), 1);
    vi().SetAxis("Vertical", -7);
    EXPECT_FLOAT_EQ(vi().GetAxis("Vertical"), -1);
}

TEST_F(ServicesVirtualInputTest, SpaceBarIsTheRaceButtonDownForOneFrame) {
    ControlsProbe& probe = Probe();
    // A frame with nothing pressed comes first, which gives the leading false in both lists.
    Frames(1);
    Input::InjectKeyDown(KeyCode::Space);
    // The key stays down for two frames: held is true in both, down only in the first.
    Frames(2);
    Input::InjectKeyUp(KeyCode::Space);
    Frames(1);
    EXPECT_EQ(probe.held, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(probe.down, (std::vector<bool>{false, true, false, false}));
}

TEST_F(ServicesVirtualInputTest, OnScreenRaceButtonIsHeldUntilReleasedAndDownOnce) {
    ControlsProbe& probe = Probe();
    Frames(1);
    // Pressed between frames, so the probe's next Update is the first to see it.
    vi().PressButton("Race");
    Frames(2);
    vi().PressButton("Race");  // a second press while held is not a new "down"
    Frames(1);
    vi().ReleaseButton("Race");
    Frames(1);
    // Five frames in all, 1 + 2 + 1 + 1. The second press falls before the fourth, where held
    // stays true and down stays false.
    EXPECT_EQ(probe.held, (std::vector<bool>{false, true, true, true, false}));
    EXPECT_EQ(probe.down, (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(ServicesVirtualInputTest, UnknownNamesReadZeroAndAreLoggedOnce) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(vi().GetAxis("Horizontal"), 0.0f);
        EXPECT_FALSE(vi().GetButton("Jump"));
        EXPECT_FALSE(vi().GetButtonDown("Jump"));
    }
    vi().PressButton("Jump");
    vi().SetAxis("Horizontal", 1);
    EXPECT_EQ(vi().GetAxis("Horizontal"), 0.0f) << "setting an unknown axis must not create it";
    // Nine bad reads and two bad writes leave only two errors. The button calls share the one
    // report for "Jump", whichever of them came first.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 2) << "one error per unknown name";
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "\"Horizontal\""));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "\"Jump\""));
    EXPECT_FALSE(vi().GetButton("Race")) << "pressing an unknown button must not press Race";
}

}  // namespace
}  // namespace enginetest
