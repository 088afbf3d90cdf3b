// UI layout (anchors, pivots, nesting, canvas scale) and what widgets submit
// to the draw list: image geometry and fills, text boxes, tints, order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/render/DrawList.h"
#include "engine/render/Drawable.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/tween/Ease.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/UIFixture.h"

using namespace engine;
using enginetest::UITest;

namespace {

// Both overloads feed the failure messages. std::to_string prints six decimals, finer than the
// tolerance near() allows, so a mismatch shows up in the numbers.
std::string str(Vector2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
std::string str(const Rect& r) {
    return "{x " + std::to_string(r.x) + ", y " + std::to_string(r.y) + ", w " + std::to_string(r.width) + ", h " +
           std::to_string(r.height) + "}";
}
// A hundredth of a pixel absorbs float rounding in the scale maths. The comparison is strict, and
// a NaN on either side makes it false, so a broken layout cannot pass as equal.
bool near(float a, float b) { return std::fabs(a - b) < 0.01f; }
bool near(Vector2 a, Vector2 b) { return near(a.x, b.x) && near(a.y, b.y); }
// Compares the min corner and the size, each within the tolerance, so the far corner may be off by
// nearly twice as much.
bool near(const Rect& a, const Rect& b) { return near(a.min(), b.min()) && near(a.size(), b.size()); }

// Adds two helpers to the shared UI fixture: Draw() turns the current scene into a draw list, and
// Box() reduces an item to a rect that near() can compare with an expected one.
class UILayoutTest : public UITest {
protected:
    // The frame's sorted draw list, as the renderer builds it.
    DrawList Draw() {
        // Every call builds a new list from the scene as it stands and runs no frame first, so a
        // test can change a property, call Draw() again and see the effect of that change alone.
        // The size comes from Screen, so SetScreen has to come before.
        DrawList list;
        Renderer::Build(*rt, list, Screen::width, Screen::height);
        return list;
    }

    // The pixel box around an item's vertices.
    static Rect Box(const DrawItem& item) {
        // at(0) throws for an item without vertices, which fails the test instead of reading past
        // an empty vector. Starting from a real vertex also avoids a box stretched to include the
        // origin.
        Vector2 mn = item.vertices.at(0).position, mx = mn;
        for (auto& v : item.vertices) {
            mn = {std::min(mn.x, v.position.x), std::min(mn.y, v.position.y)};
            mx = {std::max(mx.x, v.position.x), std::max(mx.y, v.position.y)};
        }
        // The result is in the draw list's pixels, where y grows downwards, unlike ScreenRect(),
        // whose y grows upwards. The two agree only for rects centred vertically on the screen.
        return Rect::MinMax(mn, mx);
    }
};

// ---- layout ------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    int screenW, screenH;
    // 0 scales by the screen's width, 1 by its height; values between blend the two ratios
    // geometrically.
    float match;
    // Anchors are fractions of the parent and the pivot a fraction of the rect itself, while
    // position and sizeDelta are canvas units. With the anchors apart, sizeDelta is added to the
    // span between them, so a negative one leaves a margin.
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect expected;  // screen pixels, origin bottom-left
};

// Expand: the 1280×720 reference fits whole into the canvas's area by the
// smaller factor; edge and corner anchors follow the area's edges, which keep
// clear of the safe insets and of the banner strip.
TEST_F(UILayoutTest, ExpandFitsTheReferenceIntoTheSafeContentArea) {
    struct Case {
        const char* name;
        int screenW, screenH;
        // In the order left, top, right, bottom, in screen pixels: {0, 0, 30, 20} moves the right
        // edge to 1250 and the bottom edge to 20.
        ScreenInsets insets;
        float bannerUnits;
        Vector2 anchor;
        Vector2 position;
        Rect expected;  // a 100×50 rect with its pivot at the anchor
    };
    // At 1024×768 the ratios are 0.8 and 1.067, so 0.8 wins and 100×50 becomes 80×40. A 64 unit
    // strip at 1280×720 leaves 656 pixels of height, so the scale is 656/720 = 0.9111 and the top
    // edge is 656. The corner insets leave 1250×700, where 700/720 = 0.972 is just below 1250/1280
    // = 0.977.
    const Case cases[] = {
        {"4:3 scales by width, centre stays centred", 1024, 768, {}, 0, {0.5f, 0.5f}, {0, 0}, {472, 364, 80, 40}},
        {"4:3 top-right corner is the screen's", 1024, 768, {}, 0, {1, 1}, {-50, -25}, {944, 728, 80, 40}},
        {"20:9 scales by height", 2400, 1080, {}, 0, {0, 0}, {50, 25}, {0, 0, 150, 75}},
        {"a notch on the left moves the left edge", 2400, 1080, {120, 0, 0, 0}, 0, {0, 0}, {50, 25}, {120, 0, 150, 75}},
        {"the banner strip lowers the top edge", 1280, 720, {}, 64, {1, 1}, {-50, -25}, {1234.4444f - 45.5556f, 633.2222f - 22.7778f, 91.1111f, 45.5556f}},
        {"rounded corners at the bottom right", 1280, 720, {0, 0, 30, 20}, 0, {1, 0}, {-50, 25},
         {1250 - 100 * 700.0f / 720, 20, 100 * 700.0f / 720, 50 * 700.0f / 720}},
    };
    for (const Case& c : cases) {
        SetScreen(c.screenW, c.screenH);
        Screen::safeInsets = c.insets;
        Screen::bannerStripUnits = c.bannerUnits;
        GameObject& canvas = MakeCanvas();
        RectTransform& r = MakeRect("Element", canvas.transform(), {100, 50}, c.position);
        // Equal anchors make a point, so the rect's size is its sizeDelta alone. The positions of
        // ±50 and ±25 are half the size and bring the corner of a centre-pivoted rect exactly onto
        // the anchored corner.
        r.anchorMin = r.anchorMax = c.anchor;
        EXPECT_TRUE(near(r.ScreenRect(), c.expected)) << c.name << ": expected " << str(c.expected) << ", got "
                                                      << str(r.ScreenRect());
        Destroy(canvas);
        Frames(1);
    }
    // Insets and strip are global state that later tests would inherit. The loop uses EXPECT,
    // which does not return on a mismatch, so this reset is reached after a failed case too.
    Screen::safeInsets = {};
    Screen::bannerStripUnits = 0;
}

// A rect stretched over a whole canvas (a dimmer, a pop-up's backdrop) covers
// the screen, notch and strip included; what it holds stays in the area.
TEST_F(UILayoutTest, AStretchedBackdropCoversTheScreenAndItsChildrenKeepToTheSafeArea) {
    SetScreen(2400, 1080);
    // 100 pixels on the left and 60 on the right: the content area's right edge is 2340 while the
    // dimmer still has to reach 2400, so the two expectations cannot be met by the same rect.
    Screen::safeInsets = {100, 0, 60, 0};
    Screen::bannerStripUnits = 64;
    GameObject& canvas = MakeCanvas();
    RectTransform& dim = MakeRect("Dim", canvas.transform(), {0, 0});
    dim.anchorMin = {0, 0};
    dim.anchorMax = {1, 1};
    RectTransform& close = MakeRect("Close", dim.transform(), {80, 80});
    close.anchorMin = close.anchorMax = {1, 1};
    // With the pivot on the anchored corner and no offset, the button's top-right corner is the
    // anchor point itself, so its edges can be compared directly with the area's.
    close.pivot = {1, 1};
    EXPECT_TRUE(near(dim.ScreenRect(), {0, 0, 2400, 1080})) << "dimmer got " << str(dim.ScreenRect());
    Screen::Area content = Screen::contentArea();
    Rect box = close.ScreenRect();
    EXPECT_NEAR(box.xMax(), content.xMax(), 0.01f) << "close button's right edge: " << str(box);
    EXPECT_NEAR(box.yMax(), content.yMax(), 0.01f) << "close button's top edge: " << str(box);
    // A stretched rect deeper down stretches over its parent only.
    RectTransform& inner = MakeRect("Inner", close.transform(), {0, 0});
    inner.anchorMin = {0, 0};
    inner.anchorMax = {1, 1};
    EXPECT_TRUE(near(inner.ScreenRect(), box)) << "nested stretch got " << str(inner.ScreenRect());
    // A pop-up's group without a rect of its own lends its children the
    // canvas: its stretched dimmer covers the screen as well.
    GameObject& popup = Make("PopUp", &canvas.transform());
    RectTransform& popupDim = MakeRect("Dim", popup.transform(), {0, 0});
    popupDim.anchorMin = {0, 0};
    popupDim.anchorMax = {1, 1};
    RectTransform& board = MakeRect("Board", popupDim.transform(), {80, 80});
    board.anchorMin = board.anchorMax = {1, 1};
    board.pivot = {1, 1};
    EXPECT_TRUE(near(popupDim.ScreenRect(), {0, 0, 2400, 1080})) << "pop-up's dimmer got " << str(popupDim.ScreenRect());
    // The board has the close button's size, anchors and pivot, so it must land on the same pixels
    // although its dimmer hangs under a group without a rect.
    EXPECT_TRUE(near(board.ScreenRect(), box)) << "what it holds keeps to the area: " << str(board.ScreenRect());
    Screen::safeInsets = {};
    Screen::bannerStripUnits = 0;
}

TEST_F(UILayoutTest, AnchorsPivotAndCanvasScalePlaceTheRect) {
    // The square root of 1280 × 720 is 960, which is where the divisor comes from.
    const float s1000 = 1000.0f / 960.0f;  // match 0.5: the geometric mean of 1000/1280 and 1000/720
    // Matching width on the square screen gives 1000/1280 = 0.78125, so 200 units become 156.25
    // pixels starting at 500 - 78.125. For the last strip, 80 units at scale 1.5 are 120 pixels
    // and the -10 offset lowers the top by 15, from 1080 to 1065, which puts the bottom at 945.
    const LayoutCase cases[] = {
        {"centre point, 720p", 1280, 720, 0.5f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
         {540, 310, 200, 100}},
        {"centre point, 1080p scales by 1.5", 1920, 1080, 0.5f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
         {200, 100}, {810, 465, 300, 150}},
        {"centre point, square screen", 1000, 1000, 0.5f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
         {500 - 100 * s1000, 500 - 50 * s1000, 200 * s1000, 100 * s1000}},
        {"square screen matching width", 1000, 1000, 0.0f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
         {200, 100}, {421.875f, 460.9375f, 156.25f, 78.125f}},
        {"square screen matching height", 1000, 1000, 1.0f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
         {200, 100}, {500 - 138.8889f, 500 - 69.4444f, 277.7778f, 138.8889f}},
        {"stretch with a margin, 720p", 1280, 720, 0.5f, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20},
         {10, 10, 1260, 700}},
        {"stretch with a margin, 1080p", 1920, 1080, 0.5f, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20},
         {15, 15, 1890, 1050}},
        {"stretch on a square screen keeps the margin in canvas units", 1000, 1000, 0.5f, {0, 0}, {1, 1},
         {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10 * s1000, 10 * s1000, 1000 - 20 * s1000, 1000 - 20 * s1000}},
        {"bottom-left corner, pivot at its corner", 1280, 720, 0.5f, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50},
         {10, 20, 100, 50}},
        {"top-right corner, pivot at its corner", 1280, 720, 0.5f, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50},
         {1170, 660, 100, 50}},
        {"pivot top-left at the centre", 1280, 720, 0.5f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50},
         {640, 310, 100, 50}},
        {"a strip along the top", 1280, 720, 0.5f, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 640, 1280, 80}},
        {"a strip along the top, 1080p", 1920, 1080, 0.5f, {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 80},
         {0, 945, 1920, 120}},
    };
    for (const LayoutCase& c : cases) {
        SetScreen(c.screenW, c.screenH);
        GameObject& canvas = MakeCanvas();
        // The test above relies on the canvas as MakeCanvas leaves it, which fits the whole
        // reference in. The match factor needs this mode set explicitly.
        canvas.GetComponent<Canvas>()->screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
        canvas.GetComponent<Canvas>()->matchWidthOrHeight = c.match;
        RectTransform& r = MakeRect("Element", canvas.transform(), c.sizeDelta, c.position);
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        EXPECT_TRUE(near(r.ScreenRect(), c.expected))
            << c.name << ": expected " << str(c.expected) << ", got " << str(r.ScreenRect());
        // The centre is the middle of the rect, not its pivot; the cases with a pivot in a corner
        // tell the two apart.
        EXPECT_TRUE(near(r.ScreenCenter(), c.expected.center()))
            << c.name << ": centre expected " << str(c.expected.center()) << ", got " << str(r.ScreenCenter());
        Destroy(canvas);
        Frames(1);
    }
}

TEST_F(UILayoutTest, CanvasScaleFollowsTheScreen) {
    // 2560×720 is twice the reference width at the reference height, so the ratios are 2 and 1. A
    // match of 0.5 must give √2, where a plain average would give 1.5; the ends 0 and 1 must give
    // each ratio unblended.
    struct Case {
        Vector2 screen;
        float match, expected;
    } cases[] = {
        {{1280, 720}, 0.5f, 1}, {{1920, 1080}, 0.5f, 1.5f}, {{640, 360}, 0.5f, 0.5f},
        {{2560, 720}, 0.5f, std::sqrt(2.0f)}, {{2560, 720}, 0, 2}, {{2560, 720}, 1, 1},
        {{1000, 1000}, 0.5f, 1000.0f / 960.0f},
    };
    for (auto& c : cases) {
        float got = Canvas::ScaleFor(c.screen, {1280, 720}, c.match);
        EXPECT_NEAR(got, c.expected, 1e-4f) << "screen " << str(c.screen) << " match " << c.match;
    }
}

TEST_F(UILayoutTest, NestedRectsLayOutAgainstTheirParent) {
    GameObject& canvas = MakeCanvas();
    // The left half of the screen...
    RectTransform& panel = MakeRect("Panel", canvas.transform(), {0, 0});
    panel.anchorMin = {0, 0};
    // The anchors span half the width and the full height, and the zero sizeDelta adds nothing, so
    // the panel is 640×720.
    panel.anchorMax = {0.5f, 1};
    // ...and a square hugging its right edge, halfway up.
    RectTransform& child = MakeRect("Child", panel.transform(), {100, 100});
    child.anchorMin = child.anchorMax = {1, 0.5f};
    child.pivot = {1, 0.5f};
    EXPECT_TRUE(near(panel.ScreenRect(), {0, 0, 640, 720})) << "panel got " << str(panel.ScreenRect());
    EXPECT_TRUE(near(child.ScreenRect(), {540, 310, 100, 100})) << "child got " << str(child.ScreenRect());
    // The local rect is measured from the rect's own pivot: with the pivot on the right edge,
    // halfway up, it runs from -100 to 0 across and from -50 to 50 up.
    EXPECT_TRUE(near(child.rect(), {-100, -50, 100, 100})) << "local rect got " << str(child.rect());

    // The parent's Transform scale scales the child about the parent's pivot.
    RectTransform& box = MakeRect("Box", canvas.transform(), {200, 200});
    // The box is 200 units around (640, 360), so at scale 2 it reaches from (440, 160) to (840,
    // 560). The corner child starts at that top-right point and its 10 units become 20 pixels.
    box.transform().SetLocalScale(2);
    RectTransform& corner = MakeRect("Corner", box.transform(), {10, 10});
    corner.anchorMin = corner.anchorMax = {1, 1};
    corner.pivot = {0, 0};
    EXPECT_TRUE(near(corner.ScreenRect(), {840, 560, 20, 20})) << "scaled child got " << str(corner.ScreenRect());
}

TEST_F(UILayoutTest, AnObjectWithoutRectPassesItsParentsRectThrough) {
    GameObject& canvas = MakeCanvas();
    GameObject& group = Make("Group", &canvas.transform());
    // The group has no rect, but its Transform still counts: the child stretches over the canvas's
    // full 1280×720 and is then shifted by 100.
    group.transform().SetLocalPosition({100, 0, 0});
    RectTransform& full = MakeRect("Full", group.transform(), {0, 0});
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    EXPECT_TRUE(near(full.ScreenRect(), {100, 0, 1280, 720})) << "got " << str(full.ScreenRect());
}

TEST_F(UILayoutTest, TheTransformMovesTurnsAndScalesTheRect) {
    GameObject& canvas = MakeCanvas();
    RectTransform& r = MakeRect("Bar", canvas.transform(), {200, 100});
    // For a rect anchored to its parent's centre, local position and anchored position are the
    // same numbers, so moving the Transform must show in both. The left edge is 640 + 40 - 100 =
    // 580 and the bottom 360 - 20 - 50 = 290.
    r.transform().SetLocalPosition({40, -20, 0});
    EXPECT_EQ(r.anchoredPosition(), Vector2(40, -20));
    EXPECT_TRUE(near(r.ScreenRect(), {580, 290, 200, 100})) << "moved got " << str(r.ScreenRect());

    r.SetAnchoredPosition({0, 0});
    r.transform().SetLocalEulerZ(90);
    EXPECT_TRUE(near(r.ScreenRect(), {590, 260, 100, 200})) << "turned got " << str(r.ScreenRect());
    // Both probes lie 80 pixels from the centre, where the turn decides the answer: unturned, the
    // bar reaches 100 sideways and 50 upwards; turned, it is the other way round.
    EXPECT_FALSE(r.ContainsScreenPoint({640 + 80, 360})) << "the turned bar is 100 wide";
    EXPECT_TRUE(r.ContainsScreenPoint({640, 360 + 80})) << "the turned bar is 200 high";

    r.transform().SetLocalEulerZ(0);
    // A zero scale cannot be inverted to bring the point into the rect's own space, so the test
    // asks for a plain no, even for the point exactly on the pivot.
    r.transform().SetLocalScale(0);
    EXPECT_FALSE(r.ContainsScreenPoint({640, 360})) << "a rect scaled to nothing contains nothing";
}

// ---- drawing -----------------------------------------------------------------

TEST_F(UILayoutTest, AnImageWithoutSpriteIsAFlatColourQuadOverItsRect) {
    GameObject& canvas = MakeCanvas();
    Image& img = MakeImage("Panel", canvas.transform(), {200, 100});
    img.color = {1, 0, 0, 1};
    DrawList list = Draw();
    ASSERT_EQ(list.items.size(), 1u);
    const DrawItem& item = list.items[0];
    EXPECT_EQ(item.key.pass, 1) << "screen-space UI";
    EXPECT_TRUE(item.sprite.empty());
    EXPECT_EQ(item.vertices.size(), 4u);
    // Pixels, origin top-left: y 310..410 on screen is 310..410 from the top too.
    EXPECT_TRUE(near(Box(item), {540, 310, 200, 100})) << "got " << str(Box(item));
    for (auto& v : item.vertices) EXPECT_EQ(v.color, Color(1, 0, 0, 1));
}

TEST_F(UILayoutTest, DrawingFlipsToTopLeftPixelsAndTurnsWithTheTransform) {
    GameObject& canvas = MakeCanvas();
    Image& img = MakeImage("Top", canvas.transform(), {100, 50});
    auto rect = img.GetComponent<RectTransform>();
    // Anchors count upwards from the bottom, so {0, 1} is the top-left corner of the screen. In
    // the draw list that corner is y 0, which shows that the flip happened.
    rect->anchorMin = rect->anchorMax = {0, 1};
    rect->pivot = {0, 1};
    DrawList list = Draw();
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_TRUE(near(Box(list.items[0]), {0, 0, 100, 50})) << "top-left corner got " << str(Box(list.items[0]));

    // Back at the centre, the 100×50 image turned by 90° covers 50×100 pixels around (640, 360),
    // hence 615 and 310.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    img.transform().SetLocalEulerZ(90);
    list = Draw();
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_TRUE(near(Box(list.items[0]), {615, 310, 50, 100})) << "turned got " << str(Box(list.items[0]));
}

struct FillCase {
    const char* name;
    FillMethod method;
    // What the number means depends on the method: 0 and 1 are left and right for Horizontal,
    // bottom and top for Vertical, while for Radial360 0 is the bottom and 2 the top.
    int origin;
    float amount;
    // Since y grows downwards here, the lower half of the image is the one that starts at y 360.
    Rect expected;  // pixel box of the vertices; the image is 200×100 at the centre of 1280×720
};

TEST_F(UILayoutTest, FilledImagesSubmitOnlyTheirFilledPart) {
    const FillCase cases[] = {
        {"horizontal half from the left", FillMethod::Horizontal, 0, 0.5f, {540, 310, 100, 100}},
        {"horizontal half from the right", FillMethod::Horizontal, 1, 0.5f, {640, 310, 100, 100}},
        {"horizontal quarter", FillMethod::Horizontal, 0, 0.25f, {540, 310, 50, 100}},
        {"vertical half from the bottom", FillMethod::Vertical, 0, 0.5f, {540, 360, 200, 50}},
        {"vertical half from the top", FillMethod::Vertical, 1, 0.5f, {540, 310, 200, 50}},
        // From the bottom clockwise: a quarter is the lower-left quadrant.
        {"radial quarter from the bottom", FillMethod::Radial360, 0, 0.25f, {540, 360, 100, 50}},
        {"radial half from the top", FillMethod::Radial360, 2, 0.5f, {640, 310, 100, 100}},
        {"full", FillMethod::Horizontal, 0, 1.0f, {540, 310, 200, 100}},
    };
    GameObject& canvas = MakeCanvas();
    Image& img = MakeImage("Bar", canvas.transform(), {200, 100});
    img.imageType = ImageType::Filled;
    // One image serves all the cases, so each case sets method, origin and amount, leaving nothing
    // over from the case before.
    for (const FillCase& c : cases) {
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.SetFillAmount(c.amount);
        DrawList list = Draw();
        ASSERT_EQ(list.items.size(), 1u) << c.name;
        EXPECT_TRUE(near(Box(list.items[0]), c.expected))
            << c.name << ": expected " << str(c.expected) << ", got " << str(Box(list.items[0]));
    }

    img.fillMethod = FillMethod::Horizontal;
    img.fillOrigin = 0;
    // The vertex box cannot tell a cropped sprite from a squeezed one, as both are 100 pixels wide
    // at half fill. The texture coordinates can: cropped, u stops at 0.5; squeezed, it would run
    // to 1.
    img.SetFillAmount(0.5f);
    DrawList list = Draw();
    for (auto& v : list.items[0].vertices)
        EXPECT_LE(v.uv.x, 0.5f + 1e-4f) << "a half fill shows the left half of the sprite, not all of it squeezed";

    // Nothing at all may be submitted, not even a quad of zero width.
    img.SetFillAmount(0);
    EXPECT_TRUE(Draw().items.empty()) << "an empty fill draws nothing";
    img.SetFillAmount(1.7f);
    EXPECT_EQ(img.fillAmount(), 1.0f) << "fill amount is clamped";
    img.SetFillAmount(-1);
    EXPECT_EQ(img.fillAmount(), 0.0f) << "fill amount is clamped";
}

TEST_F(UILayoutTest, RadialFillCoversTheSweptAreaOnly) {
    GameObject& canvas = MakeCanvas();
    Image& img = MakeImage("Dial", canvas.transform(), {200, 200});
    img.imageType = ImageType::Filled;
    img.fillMethod = FillMethod::Radial360;
    // The amounts end in different parts of the square, some just past an edge's middle and others
    // close to a full turn, so the outline needs different numbers of corners.
    for (float amount : {0.1f, 0.3f, 0.5f, 0.8f, 0.95f}) {
        img.SetFillAmount(amount);
        DrawList list = Draw();
        ASSERT_EQ(list.items.size(), 1u);
        const DrawItem& item = list.items[0];
        float area = 0;
        // The indices are a plain triangle list, three to a triangle. Summing real areas catches
        // what a bounding box misses, such as a wedge cut off at the wrong angle.
        for (std::size_t i = 0; i + 2 < item.indices.size(); i += 3) {
            Vector2 a = item.vertices[item.indices[i]].position, b = item.vertices[item.indices[i + 1]].position,
                    c = item.vertices[item.indices[i + 2]].position;
            // Half the cross product of two sides is the triangle's area. The absolute value makes
            // the winding irrelevant, and it also means overlapping triangles count twice and push
            // the sum above the expected area.
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        // On a square, equal angles sweep equal areas only at the 45° steps, so
        // compare with the exact area of the swept part of the square.
        auto swept = [](float t) {
            // Area of a 2×2 square swept from the bottom, t of a full turn.
            float total = 0, deg = t * 360;
            // Octants alternate: from an edge's middle to a corner, then back.
            for (int k = 0; k * 45.0f < deg; ++k) {
                // The part of octant k that the sweep covers: 45° for the octants already passed,
                // the remainder for the last one.
                float d = std::min(45.0f, deg - k * 45.0f);
                // Half a side is 1 long, so a sweep of d degrees from an edge's middle cuts a
                // right triangle of area tan(d)/2. An odd octant starts at the corner, so the part
                // not yet swept is taken from its 0.5. For 0.3 of a turn, 108°, that is 0.5 + 0.5
                // + tan(18°)/2 = 1.162.
                total += k % 2 == 0 ? std::tan(d * Mathf::Deg2Rad) * 0.5f
                                    : 0.5f - std::tan((45 - d) * Mathf::Deg2Rad) * 0.5f;
            }
            return total;
        };
        // The 2×2 square has area 4, so dividing by it gives the swept share. For 0.1 of a turn
        // that is about 3633 square pixels, well away from the 4000 that a share proportional to
        // the angle would give.
        float expected = swept(amount) / 4.0f * 200 * 200;
        EXPECT_NEAR(area, expected, 1.0f) << "fill " << amount;
    }
}

TEST_F(UILayoutTest, TextSubmitsItsBoxAlignmentAndScaledFont) {
    SetScreen(1920, 1080);
    GameObject& canvas = MakeCanvas();
    RectTransform& r = MakeRect("Label", canvas.transform(), {200, 50});
    Text& text = r.gameObject().AddComponent<Text>();
    text.text = "Next";
    text.fontSize = 24;
    text.bold = true;
    struct Case {
        TextAnchor anchor;
        // -1, 0 and 1 stand for left, middle and right in x and for top, middle and bottom in y,
        // following the draw list's downward y.
        int x, y;
    } cases[] = {{TextAnchor::UpperLeft, -1, -1}, {TextAnchor::MiddleCenter, 0, 0}, {TextAnchor::LowerRight, 1, 1},
                 {TextAnchor::MiddleLeft, -1, 0}, {TextAnchor::UpperCenter, 0, -1}};
    for (auto& c : cases) {
        text.alignment = c.anchor;
        DrawList list = Draw();
        ASSERT_EQ(list.items.size(), 1u);
        const DrawItem& item = list.items[0];
        EXPECT_EQ(item.kind, DrawItem::Kind::Text);
        EXPECT_EQ(item.alignX, c.x) << EnumName(c.anchor);
        EXPECT_EQ(item.alignY, c.y) << EnumName(c.anchor);
        // At scale 1.5 the 200×50 label is 300×75 pixels around (960, 540). The box is the whole
        // rect and stays the same for each alignment; the alignment travels separately.
        EXPECT_TRUE(near(item.textMin, {810, 502.5f})) << "box min got " << str(item.textMin);
        EXPECT_TRUE(near(item.textMax, {1110, 577.5f})) << "box max got " << str(item.textMax);
        EXPECT_FLOAT_EQ(item.fontPixels, 36) << "24 canvas units at scale 1.5";
        EXPECT_EQ(item.text, "Next");
        EXPECT_TRUE(item.bold);
    }
    text.text.clear();
    EXPECT_TRUE(Draw().items.empty()) << "empty text draws nothing";
}

// A label too big for its rect is drawn smaller until its letters fit (whole
// words on a line, wrapped lines in the height), never below its floor; one
// that fits keeps its size, and bestFit off keeps it whatever happens.
TEST_F(UILayoutTest, ALabelShrinksToFitItsRect) {
    struct Case {
        const char* name;
        const char* text;
        Vector2 rect;
        bool wrap, bestFit;
        bool shrinks;
    };
    // Without wrapping, the whole text has to fit the width. With wrapping, a single long word
    // still cannot be broken, and a long sentence may fit the width but need too many lines. The
    // last case repeats the second one's text and rect with bestFit off, so that flag alone makes
    // the difference.
    const Case cases[] = {
        {"fits as it is", "Next", {200, 60}, true, true, false},
        {"too wide for one line", "No, thanks", {130, 50}, false, true, true},
        {"a long word cannot wrap", "Unbelievable", {100, 80}, true, true, true},
        {"wrapped lines too tall", "Bubble bath for the happy hippo", {200, 60}, true, true, true},
        {"turned off", "No, thanks", {130, 50}, false, false, false},
    };
    for (const Case& c : cases) {
        GameObject& canvas = MakeCanvas();
        RectTransform& r = MakeRect("Label", canvas.transform(), c.rect);
        Text& text = r.gameObject().AddComponent<Text>();
        text.text = c.text;
        text.fontSize = 36;
        text.wrap = c.wrap;
        text.bestFit = c.bestFit;
        text.alignment = TextAnchor::MiddleCenter;
        DrawList list = Draw();
        ASSERT_EQ(list.items.size(), 1u) << c.name;
        // The canvas scale is 1 here, so an unshrunk label reports its 36 units as 36 pixels.
        const float px = list.items[0].fontPixels;
        if (c.shrinks) {
            EXPECT_LT(px, 36) << c.name;
            EXPECT_GE(px, 18) << c.name << ": not below half its size";
        } else {
            EXPECT_FLOAT_EQ(px, 36) << c.name;
        }
        auto ink = text.InkScreenRect();
        // The ink rect is optional and is dereferenced below, so its absence has to end the test
        // here.
        ASSERT_TRUE(ink) << c.name << ": the test font (fonts-dejavu-core) is missing";
        Rect box = r.ScreenRect();
        if (c.bestFit) {
            // Half a pixel of slack allows for the rounding of glyph edges.
            EXPECT_LE(ink->width, box.width + 0.5f) << c.name << ": ink " << str(*ink) << " in " << str(box);
            EXPECT_LE(ink->height, box.height + 0.5f) << c.name << ": ink " << str(*ink) << " in " << str(box);
            EXPECT_NEAR(ink->center().x, box.center().x, 1) << c.name << ": centred";
        } else {
            // Shows that the text really is too wide at full size; if it fitted anyway, keeping
            // the size would prove nothing.
            EXPECT_GT(ink->width, box.width) << c.name << ": runs out of its rect";
        }
        // The next case asserts a single item in the list, so this canvas and its label must be
        // gone before its Draw().
        Destroy(canvas);
        Frames(1);
    }
}

TEST_F(UILayoutTest, ManyElementsSubmitInHierarchyOrder) {
    GameObject& canvas = MakeCanvas();
    std::vector<std::string> expected;
    // Ten panels of four: 50 images, nested, created out of hierarchy order.
    std::vector<Transform*> panels;
    for (int p = 0; p < 10; ++p) {
        std::string name = "panel" + std::to_string(p);
        panels.push_back(&MakeImage(name.c_str(), canvas.transform(), {100, 100}).transform());
    }
    // Children are made one per panel in turn, p0c0, p1c0 and so on, while the hierarchy wants all
    // of a panel's children together. A list in creation order would therefore fail.
    for (int k = 0; k < 4; ++k)
        for (int p = 0; p < 10; ++p) {
            std::string name = "p" + std::to_string(p) + "c" + std::to_string(k);
            MakeImage(name.c_str(), *panels[p], {10, 10});
        }
    // Moves panel 3 behind the others, and its four children with it, so sibling order differs
    // from creation order among the panels as well.
    panels[3]->SetAsLastSibling();
    // The expected names come from the hierarchy walk itself, keeping just the objects with an
    // Image, so the canvas is left out.
    for (GameObject* go : rt->HierarchyOrder())
        if (go->GetComponent<Image>()) expected.push_back(go->name);
    ASSERT_EQ(expected.size(), 50u);

    DrawList list = Draw();
    // Each item is known by its submitting object's hierarchy position.
    std::vector<GameObject*> order = rt->HierarchyOrder();
    std::vector<std::string> got;
    // sequence is an index into the full hierarchy walk, objects without an image included. at()
    // turns an index out of range into a failure.
    for (auto& item : list.items) got.push_back(order.at(item.key.sequence)->name);
    EXPECT_EQ(got, expected);
    for (auto& item : list.items) EXPECT_EQ(item.key.canvas, list.items[0].key.canvas) << "one canvas";
}

TEST_F(UILayoutTest, CanvasesDrawBySortingLayerThenOrderThenHierarchy) {
    GameObject& a = MakeCanvas("A");
    GameObject& b = MakeCanvas("B");
    GameObject& c = MakeCanvas("C");
    a.GetComponent<Canvas>()->sortingOrder = 5;
    // C keeps sorting order 0 and still has to draw above A's 5, because the layer is compared
    // before the order.
    c.GetComponent<Canvas>()->sortingLayerName = "UI_Layer";
    Image& ia = MakeImage("a", a.transform(), {10, 10});
    Image& ib = MakeImage("b", b.transform(), {10, 10});
    Image& ic = MakeImage("c", c.transform(), {10, 10});
    // The colours serve as name tags: each canvas has one image, so the first vertex's colour
    // tells which canvas an item came from.
    ia.color = {1, 0, 0, 1};
    ib.color = {0, 1, 0, 1};
    ic.color = {0, 0, 1, 1};
    DrawList list = Draw();
    ASSERT_EQ(list.items.size(), 3u);
    // B (Default, 0) under A (Default, 5) under C (UI_Layer).
    EXPECT_EQ(list.items[0].vertices[0].color, ib.color);
    EXPECT_EQ(list.items[1].vertices[0].color, ia.color);
    EXPECT_EQ(list.items[2].vertices[0].color, ic.color);

    // A and B now tie on layer and order, so A, made first, moves below B.
    a.GetComponent<Canvas>()->sortingOrder = 0;
    list = Draw();
    EXPECT_EQ(list.items[0].vertices[0].color, ia.color) << "same layer and order: hierarchy order";
    EXPECT_EQ(list.items[1].vertices[0].color, ib.color);

    a.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Draw().items.size(), 2u) << "a disabled canvas draws nothing";
}

TEST_F(UILayoutTest, ButtonsTintTheirImage) {
    GameObject& canvas = MakeCanvas();
    Image& img = MakeImage("Play", canvas.transform(), {100, 100});
    img.color = {1, 1, 1, 1};
    Button& button = img.gameObject().AddComponent<Button>();
    Frames(1);
    EXPECT_EQ(Draw().items.at(0).vertices[0].color, Color(1, 1, 1, 1)) << "interactable: as is";
    // No frame runs between this change and the next Draw(), so the tint has to be worked out
    // while the list is built. The same holds for switching the button off below.
    button.interactable = false;
    EXPECT_EQ(Draw().items.at(0).vertices[0].color.a, 0.5f) << "not interactable: half alpha";
    button.SetEnabled(false);
    EXPECT_EQ(Draw().items.at(0).vertices[0].color.a, 1.0f) << "a disabled button does not tint";

    // A button tints its target graphic on another object, and not its own image.
    button.SetEnabled(true);
    // The button is still not interactable at this point, so whichever image it targets must come
    // out at half alpha. The icon was made after the button's image and so is the second item.
    Image& other = MakeImage("Icon", canvas.transform(), {10, 10});
    button.targetGraphic = Ref<Image>(other);
    Frames(1);
    DrawList list = Draw();
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].vertices[0].color.a, 1.0f) << "own image no longer the target";
    EXPECT_EQ(list.items[1].vertices[0].color.a, 0.5f) << "the target is dimmed";
}

TEST_F(UILayoutTest, NativeSizeAndPreservedAspectUseTheSpritesPixels) {
    // The content root is shared by everything that loads sprites, so it is remembered here and
    // put back at the end.
    std::string savedRoot = Sprites::contentRoot();
    // The process id keeps test processes running at the same time from sharing a directory and
    // deleting each other's file.
    auto dir = std::filesystem::temp_directory_path() / ("tinyvet-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "art");
    // The stream is a temporary, closed at the end of this statement, so the file is completely
    // written before any sprite is looked up.
    std::ofstream(dir / "art" / "wide.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32"><rect width="64" height="32"/></svg>)";
    Sprites::SetContentRoot(dir.string());

    GameObject& canvas = MakeCanvas();
    Image& img = MakeImage("Wide", canvas.transform(), {200, 200});
    img.sprite = {"wide.svg"};
    auto r = img.GetComponent<RectTransform>();
    // The anchors span 768×432 and the 200×200 sizeDelta is added, so the rect is 968×632. The
    // largest 2:1 box inside it is 968×484, limited by the width.
    r->anchorMin = {0.2f, 0.2f};
    r->anchorMax = {0.8f, 0.8f};
    img.preserveAspect = true;
    DrawList list = Draw();
    ASSERT_EQ(list.items.size(), 1u);
    Rect box = Box(list.items[0]);
    EXPECT_NEAR(box.width / box.height, 2.0f, 1e-3f) << "drawn at the sprite's 2:1, got " << str(box);
    EXPECT_TRUE(near(box.center(), {640, 360})) << "centred on the pivot, got " << str(box.center());
    EXPECT_EQ(list.items[0].sprite, "wide.svg");
    // The sprite is to be rasterised at the width it is drawn with, 968 pixels, not at its own 64.
    EXPECT_EQ(list.items[0].rasterWidth, static_cast<int>(std::lround(box.width)));

    img.SetNativeSize();
    EXPECT_EQ(r->sizeDelta, Vector2(64, 32));
    // If the anchors stayed apart, their span would be added to the 64×32 and the image would be
    // far larger than its sprite.
    EXPECT_EQ(r->anchorMax, r->anchorMin) << "native size closes the anchors";
    EXPECT_TRUE(near(r->ScreenRect().size(), {64, 32})) << "got " << str(r->ScreenRect());

    Sprites::SetContentRoot(savedRoot);
    std::filesystem::remove_all(dir);
}

TEST_F(UILayoutTest, SlicedImagesKeepTheirBorders) {
    GameObject& canvas = MakeCanvas();
    Image& img = MakeImage("Panel", canvas.transform(), {300, 100});
    img.sprite = {"panel.svg"};  // missing: the placeholder's 100×100 pixels stand in
    img.imageType = ImageType::Sliced;
    img.sliceBorder = {20, 10};
    DrawList list = Draw();
    ASSERT_EQ(list.items.size(), 1u);
    const DrawItem& item = list.items[0];
    // Nine patches share a grid of four by four vertices, and each patch is two triangles of three
    // indices.
    EXPECT_EQ(item.vertices.size(), 16u);
    EXPECT_EQ(item.indices.size(), 9u * 6u);
    // The second column of vertices sits a border in from the left edge.
    std::vector<float> xs;
    for (auto& v : item.vertices) xs.push_back(v.position.x);
    // std::unique merges neighbours only, so the positions are sorted first. The tolerance folds
    // rounding differences within a column, leaving one value for each of the four columns.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end(), [](float a, float b) { return near(a, b); }), xs.end());
    ASSERT_EQ(xs.size(), 4u);
    // The image is three times as wide as the placeholder, so plain stretching would turn the 20
    // pixel border into 60. Here the middle column takes up the extra width.
    EXPECT_NEAR(xs[1] - xs[0], 20, 0.01f);
    EXPECT_NEAR(xs[3] - xs[2], 20, 0.01f);
}

TEST_F(UILayoutTest, GraphicTweensDriveFillColourAndAlpha) {
    GameObject& canvas = MakeCanvas();
    Image& bar = MakeImage("fillBar", canvas.transform(), {400, 40});
    bar.imageType = ImageType::Filled;
    bar.SetFillAmount(0);
    // The ease is named because the check at half time depends on it: with any curve that is not
    // symmetrical about its middle, 1 of 2 seconds would not give 0.25.
    DOFillAmount(bar, 0.5f, 2).SetEase(Ease::Linear);
    Seconds(1);
    EXPECT_NEAR(bar.fillAmount(), 0.25f, 0.01f) << "halfway through a linear 0 → 0.5";
    // 2.5 seconds have passed in all, beyond the tween's 2, so the fill must rest exactly on its
    // end value.
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.5f);
    DOFillAmount(bar, 3, 0.5f);
    Seconds(1);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1) << "asked for more than full: full";

    Text& label = MakeRect("amount", canvas.transform(), {100, 40}).gameObject().AddComponent<Text>();
    label.color = {0.13f, 0.69f, 0.07f, 1};
    // The two tweens run side by side on different graphics for half a second. The full second
    // below lets both finish, so the colours can be compared exactly.
    DOFade(label, 0, 0.5f);
    DOColor(bar, {1, 0, 0, 1}, 0.5f);
    Seconds(1);
    EXPECT_EQ(label.color, Color(0.13f, 0.69f, 0.07f, 0)) << "fading keeps the colour";
    EXPECT_EQ(bar.color, Color(1, 0, 0, 1));
}

}  // namespace
