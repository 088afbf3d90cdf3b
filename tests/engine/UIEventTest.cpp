// UI hit testing, pointer routing, blocking of colliders, and the controls:
// button clicks, slider and scrollbar drags, scroll rects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/HandlerBinding.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "tests/support/UIFixture.h"

using namespace engine;
using enginetest::UITest;

namespace {

// Counts what reaches it: bound handlers and collider presses.
class UIProbe : public Behaviour {
    TV_CLASS(UIProbe, Behaviour)
    int hits = 0;
    // The starting -1 means HitWith has not run, so a handler argument of 0 would still be told
    // apart from no call at all.
    int lastInt = -1;
    // Values stay in order of arrival with repeats kept, so a test that compares the whole list
    // also catches a notification sent twice.
    std::vector<float> values;
    int mouseDowns = 0;
    void Hit() { ++hits; }
    void HitWith(int v) { ++hits, lastInt = v; }
    void Changed(float v) { values.push_back(v); }
    void OnMouseDown() override { ++mouseDowns; }
    // Bindings reach these methods by string, so the names registered here must match the ones the
    // tests pass to bind().
    static void Reflect(TypeBuilder<UIProbe>& t) {
        t.Handler("Hit", &UIProbe::Hit).Handler("HitWith", &UIProbe::HitWith).Handler("Changed", &UIProbe::Changed);
    }
};
TV_REGISTER(UIProbe)

// Puts its cover away when it starts, as a scene hides a panel that only a
// first launch shows.
class HidesOnStart : public Behaviour {
    TV_CLASS(HidesOnStart, Behaviour)
    Ref<GameObject> cover;
    // Start uses cover without checking it, so a test assigns it right after AddComponent, before
    // the first frame runs.
    void Start() override { cover->SetActive(false); }
};
TV_REGISTER(HidesOnStart)

HandlerBinding bind(const char* handler, HandlerArg arg = {}) {
    // The binding holds a class name and a handler name but no object, which is why tests read the
    // outcome from the fixture's probe and not through the button.
    HandlerBinding b;
    b.className = "UIProbe";
    b.handler = handler;
    b.arg = arg;
    return b;
}

// The middle of a 1280 by 720 screen, and the centre of any rect the tests make without an offset.
// Most tests stack their rects here so that only order or state decides who is hit.
const Vector2 kCentre{640, 360};

// Layout and dragging are float arithmetic, so edges count as equal when they differ by less than
// a hundredth of a pixel.
bool near(float a, float b) { return std::fabs(a - b) < 0.01f; }
bool near(const Rect& a, const Rect& b) {
    return near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height);
}
// EXPECT_TRUE on near() reports only true or false, so the scrollbar test prints the actual rect
// with this.
std::string str(const Rect& r) {
    return "{x " + std::to_string(r.x) + ", y " + std::to_string(r.y) + ", w " + std::to_string(r.width) + ", h " +
           std::to_string(r.height) + "}";
}

// Shared set-up for pointer tests: one probe that buttons are bound to, and helpers that inject
// pointer events and run frames so the events are handled before the next check.
class UIEventTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        probe = &Make("Probe").AddComponent<UIProbe>();
    }

    // The Button shares its object with an Image, which gives the pointer something to hit. The
    // "Hit" binding makes a click show up in probe->hits unless a test replaces it. The position
    // is an offset from the parent's centre: -200 puts a 100-wide button at x 390 to 490.
    Button& MakeButton(const char* name, Transform& parent, Vector2 size, Vector2 pos = {}) {
        Button& b = MakeImage(name, parent, size, pos).gameObject().AddComponent<Button>();
        b.onClick = bind("Hit");
        return b;
    }
    // A miss becomes a word, so a failed comparison reads clearly and a null result is never
    // dereferenced.
    static std::string nameOf(const GameObject* go) { return go ? go->name : "nothing"; }

    // One frame per pointer event, as a finger does it.
    void Press(Vector2 p) { Input::InjectPointerDown(p), Frames(1); }
    void Move(Vector2 p) { Input::InjectPointerMove(p), Frames(1); }
    void Release(Vector2 p) { Input::InjectPointerUp(p), Frames(1); }
    // Takes two frames, so a test that calls Tap first thing has its press handled in the very
    // first frame.
    void Tap(Vector2 p) { Press(p), Release(p); }
    // There is a single move, straight to the end point; tests that need stops on the way call
    // Press, Move and Release themselves.
    void Drag(Vector2 from, Vector2 to) { Press(from), Move(to), Release(to); }

    UIProbe* probe = nullptr;
};

// ---- hit testing ---------------------------------------------------------------

TEST_F(UIEventTest, LaterSiblingsAndChildrenAreHitFirst) {
    GameObject& canvas = MakeCanvas();
    // A and B cover exactly the same square, so only their order under the canvas can decide the
    // hit.
    Image& a = MakeImage("A", canvas.transform(), {200, 200});
    Image& b = MakeImage("B", canvas.transform(), {200, 200});
    EXPECT_EQ(nameOf(UI::RaycastTop(kCentre)), "B") << "the later sibling is on top";
    b.transform().SetAsFirstSibling();
    EXPECT_EQ(nameOf(UI::RaycastTop(kCentre)), "A") << "after reordering";

    MakeImage("Child", a.transform(), {50, 50});
    EXPECT_EQ(nameOf(UI::RaycastTop(kCentre)), "Child") << "a child is over its parent";
    // x 720 is outside the child (615 to 665) but inside both A and B (540 to 740), so this also
    // shows that A is still above B.
    EXPECT_EQ(nameOf(UI::RaycastTop({640 + 80, 360})), "A") << "beside the child, the parent";
    EXPECT_EQ(UI::RaycastTop({10, 10}), nullptr) << "nothing there";
}

TEST_F(UIEventTest, CanvasesAreHitBySortingLayerThenOrderThenHierarchy) {
    // The first canvas is also the earlier one in the hierarchy, so where it wins, the layer or
    // order has overruled the hierarchy. In the third row UI_Layer with order 0 beats Default with
    // order 9, so layers are compared before orders.
    struct Case {
        const char* name;
        const char* layerFirst;
        int orderFirst;
        const char* layerSecond;
        int orderSecond;
        const char* expected;
    } cases[] = {
        {"same layer and order: the later canvas", "Default", 0, "Default", 0, "second"},
        {"higher order wins over hierarchy", "Default", 3, "Default", 0, "first"},
        {"higher layer wins over order", "UI_Layer", 0, "Default", 9, "first"},
        {"lower order loses", "Default", -1, "Default", 0, "second"},
    };
    for (auto& c : cases) {
        GameObject& first = MakeCanvas("C1");
        GameObject& second = MakeCanvas("C2");
        first.GetComponent<Canvas>()->sortingLayerName = c.layerFirst;
        first.GetComponent<Canvas>()->sortingOrder = c.orderFirst;
        second.GetComponent<Canvas>()->sortingLayerName = c.layerSecond;
        second.GetComponent<Canvas>()->sortingOrder = c.orderSecond;
        MakeImage("first", first.transform(), {100, 100});
        MakeImage("second", second.transform(), {100, 100});
        EXPECT_EQ(nameOf(UI::RaycastTop(kCentre)), c.expected) << c.name;
        // Both canvases must be gone before the next pair is built, or an image left at the centre
        // could answer the next case's hit test.
        Destroy(first);
        Destroy(second);
        Frames(1);
    }
}

TEST_F(UIEventTest, HiddenAndNonTargetGraphicsAreSkipped) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because these lambdas capture nothing; what they
        // change arrives as arguments.
        void (*hide)(Image& top, GameObject& canvas);
    } cases[] = {
        {"object inactive", [](Image& top, GameObject&) { top.gameObject().SetActive(false); }},
        {"parent inactive", [](Image& top, GameObject&) { top.transform().parent()->gameObject().SetActive(false); }},
        {"raycastTarget off", [](Image& top, GameObject&) { top.raycastTarget = false; }},
        {"image disabled", [](Image& top, GameObject&) { top.SetEnabled(false); }},
        {"image destroyed", [](Image& top, GameObject&) { Destroy(top); }},
    };
    for (auto& c : cases) {
        GameObject& canvas = MakeCanvas();
        MakeImage("Under", canvas.transform(), {200, 200});
        // The group stands between the canvas and Top so that one case can switch off Top's parent
        // while Under, outside the group, stays visible.
        GameObject& group = MakeRect("Group", canvas.transform(), {200, 200}).gameObject();
        Image& top = MakeImage("Top", group.transform(), {200, 200});
        // Checked before hiding, so that a later answer of "Under" can only come from the hiding
        // and not from a wrong starting order.
        ASSERT_EQ(nameOf(UI::RaycastTop(kCentre)), "Top") << c.name;
        c.hide(top, canvas);
        // No frame runs between hiding and this test, so each way of hiding must count at once,
        // even destroying the image.
        EXPECT_EQ(nameOf(UI::RaycastTop(kCentre)), "Under") << c.name;
        Destroy(canvas);
        Frames(1);
    }

    GameObject& canvas = MakeCanvas();
    MakeImage("Under", canvas.transform(), {200, 200});
    Text& label = MakeRect("Label", canvas.transform(), {200, 200}).gameObject().AddComponent<Text>();
    EXPECT_EQ(nameOf(UI::RaycastTop(kCentre)), "Under") << "text is not a target by default";
    label.raycastTarget = true;
    EXPECT_EQ(nameOf(UI::RaycastTop(kCentre)), "Label") << "unless asked";
    canvas.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(UI::RaycastTop(kCentre), nullptr) << "a disabled canvas hides everything under it";

    // The canvas above is still disabled, so this image is the only thing left that could be hit.
    // Its 5000-pixel size rules out a miss caused by a rect that is merely too small.
    GameObject& loose = Make("Loose");
    loose.AddComponent<RectTransform>().sizeDelta = {5000, 5000};
    loose.AddComponent<Image>();
    EXPECT_EQ(UI::RaycastTop(kCentre), nullptr) << "an image outside every canvas is never hit";
}

// ---- buttons -------------------------------------------------------------------

TEST_F(UIEventTest, AClickIsAPressAndReleaseOverTheSameInteractableButton) {
    // The button spans x 540 to 740 and y 310 to 410, so the second point is well clear of it.
    const Vector2 on = kCentre, off{100, 100};
    struct Case {
        const char* name;
        int expected;
        // These steps use the fixture's helpers and the two points above, so they need captures,
        // which a plain function pointer cannot hold.
        std::function<void(Button&)> run;
    } cases[] = {
        {"press and release over it", 1, [&](Button&) { Tap(on); }},
        {"press and release in one frame", 1,
         [&](Button&) {
             // Both events are queued before the frame runs, so a tap shorter than one frame must
             // still count as a click.
             Input::InjectPointerDown(on);
             Input::InjectPointerUp(on);
             Frames(1);
         }},
        {"released elsewhere", 0, [&](Button&) { Drag(on, off); }},
        {"slid off and back before release", 1, [&](Button&) { Press(on), Move(off), Move(on), Release(on); }},
        {"pressed elsewhere, released over it", 0, [&](Button&) { Drag(off, on); }},
        {"made non-interactable while held", 0,
         [&](Button& b) {
             // The press lands while the button is still good and the change comes before the
             // release. The expected 0 shows that the button's state at the release matters too,
             // not just at the press.
             Press(on);
             b.interactable = false;
             Release(on);
         }},
        {"hidden while held", 0,
         [&](Button& b) {
             Press(on);
             b.gameObject().SetActive(false);
             Release(on);
         }},
        {"button disabled while held", 0,
         [&](Button& b) {
             Press(on);
             b.SetEnabled(false);
             Release(on);
         }},
        {"not interactable from the start", 0,
         [&](Button& b) {
             b.interactable = false;
             Tap(on);
         }},
        {"interactable again before the press", 1,
         [&](Button& b) {
             b.interactable = false;
             Frames(1);
             b.interactable = true;
             Tap(on);
         }},
    };
    for (auto& c : cases) {
        // Each case gets its own button, so neither a changed flag nor a half-finished press can
        // carry over to the next.
        GameObject& canvas = MakeCanvas();
        Button& button = MakeButton("Play", canvas.transform(), {200, 100});
        probe->hits = 0;
        c.run(button);
        EXPECT_EQ(probe->hits, c.expected) << c.name;
        Destroy(canvas);
        Frames(1);
    }
}

TEST_F(UIEventTest, PressingOneButtonAndReleasingOnAnotherClicksNeither) {
    GameObject& canvas = MakeCanvas();
    // The buttons span x 390 to 490 and 790 to 890, so 440 and 840 below are their centres.
    Button& left = MakeButton("Left", canvas.transform(), {100, 100}, {-200, 0});
    Button& right = MakeButton("Right", canvas.transform(), {100, 100}, {200, 0});
    int leftClicks = 0, rightClicks = 0;
    left.AddListener([&] { ++leftClicks; });
    right.AddListener([&] { ++rightClicks; });
    Drag({440, 360}, {840, 360});
    EXPECT_EQ(leftClicks, 0);
    EXPECT_EQ(rightClicks, 0);
    // A plain tap after the failed drag shows that the right button's listener does work and that
    // the drag left nothing stuck.
    Tap({840, 360});
    EXPECT_EQ(rightClicks, 1);
    EXPECT_EQ(leftClicks, 0);
}

TEST_F(UIEventTest, ALabelOnAButtonPassesThePressToTheButton) {
    GameObject& canvas = MakeCanvas();
    Button& button = MakeButton("Next", canvas.transform(), {200, 100});
    // A raycast-target image on a child still leads to the button above it.
    MakeImage("Icon", button.transform(), {40, 40});
    // The label covers the whole button and lies over the icon, but text is no raycast target by
    // default, so the press falls through to the icon and from there leads up to the button.
    Text& label = MakeRect("Label", button.transform(), {200, 100}).gameObject().AddComponent<Text>();
    label.text = "Next";
    Tap(kCentre);
    EXPECT_EQ(probe->hits, 1) << "pressed through the icon and the label";
    // RaycastTop would name the topmost graphic, here the icon; ControlAt gives the control that
    // graphic belongs to.
    EXPECT_EQ(UI::ControlAt(kCentre), &button);
}

TEST_F(UIEventTest, ClickRunsTheBindingThenTheListenersEachGuarded) {
    GameObject& canvas = MakeCanvas();
    Button& button = MakeButton("Coin", canvas.transform(), {100, 100});
    button.onClick = bind("HitWith", HandlerArg::Int(3));
    std::vector<std::string> calls;
    // This listener records its call before it throws, so the list shows both that it ran and that
    // the one after it still did.
    button.AddListener([&] {
        calls.push_back("first");
        throw std::runtime_error("listener broke");
    });
    button.AddListener([&] { calls.push_back("second"); });
    Tap(kCentre);
    EXPECT_EQ(probe->hits, 1);
    EXPECT_EQ(probe->lastInt, 3) << "the binding's argument";
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"})) << "a throwing listener does not stop the next";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "listener broke"));

    button.RemoveAllListeners();
    button.Click();
    EXPECT_EQ(probe->hits, 2) << "Click() runs the binding directly";
    EXPECT_EQ(calls.size(), 2u) << "no listeners left";

    // A copy keeps the binding, not the C++ listeners of the original.
    button.AddListener([&] { calls.push_back("original"); });
    // The copy's click raises the probe's count from 2 to 3 through the copied binding, while
    // calls stays at 2 because the "original" listener did not come along.
    GameObject& copy = Instantiate(button.gameObject(), &canvas.transform());
    copy.GetComponent<Button>()->Click();
    EXPECT_EQ(probe->hits, 3);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(UIEventTest, AButtonLooksPressedOnlyWhileHeldOverIt) {
    GameObject& canvas = MakeCanvas();
    Button& button = MakeButton("Play", canvas.transform(), {200, 100});
    Press(kCentre);
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(button.tint(), button.pressedColor);
    // The pointer is still down here. Leaving the button clears only the pressed look, and the
    // press is remembered, so coming back restores it.
    Move({10, 10});
    EXPECT_FALSE(button.isPressed()) << "slid off";
    Move(kCentre);
    EXPECT_TRUE(button.isPressed()) << "back on";
    Release(kCentre);
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(button.tint(), Color::white());
}

TEST_F(UIEventTest, DestroyingThePressedButtonMidPressIsHarmless) {
    GameObject& canvas = MakeCanvas();
    Button& button = MakeButton("Play", canvas.transform(), {200, 100});
    Press(kCentre);
    Destroy(button.gameObject());
    // This frame runs with the pointer still down, so the button is already gone when the release
    // arrives for it.
    Frames(1);
    Release(kCentre);
    EXPECT_EQ(probe->hits, 0);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(UIEventTest, TappableMeansShownWithAnInteractableButton) {
    GameObject& canvas = MakeCanvas();
    Button& button = MakeButton("Play", canvas.transform(), {200, 100});
    Image& plain = MakeImage("Plain", canvas.transform(), {10, 10});
    // Each condition is broken alone and then restored, so every false below has a single cause.
    // The last one hides the button through its canvas, leaving the button's own flags untouched.
    EXPECT_TRUE(UI::IsTappable(button.gameObject()));
    EXPECT_FALSE(UI::IsTappable(plain.gameObject())) << "no button";
    button.interactable = false;
    EXPECT_FALSE(UI::IsTappable(button.gameObject())) << "not interactable";
    button.interactable = true;
    button.SetEnabled(false);
    EXPECT_FALSE(UI::IsTappable(button.gameObject())) << "button disabled";
    button.SetEnabled(true);
    canvas.SetActive(false);
    EXPECT_FALSE(UI::IsTappable(button.gameObject())) << "hidden";
}

// ---- the first frame -------------------------------------------------------------

// A finger already down when a scene's first frame runs meets the scene as its
// behaviours' Start left it, not as the file had it.
TEST_F(UIEventTest, APressOnAScenesFirstFrameReachesTheButtonItsStartUncovered) {
    GameObject& canvas = MakeCanvas();
    MakeButton("Gift", canvas.transform(), {100, 100});
    // The cover fills the screen and is a later sibling than the button, so it would take the
    // press if hit testing ran before Start.
    GameObject& cover = MakeImage("Consent", canvas.transform(), {1280, 720}).gameObject();
    canvas.AddComponent<HidesOnStart>().cover = Ref<GameObject>(cover);
    // No frame may run before this tap: the point is that Start and the press fall in the same
    // frame, and an earlier frame would put the cover away too soon.
    Tap(kCentre);
    EXPECT_EQ(probe->hits, 1) << "the press went to the cover that Start puts away";
}

TEST_F(UIEventTest, APressOnAScenesFirstFrameReachesTheColliderItsStartUncovered) {
    GameObject& toy = Make("Toy");
    toy.AddComponent<BoxCollider2D>().size = {4, 4};
    // Collider presses are counted on this second probe, which sits on the toy itself; the
    // fixture's probe has no collider.
    UIProbe& under = toy.AddComponent<UIProbe>();
    GameObject& cover = Make("Cover");
    // Five times the toy's width and centred on the same point, so the cover lies over all of the
    // toy until Start hides it.
    cover.AddComponent<BoxCollider2D>().size = {20, 20};
    cover.transform().SetPosition({0, 0, 0});
    toy.AddComponent<HidesOnStart>().cover = Ref<GameObject>(cover);
    Tap(kCentre);
    EXPECT_EQ(under.mouseDowns, 1) << "the press went to the cover that Start puts away";
}

// ---- blocking ------------------------------------------------------------------

TEST_F(UIEventTest, ARaycastTargetKeepsThePressFromTheColliderUnderIt) {
    // A 4×4 world box at the origin: 288 pixels square at the screen's centre.
    GameObject& world = Make("Toy");
    world.AddComponent<BoxCollider2D>().size = {4, 4};
    UIProbe& toy = world.AddComponent<UIProbe>();

    // The collider spans x 496 to 784 and the button only 590 to 690, so x 740 touches the
    // collider alone. The third row expects nothing from either side: a button that cannot be
    // clicked still blocks what is under it. In the last row the image lets the press through, so
    // the collider gets it and the button does not.
    struct Case {
        const char* name;
        Vector2 at;
        bool interactable, raycastTarget;
        int colliderDowns, clicks;
    } cases[] = {
        {"on the button", kCentre, true, true, 0, 1},
        {"beside the button, on the collider", {640 + 100, 360}, true, true, 1, 0},
        {"on a non-interactable button", kCentre, false, true, 0, 0},
        {"on a button whose image is no raycast target", kCentre, true, false, 1, 0},
    };
    for (auto& c : cases) {
        GameObject& canvas = MakeCanvas();
        Button& button = MakeButton("Play", canvas.transform(), {100, 50});
        button.interactable = c.interactable;
        button.GetComponent<Image>()->raycastTarget = c.raycastTarget;
        toy.mouseDowns = 0;
        probe->hits = 0;
        Tap(c.at);
        EXPECT_EQ(toy.mouseDowns, c.colliderDowns) << c.name;
        EXPECT_EQ(probe->hits, c.clicks) << c.name;
        Destroy(canvas);
        Frames(1);
    }
}

// ---- slider --------------------------------------------------------------------

TEST_F(UIEventTest, SliderValuesAreClampedAndRoundedWhenWhole) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    } cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1},   {0, 1, false, -0.2f, 0},
        {-1, 1, true, 0.4f, 0},      {-1, 1, true, 0.6f, 1},   {-1, 1, true, -0.7f, -1},
        {-1, 1, true, 7, 1},         {0, 10, true, 3.7f, 4},   {0, 10, true, 3.2f, 3},
    };
    GameObject& canvas = MakeCanvas();
    Slider& slider = MakeRect("Slider", canvas.transform(), {400, 40}).gameObject().AddComponent<Slider>();
    for (auto& c : cases) {
        // The limits go in before the value because SetValue fits the value to them. The slider is
        // shared by all cases, so each case sets all three.
        slider.minValue = c.min;
        slider.maxValue = c.max;
        slider.wholeNumbers = c.whole;
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.expected)
            << "[" << c.min << ", " << c.max << "]" << (c.whole ? " whole" : "") << " set " << c.set;
    }
    // A value stored out of range (as scene data may) reads constrained.
    slider.minValue = 0, slider.maxValue = 1, slider.wholeNumbers = false;
    slider.SetValue(0.5f);
    // Writing the limit directly does not go through SetValue, so value() has to apply the range
    // when it is read: the 0.5 set before now reads 0.3.
    slider.maxValue = 0.3f;
    EXPECT_FLOAT_EQ(slider.value(), 0.3f) << "a lowered maximum pulls the value down";
}

TEST_F(UIEventTest, SliderChangesNotifyOnceWithTheNewValue) {
    GameObject& canvas = MakeCanvas();
    Slider& slider = MakeRect("Slider", canvas.transform(), {400, 40}).gameObject().AddComponent<Slider>();
    slider.onValueChanged = bind("Changed");
    std::vector<float> heard;
    slider.AddListener([&](float v) { heard.push_back(v); });
    // Of these four calls only two are heard. The second 0.5 changes nothing, 2 is clamped and
    // reported as 1, and the last call is the silent one.
    slider.SetValue(0.5f);
    slider.SetValue(0.5f);
    slider.SetValue(2);
    slider.SetValueWithoutNotify(0.1f);
    EXPECT_EQ(probe->values, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1}));
}

TEST_F(UIEventTest, DraggingAlongTheTrackSetsTheSliderValue) {
    GameObject& canvas = MakeCanvas();
    // A 400-pixel track from x 440 to 840; a three-position slider.
    Slider& slider = MakeImage("Lane", canvas.transform(), {400, 40}).gameObject().AddComponent<Slider>();
    // The range is 2 wide, so a press at 10% of the track means -1 + 0.1 * 2 = -0.8, which rounds
    // to -1, and 95% means 0.9, which rounds to 1.
    slider.minValue = -1;
    slider.maxValue = 1;
    slider.wholeNumbers = true;
    RectTransform& fill = MakeRect("Fill", slider.transform(), {0, 0});
    slider.fillRect = Ref<RectTransform>(fill);

    Press({440 + 40, 360});  // 10%
    EXPECT_EQ(slider.value(), -1);
    Move({440 + 220, 360});  // 55%: 0.1, rounded
    EXPECT_EQ(slider.value(), 0);
    Move({440 + 380, 400});  // 95%, off the track vertically: still dragging
    EXPECT_EQ(slider.value(), 1);
    Move({2000, 360});
    EXPECT_EQ(slider.value(), 1) << "clamped beyond the end";
    Release({2000, 360});
    Frames(1);
    EXPECT_EQ(fill.anchorMax.x, 1.0f) << "the fill follows the value";
    // The left end of the track would give -1 if the slider were still being dragged.
    Move({440, 360});
    EXPECT_EQ(slider.value(), 1) << "moving after the release drags nothing";

    slider.interactable = false;
    Drag({440 + 40, 360}, {440 + 200, 360});
    EXPECT_EQ(slider.value(), 1) << "a non-interactable slider does not move";
}

TEST_F(UIEventTest, GrabbingTheHandleKeepsTheValueUntilItMoves) {
    GameObject& canvas = MakeCanvas();
    Slider& slider = MakeImage("Volume", canvas.transform(), {400, 40}).gameObject().AddComponent<Slider>();
    // Stretched anchors with no extra size make the area as wide as the slider, so the handle's
    // centre travels the full 400 pixels, from x 440 to 840.
    RectTransform& area = MakeRect("Handle Slide Area", slider.transform(), {0, 0});
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 1};
    Image& handle = MakeImage("Handle", area.transform(), {40, 0});
    slider.handleRect = handle.GetComponent<RectTransform>();
    slider.SetValue(0.5f);
    Frames(1);
    EXPECT_TRUE(near(handle.GetComponent<RectTransform>()->ScreenCenter().x, 640))
        << "handle at the middle, got x " << handle.GetComponent<RectTransform>()->ScreenCenter().x;

    // The handle spans x 620 to 660. Reading the value straight from x 650 would give 210 / 400 =
    // 0.525, so an unchanged 0.5 shows that the grab offset is kept.
    Press({640 + 10, 360});  // on the handle, off its centre
    EXPECT_NEAR(slider.value(), 0.5f, 1e-4f) << "taking hold of the handle does not jump it";
    // With the 10-pixel grab offset taken off, the handle's centre goes to x 740, and 300 / 400 =
    // 0.75.
    Move({640 + 110, 360});
    EXPECT_NEAR(slider.value(), 0.75f, 1e-4f) << "100 pixels of a 400-pixel track";
    Release({640 + 110, 360});

    // The handle now spans x 720 to 760, so x 480 is bare track; no offset applies and the value
    // is 40 / 400 = 0.1.
    Press({440 + 40, 360});  // on the track, off the handle
    EXPECT_NEAR(slider.value(), 0.1f, 1e-4f) << "a press on the track jumps there";
    Release({440 + 40, 360});
}

// ---- scrollbar and scroll rect -------------------------------------------------

TEST_F(UIEventTest, ScrollbarHandleFollowsValueAndDrag) {
    GameObject& canvas = MakeCanvas();
    // A vertical bar 400 high, centred; the handle covers a quarter.
    Scrollbar& bar = MakeImage("Scrollbar", canvas.transform(), {20, 400}).gameObject().AddComponent<Scrollbar>();
    bar.direction = ScrollbarDirection::BottomToTop;
    RectTransform& area = MakeRect("Sliding Area", bar.transform(), {0, 0});
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 1};
    RectTransform& handle = *MakeImage("Handle", area.transform(), {0, 0}).GetComponent<RectTransform>();
    bar.handleRect = Ref<RectTransform>(handle);
    bar.SetSize(0.25f);
    bar.SetValue(0);
    // The bar runs from y 160 to 560 and the handle is 0.25 * 400 = 100 high, which leaves 300 to
    // travel: its lower edge is at 160 for value 0 and at 460 for value 1. No frame runs in
    // between, so the new place must show at once.
    EXPECT_TRUE(near(handle.ScreenRect(), {630, 160, 20, 100})) << "at 0: the bottom quarter, got "
                                                                  << str(handle.ScreenRect());
    bar.SetValue(1);
    EXPECT_TRUE(near(handle.ScreenRect(), {630, 460, 20, 100})) << "at 1: the top quarter, got "
                                                                  << str(handle.ScreenRect());
    bar.SetValue(1.4f);
    EXPECT_EQ(bar.value(), 1.0f) << "clamped";

    // Back to 0 before the listener is added, so the list holds only what the drag reports.
    bar.SetValue(0);
    std::vector<float> heard;
    bar.AddListener([&](float v) { heard.push_back(v); });
    Press({640, 210});  // the handle's centre
    EXPECT_NEAR(bar.value(), 0, 1e-4f);
    Move({640, 360});  // up 150 of the 300 the handle can travel
    EXPECT_NEAR(bar.value(), 0.5f, 1e-4f);
    Release({640, 360});
    // Stops the test here if nothing was heard, because back() on an empty vector is undefined.
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(heard.back(), 0.5f, 1e-4f);

    bar.numberOfSteps = 3;
    // Three steps lie 0.5 apart, and 0.3 is nearer to 0.5 than to 0.
    bar.SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar.value(), 0.5f) << "three steps: 0, 0.5, 1";
}

class UIScrollTest : public UIEventTest {
protected:
    // A 300-high viewport at the centre showing a 900-high list of buttons,
    // with a vertical scrollbar beside it.
    void SetUp() override {
        UIEventTest::SetUp();
        GameObject& canvas = MakeCanvas();
        scroll = &MakeImage("Grid", canvas.transform(), {200, 300}).gameObject().AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = &MakeRect("Content", scroll->transform(), {200, 900});
        // Anchor and pivot both sit at the top centre, so at position 0 the list's top lines up
        // with the viewport's top at y 510, and scrolling down the list moves the content up from
        // there.
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        scroll->content = Ref<RectTransform>(content);
        for (int i = 0; i < 9; ++i) {
            std::string name = "Item" + std::to_string(i);
            Button& b = MakeButton(name.c_str(), content->transform(), {200, 100});
            auto r = b.GetComponent<RectTransform>();
            r->anchorMin = r->anchorMax = {0.5f, 1};
            r->pivot = {0.5f, 1};
            // Item i starts 100 * i below the list's top, so nine items of 100 fill the 900
            // exactly, with no gaps for a press to fall through.
            r->SetAnchoredPosition({0, -100.0f * static_cast<float>(i)});
        }
        // The bar spans x 750 to 770, clear of the grid's right edge at 740, so presses on the
        // list never land on it.
        bar = &MakeImage("Scrollbar", canvas.transform(), {20, 300}, {120, 0}).gameObject().AddComponent<Scrollbar>();
        bar->direction = ScrollbarDirection::BottomToTop;
        RectTransform& handle = *MakeImage("Handle", bar->transform(), {0, 0}).GetComponent<RectTransform>();
        bar->handleRect = Ref<RectTransform>(handle);
        scroll->verticalScrollbar = Ref<Scrollbar>(bar);
        // One frame lets the scroll rect and the scrollbar agree on size and value before a test
        // reads them.
        Frames(1);
    }
    float contentTop() const { return content->ScreenRect().yMax(); }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Scrollbar* bar = nullptr;
};

TEST_F(UIScrollTest, DraggingScrollsTheContentWithinItsEnds) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f) << "starts showing the top";
    EXPECT_NEAR(bar->value(), 1, 1e-4f) << "the scrollbar follows";
    EXPECT_NEAR(bar->size(), 1.0f / 3.0f, 1e-4f) << "a third of the list is visible";
    // Drag the list up by 300: the middle third shows.
    Press({640, 300});
    Move({640, 450});
    Move({640, 600});
    Release({640, 600});
    EXPECT_NEAR(contentTop(), 510 + 300, 0.01f);
    // Of the 900-high list 600 is out of view, so moving it by 300 takes the position from 1 to 1
    // - 300 / 600 = 0.5.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);
    // Far past the end: the bottom of the list stops at the bottom of the view.
    Drag({640, 300}, {640, 1000});
    // The drag asks for 700 more, but only 300 are left, so the list's lower edge stops at the
    // viewport's lower edge, 360 - 150 = 210.
    EXPECT_NEAR(content->ScreenRect().yMin(), 210, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    EXPECT_EQ(probe->hits, 0) << "a drag that starts on a button scrolls and does not click";
}

TEST_F(UIScrollTest, SettingTheScrollbarScrollsTheContent) {
    bar->SetValue(0.5f);
    Frames(1);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_NEAR(contentTop(), 810, 0.01f);
    // Starts from the value the bar reports after the frame, so it reaches 0 only if the scroll
    // rect has left the bar at 0.5.
    bar->SetValue(bar->value() - 0.5f);
    Frames(1);
    EXPECT_NEAR(content->ScreenRect().yMin(), 210, 0.01f) << "at 0 the bottom end shows";
    // With the list at its end its top is at 1110, so y 440 falls on the item between 410 and 510,
    // the seventh, which was out of view before scrolling.
    Tap({640, 500 - 60});
    EXPECT_EQ(probe->hits, 1) << "a tap on a scrolled button still clicks";
}

}  // namespace
