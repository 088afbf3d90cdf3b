// Raw pointer, touch and key state: events queue up and take effect at the
// start of the next frame; the primary pointer drives button 0.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Errors.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// "down held up" of button 0 as one string, so that a failure shows all three.
std::string button() {
    // Each flag keeps its own place and prints a dash when unset, so "down - up" reads as pressed
    // and released in this frame, and not held now.
    std::string s;
    s += Input::GetMouseButtonDown(0) ? "down " : "- ";
    s += Input::GetMouseButton(0) ? "held " : "- ";
    s += Input::GetMouseButtonUp(0) ? "up" : "-";
    return s;
}

// Same three places as button(), for a single key.
std::string key(KeyCode k) {
    std::string s;
    s += Input::GetKeyDown(k) ? "down " : "- ";
    s += Input::GetKey(k) ? "held " : "- ";
    s += Input::GetKeyUp(k) ? "up" : "-";
    return s;
}

// Lists the touches in index order as finger id and phase, for example "0:Stationary 1:Began". It
// shows both who is touching and in which slot.
std::string phases() {
    std::string s;
    for (int i = 0; i < Input::touchCount(); ++i) {
        // The index is a position in the current list, not a finger id. The two part ways as soon
        // as an earlier finger lifts.
        Touch t = Input::GetTouch(i);
        s += (s.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" + EnumName(t.phase);
    }
    return s;
}

class InputTest : public EngineTest {};

// The down and up flags last for one frame each, while held stays set from the press until the
// release takes effect.
TEST_F(InputTest, PressHoldReleaseOverFrames) {
    Input::InjectPointerDown({100, 200});
    EXPECT_EQ(button(), "- - -") << "an injected event waits for the next frame";
    Frames(1);
    EXPECT_EQ(button(), "down held -");
    Frames(1);
    EXPECT_EQ(button(), "- held -");
    Input::InjectPointerUp({110, 210});
    Frames(1);
    EXPECT_EQ(button(), "- - up");
    Frames(1);
    EXPECT_EQ(button(), "- - -");
}

TEST_F(InputTest, PressAndReleaseInOneFrameGiveBothFlags) {
    Input::InjectPointerDown({100, 200});
    Input::InjectPointerUp({100, 200});
    Frames(1);
    EXPECT_EQ(button(), "down - up") << "both flags, and the button left up";
    Frames(1);
    EXPECT_EQ(button(), "- - -");

    // Held reflects the state after the last event of the frame, while the two flags record that a
    // press and a release happened at all. A game that polls once per frame thus misses neither.
    Input::InjectPointerDown({1, 1});
    Input::InjectPointerUp({1, 1});
    Input::InjectPointerDown({2, 2});
    Frames(1);
    EXPECT_EQ(button(), "down held up") << "press, release, press: held at the end";
}

TEST_F(InputTest, MousePositionFollowsThePrimaryPointer) {
    Input::InjectPointerMove({10, 20});  // hovering, no button
    Frames(1);
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
    Input::InjectPointerDown({30, 40});
    Input::InjectPointerMove({50, 60});
    Frames(1);
    EXPECT_EQ(Input::mousePosition(), Vector3(50, 60, 0)) << "the last event of the frame wins";
    // Several frames pass without events, to show that the position is kept and not reset when no
    // finger is down.
    Input::InjectPointerUp({70, 80});
    Frames(3);
    EXPECT_EQ(Input::mousePosition(), Vector3(70, 80, 0)) << "the last position stays after release";
}

// The flags follow changes of state, not events: a down for a held key and an up for a key that is
// not held both change nothing.
TEST_F(InputTest, KeysGoDownAndUpOnce) {
    Input::InjectKeyDown(KeyCode::Escape);
    Frames(1);
    EXPECT_EQ(key(KeyCode::Escape), "down held -");
    EXPECT_EQ(key(KeyCode::Space), "- - -") << "other keys are untouched";
    Input::InjectKeyDown(KeyCode::Escape);  // auto-repeat while held
    Frames(1);
    EXPECT_EQ(key(KeyCode::Escape), "- held -") << "a repeated down is not a new press";
    Input::InjectKeyUp(KeyCode::Escape);
    Frames(1);
    EXPECT_EQ(key(KeyCode::Escape), "- - up");
    Frames(1);
    EXPECT_EQ(key(KeyCode::Escape), "- - -");

    // A tap shorter than a frame still gives both flags, as with the pointer.
    Input::InjectKeyDown(KeyCode::F11);
    Input::InjectKeyUp(KeyCode::F11);
    Input::InjectKeyUp(KeyCode::Z);  // an up without a down is nothing
    Frames(1);
    EXPECT_EQ(key(KeyCode::F11), "down - up");
    EXPECT_EQ(key(KeyCode::Z), "- - -");
}

TEST_F(InputTest, TouchPhasesOverFrames) {
    Input::InjectPointerDown({10, 10}, 0);
    Frames(1);
    EXPECT_EQ(phases(), "0:Began");
    Input::InjectPointerDown({500, 500}, 1);
    Frames(1);
    EXPECT_EQ(phases(), "0:Stationary 1:Began");
    Input::InjectPointerMove({20, 10}, 0);
    // An event did arrive for finger 1, but at its old position. The phase depends on whether the
    // place changed, so it stays Stationary.
    Input::InjectPointerMove({500, 500}, 1);  // no change of place
    Frames(1);
    EXPECT_EQ(phases(), "0:Moved 1:Stationary");
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(20, 10));
    Input::InjectPointerUp({20, 10}, 0);
    Frames(1);
    EXPECT_EQ(phases(), "0:Ended 1:Stationary") << "an ended touch is seen in the frame it lifted";
    Frames(1);
    EXPECT_EQ(phases(), "1:Stationary");
    // Once finger 0 has left the list, finger 1 occupies index 0. Index 1 is therefore out of
    // range although a finger with id 1 is still down.
    EXPECT_THROW(Input::GetTouch(1), OutOfRange);
}

// The primary pointer is the finger that went down while no other was touching. It alone drives
// button 0 and mousePosition, and lifting it does not promote a finger that is already down.
TEST_F(InputTest, SecondFingerIsATouchButNotThePrimaryButton) {
    Input::InjectPointerDown({10, 10}, 0);
    Frames(1);
    Input::InjectPointerDown({500, 500}, 1);
    Input::InjectPointerMove({600, 600}, 1);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(button(), "- held -") << "a second finger does not press again";
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 10, 0)) << "nor move the pointer";
    Input::InjectPointerUp({10, 10}, 0);
    Frames(1);
    EXPECT_EQ(button(), "- - up") << "lifting the primary finger releases, though another is down";
    Input::InjectPointerMove({700, 700}, 1);
    Frames(1);
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 10, 0)) << "the other finger does not become primary";
    // Both events fall in one frame and are taken in order: the up leaves no finger down, so the
    // down after it counts as a first finger. There is no up flag, because the lifted finger was
    // not primary.
    Input::InjectPointerUp({700, 700}, 1);
    Input::InjectPointerDown({5, 5}, 1);
    Frames(1);
    EXPECT_EQ(button(), "down held -") << "a fresh first finger is primary, whatever its id";
}

// An ignored finger stays ignored until it lifts, even after the first one has gone. Otherwise its
// later move or release would pass for the primary pointer's.
TEST_F(InputTest, WithMultiTouchOffOtherFingersAreIgnoredEntirely) {
    Input::multiTouchEnabled = false;
    Input::InjectPointerDown({10, 10}, 0);
    Input::InjectPointerDown({500, 500}, 1);
    Frames(1);
    EXPECT_EQ(phases(), "0:Began");
    Input::InjectPointerUp({10, 10}, 0);
    Frames(1);
    EXPECT_EQ(button(), "- - up");
    Input::InjectPointerMove({800, 800}, 1);  // still held, but never counted
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 10, 0)) << "an ignored finger must not move the pointer";
    Input::InjectPointerUp({800, 800}, 1);
    Frames(1);
    EXPECT_EQ(button(), "- - -") << "an ignored finger's release is no release";
    // The release before this ended the ignored touch, so the same id is treated as a new finger.
    Input::InjectPointerDown({30, 30}, 1);
    Frames(1);
    EXPECT_EQ(button(), "down held -") << "once lifted, the finger may be the first one";
}

TEST_F(InputTest, ClearForgetsEverything) {
    Input::InjectPointerDown({10, 10});
    Input::InjectKeyDown(KeyCode::Space);
    // Makes the press and the key take effect, so that Clear has held state to forget as well as a
    // queued event to drop.
    Frames(1);
    Input::InjectPointerUp({10, 10});  // queued, then dropped
    rt->input().Clear();
    Frames(1);
    // No up flag appears: Clear forgets the held button and does not report it as released.
    EXPECT_EQ(button(), "- - -");
    EXPECT_EQ(key(KeyCode::Space), "- - -");
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
