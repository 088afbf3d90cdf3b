// The least touch area: a small collider or control takes a press anywhere in
// a box of the least side about its centre, but never one that lands on
// another target's own shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchArea.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Presses the pointer at world or canvas points and checks which target takes the press when
// TouchArea::minSideUnits widens small ones. Collider tests go through injected input: a probe on
// each target adds its name to this shared list, and PressAt reads the list back after the frame.
// The button test asks UI::RaycastTop directly instead. The least side and the UI blocking hook
// are static, so the fixture puts both back after each test.
std::vector<std::string> downs;

class TouchProbe : public Behaviour {
    TV_CLASS(TouchProbe, Behaviour)
    void OnMouseDown() override { downs.push_back(gameObject().name); }
};
TV_REGISTER(TouchProbe)

Vector2 At(Vector2 world) { return Camera::WorldToScreen(Vector3(world)).xy(); }

class InputTouchAreaTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        downs.clear();
        savedUiBlocks_ = InputSystem::uiBlocksPointer;
        // With no hook set, no UI test stands between an injected press and the colliders.
        InputSystem::uiBlocksPointer = nullptr;
    }
    void TearDown() override {
        // Zero turns the padding off, which the first press of the small collider test relies on.
        TouchArea::minSideUnits = 0;
        InputSystem::uiBlocksPointer = savedUiBlocks_;
        EngineTest::TearDown();
    }
    void Target(const char* name, Vector2 at, Vector2 size) {
        GameObject& go = Make(name);
        go.transform().SetPosition(Vector3(at));
        go.AddComponent<BoxCollider2D>().size = size;
        go.AddComponent<TouchProbe>();
    }
    // Down and up go into separate frames, so each press is finished before the next one begins.
    // If several targets heard the press, the first to record it is returned; "none" means nobody
    // did.
    std::string PressAt(Vector2 world) {
        downs.clear();
        Input::InjectPointerDown(At(world));
        Frames(1);
        Input::InjectPointerUp(At(world));
        Frames(1);
        return downs.empty() ? "none" : downs.front();
    }

private:
    std::function<bool(Vector2)> savedUiBlocks_;
};

TEST_F(InputTouchAreaTest, ASmallColliderTakesPressesAroundItUpToTheLeastSide) {
    Target("small", {0, 0}, {0.5f, 0.5f});
    EXPECT_EQ(PressAt({0.6f, 0}), "none") << "no padding unless asked for";
    // The collider reaches 0.25 from its centre and the padded box 1.75 / 2 = 0.875. So 0.6 and
    // 0.8 hit while 0.95 and 1.0 miss. The corner press at (0.8, 0.8) is about 1.13 away from the
    // centre and still hits, because the area is a box and not a circle.
    TouchArea::minSideUnits = 1.75f;
    struct Case {
        Vector2 at;
        const char* expected;
    } cases[] = {
        {{0.6f, 0}, "small"}, {{0, -0.8f}, "small"}, {{0.8f, 0.8f}, "small"}, {{0.95f, 0}, "none"}, {{0, 1.0f}, "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(PressAt(c.at), c.expected) << "press at " << c.at.x << "," << c.at.y;
}

TEST_F(InputTouchAreaTest, ANeighboursOwnShapeWinsOverThePadding) {
    TouchArea::minSideUnits = 1.75f;
    Target("big", {1.5f, 0}, {1.6f, 1.6f});   // its shape starts at x = 0.7
    Target("small", {0, 0}, {0.5f, 0.5f});    // later: on top wherever both are hit
    // x = 0.75 is inside both the small one's padding (up to 0.875) and the big one's shape (from
    // 0.7). Being on top does not help the small one here, since padding gives way to a real
    // shape.
    EXPECT_EQ(PressAt({0.75f, 0}), "big") << "the finger is on the big one's shape";
    EXPECT_EQ(PressAt({0.6f, 0}), "small") << "only the padding is there";
}

TEST_F(InputTouchAreaTest, ASmallButtonTakesPressesAroundItButNotThroughAPanelAboveIt) {
    TouchArea::minSideUnits = 1.75f;
    UI::Install();
    GameObject& canvas = Make("Canvas");
    canvas.AddComponent<Canvas>();
    auto box = [&](const char* name, Vector2 at, Vector2 size, bool button) -> GameObject& {
        GameObject& go = Make(name, &canvas.transform());
        auto& rect = go.AddComponent<RectTransform>();
        rect.sizeDelta = size;
        rect.SetAnchoredPosition(at);
        go.AddComponent<Image>();
        if (button) go.AddComponent<Button>();
        return go;
    };
    box("Small", {0, 0}, {40, 40}, true);
    // 1.75 units are 126 canvas units at 1280x720: the padded box reaches 63 from the centre.
    const float ppu = Camera::DefaultView(Screen::width, Screen::height).ppu;
    // Turns a canvas x, counted from the centre, into screen pixels: 72 canvas units make one
    // world unit, and ppu is the pixels in one world unit.
    auto screenAt = [&](float canvasX) { return Vector2{Screen::width / 2.0f + canvasX * ppu / 72.0f, Screen::height / 2.0f}; };
    GameObject& small = canvas.transform().GetChild(0).gameObject();
    // The button's own shape ends at 20, so 55 is hit through the padding alone, and 70 is past
    // its edge at 63.
    EXPECT_EQ(UI::RaycastTop(screenAt(55)), &small);
    EXPECT_EQ(UI::RaycastTop(screenAt(70)), nullptr);
    // Centred at 100 and 100 wide, the panel spans 50 to 150 and so covers the point at 55.
    GameObject& panel = box("Panel", {100, 0}, {100, 100}, false);  // drawn above, from x = 50
    EXPECT_EQ(UI::RaycastTop(screenAt(55)), &panel) << "a panel above the padding keeps the press";
}

}  // namespace
