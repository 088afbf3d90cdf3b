// The layout checks scripts run with --check-layout: touches inside the safe
// area, and labels whose letters overlap on screen, unless a board drawn
// between them covers the place they meet.
#include <gtest/gtest.h>

#include "engine/app/LayoutCheck.h"
#include "engine/core/Runtime.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "tests/support/UIFixture.h"

using namespace engine;
using enginetest::UITest;

namespace {

// Builds small canvases and checks what the LayoutCheck functions report about them. Touch,
// TextOverlaps and ShortDimmer return an optional message, empty when the layout is fine, so the
// tests look at both whether there is a message and what it names. IsDimmerArt is a plain yes or
// no on SVG text. Screen's insets and banner strip are static state, set at the start of a test
// and put back at its end.
class LayoutCheckTest : public UITest {
protected:
    // The text doubles as the object's name. Centred alignment puts the letters around the middle
    // of the box, so labels placed near each other meet in their letters and not just in their
    // boxes.
    Text& Label(Transform& parent, const char* text, Vector2 size, Vector2 at) {
        Text& t = MakeRect(text, parent, size, at).gameObject().AddComponent<Text>();
        t.text = text;
        t.fontSize = 40;
        t.alignment = TextAnchor::MiddleCenter;
        return t;
    }
    std::optional<std::string> Overlaps() { return LayoutCheck::TextOverlaps(*rt, Screen::width, Screen::height); }
};

TEST_F(LayoutCheckTest, TouchesMustLandInTheSafeArea) {
    // The presses below show which sides these are: 100 is kept free on the left and 40 at the
    // bottom, with y counted upwards. The point (100, 40) lies exactly on both limits and still
    // counts as inside.
    Screen::safeInsets = {100, 0, 0, 40};
    EXPECT_FALSE(LayoutCheck::Touch({640, 360}, "the middle"));
    EXPECT_FALSE(LayoutCheck::Touch({100, 40}, "the safe corner"));
    auto notch = LayoutCheck::Touch({60, 360}, "the gear");
    ASSERT_TRUE(notch);
    EXPECT_EQ(*notch, "the gear is outside the safe area");
    EXPECT_TRUE(LayoutCheck::Touch({640, 20}, "the bar")) << "under the rounded corners at the bottom";
    Screen::safeInsets = {};
}

TEST_F(LayoutCheckTest, OverlappingLabelsAreFoundAndSeparateOnesAreNot) {
    GameObject& canvas = MakeCanvas();
    Label(canvas.transform(), "Well done!", {400, 80}, {0, 0});
    Text& other = Label(canvas.transform(), "Slide to dodge", {400, 80}, {0, 200});
    EXPECT_FALSE(Overlaps()) << "200 units apart";
    // Moves the second label from 200 units away to 60 across and 20 up, well within the first
    // one's 400 by 80 box.
    other.transform().SetLocalPosition({60, 20, 0});
    auto found = Overlaps();
    // Stops the test here when nothing was found, since the next lines read the message out of the
    // optional.
    ASSERT_TRUE(found) << "the test font (fonts-dejavu-core) is needed";
    EXPECT_NE(found->find("\"Well done!\""), std::string::npos) << *found;
    EXPECT_NE(found->find("\"Slide to dodge\""), std::string::npos) << *found;
}

TEST_F(LayoutCheckTest, ABoardBetweenHidesTheLabelUnderItButADimmerDoesNot) {
    GameObject& scene = MakeCanvas("Scene");
    Label(scene.transform(), "New treatments", {600, 80}, {0, 0});
    GameObject& popup = MakeCanvas("Popup");
    // The higher order draws the whole popup over the scene's label, which the covering check
    // depends on.
    popup.GetComponent<Canvas>()->sortingOrder = 5;
    RectTransform& dim = MakeRect("Dim", popup.transform(), {0, 0});
    // Anchors at opposite corners with a size of zero stretch the rect over its whole parent.
    dim.anchorMin = {0, 0};
    dim.anchorMax = {1, 1};
    dim.gameObject().AddComponent<Image>().color = {0, 0, 0, 0.5f};
    // The ribbon covers x from -350 to 350 and y from -40 to 60, which takes in the whole 600 by
    // 80 box of the scene's label.
    Image& ribbon = MakeImage("Ribbon", popup.transform(), {700, 100}, {0, 10});
    Label(popup.transform(), "Unlock it!", {700, 100}, {0, 10});
    EXPECT_FALSE(Overlaps()) << "the ribbon covers where the titles meet";
    ribbon.gameObject().SetActive(false);
    EXPECT_TRUE(Overlaps()) << "through the dimmer alone the title still shows";
}

TEST_F(LayoutCheckTest, ADimmerThatLeavesAStripOfTheScreenIsFound) {
    Screen::bannerStripUnits = 64;
    GameObject& canvas = MakeCanvas();
    // Under a stretched panel the dimmer is laid out in the content area,
    // below the banner strip.
    RectTransform& panel = MakeRect("Panel", canvas.transform(), {0, 0});
    panel.anchorMin = {0, 0};
    panel.anchorMax = {1, 1};
    RectTransform& dim = MakeRect("Dim", panel.transform(), {0, 0});
    dim.anchorMin = {0, 0};
    dim.anchorMax = {1, 1};
    dim.gameObject().AddComponent<Image>().color = {0, 0, 0, 0.5f};
    auto found = LayoutCheck::ShortDimmer(*rt, Screen::width, Screen::height);
    ASSERT_TRUE(found);
    // The strip takes the top 64 units, so the dimmer's rectangle starts at 64 and leaves
    // everything above it undimmed.
    EXPECT_NE(found->find("(0,64)-(1280,720)"), std::string::npos) << *found;
    // Passing false keeps the anchors and offsets as they are, so the rect is laid out afresh
    // against the canvas and stretches over the full screen.
    dim.transform().SetParent(canvas.transform(), false);
    EXPECT_FALSE(LayoutCheck::ShortDimmer(*rt, Screen::width, Screen::height)) << "right under the canvas it covers the strip";
    // It is as see-through as the dimmer but only 700 by 400, so translucency alone must not get
    // it reported.
    MakeImage("Board", canvas.transform(), {700, 400}, {0, 0}).color = {1, 1, 1, 0.5f};
    EXPECT_FALSE(LayoutCheck::ShortDimmer(*rt, Screen::width, Screen::height)) << "a translucent board is no dimmer";
    Screen::bannerStripUnits = 0;
}

// Needs no fixture, as the function works on the text alone. The cases together ask for a single
// rect that fills the viewBox, or the width and height where there is no viewBox, with an opacity
// above 0 and below 1. The shadow case fails on size: 1140 by 610 at (10, 22) leaves a margin in
// its 1160 by 640 box.
TEST(LayoutCheckDimmerArt, OnlyOneTranslucentFillOfTheWholeBoxIsADimmer) {
    struct Case {
        const char* svg;
        bool dimmer;
        const char* why;
    } cases[] = {
        {R"(<svg width="1800" height="1000" viewBox="0 0 1800 1000"><rect width="1800" height="1000" fill="#2b4a7a" opacity="0.45"/></svg>)",
         true, "the plain dimmer"},
        {R"(<svg viewBox="0 0 100 50"><!-- <circle r="3"/> --><rect x="0" y="0" width="100" height="50" fill-opacity="0.5"/></svg>)",
         true, "fill-opacity, a comment"},
        {R"(<svg width="100" height="50"><rect width="100px" height="50px" opacity=".3"/></svg>)", true,
         "no viewBox, px units"},
        {R"(<svg viewBox="0 0 1280 720"><rect width="1280" height="720" fill="#ffffff"/></svg>)", false,
         "opaque: a backdrop or a fader"},
        {R"(<svg viewBox="0 0 1160 640"><rect x="10" y="22" width="1140" height="610" opacity="0.15"/></svg>)", false,
         "a board's shadow, not its whole box"},
        {R"(<svg viewBox="0 0 8 8"><rect width="8" height="8" fill="#ffffff" opacity="0"/></svg>)", false,
         "clear: a placeholder that shows nothing"},
        {R"(<svg viewBox="0 0 100 50"><rect width="100" height="50" opacity="0.5"/><circle cx="5" cy="5" r="3"/></svg>)",
         false, "draws more than the fill"},
        {R"(<svg viewBox="0 0 100 50"><ellipse cx="50" cy="25" rx="50" ry="25" opacity="0.5"/></svg>)", false,
         "not a rect"},
    };
    for (const Case& c : cases) EXPECT_EQ(LayoutCheck::IsDimmerArt(c.svg), c.dimmer) << c.why;
}

}  // namespace
