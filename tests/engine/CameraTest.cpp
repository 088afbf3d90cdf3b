// Screen ↔ world mapping of the orthographic camera, and which camera is main.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Puts cameras on screens of various shapes and checks where pixels land in the world and where
// world points land on the screen. Screen's size, insets and banner strip are static, so a test
// sets them before it maps; the tests that leave the size alone count on 1280 by 720. The static
// mappings go through whichever camera Camera::main() picks, or a default view when there is none,
// so the tests that loop over a table destroy each camera before the next row. Screen y grows
// upwards, as world y does.
std::string str(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Allows 1e-3 on each axis, for world units and pixels alike. These are EXPECTs, so one call can
// report all three axes.
void expectNear(Vector3 got, Vector3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what << ": expected " << str(want) << ", got " << str(got);
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what << ": expected " << str(want) << ", got " << str(got);
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what << ": expected " << str(want) << ", got " << str(got);
}

class CameraTest : public EngineTest {
protected:
    // The default z of -10 makes a screen z of 10 land on world z 0. The tag makes the camera a
    // preferred one for Camera::main(); pass false for one that can only be the fallback. The
    // camera belongs to the new object, so the reference is good only as long as that object
    // lives.
    Camera& MakeCamera(const char* name, Vector3 at = {0, 0, -10}, bool tagged = true) {
        GameObject& go = Make(name);
        if (tagged) go.tag = "MainCamera";
        go.transform().SetPosition(at);
        return go.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, ScreenToWorldTable) {
    // The cameras keep a half height of 5, which gives 5 * 16 / 9 = 8.89 units.
    const float w169 = 5 * 16.0f / 9.0f;  // half width at 16:9
    struct Case {
        const char* name;
        int screenW, screenH;
        float aspect;         // the camera's; 0 follows the screen
        Vector3 cameraAt;
        Vector3 screen;
        Vector3 world;
    };
    // At 1280x720 a unit is 72 pixels, so pixel x 100 is -8.89 + 100 / 72 = -7.5. At 1024x768 the
    // width decides: 1024 / 17.78 = 57.6 pixels a unit, and the half height grows to 384 / 57.6 =
    // 6.67. With aspect 2 the area is 20 units wide, so 1280 / 20 = 64 pixels a unit and a half
    // height of 360 / 64 = 5.625.
    const Case cases[] = {
        {"centre", 1280, 720, 0, {0, 0, -10}, {640, 360, 10}, {0, 0, 0}},
        {"bottom-left corner", 1280, 720, 0, {0, 0, -10}, {0, 0, 10}, {-w169, -5, 0}},
        {"top-right corner", 1280, 720, 0, {0, 0, -10}, {1280, 720, 10}, {w169, 5, 0}},
        {"top edge is y 5", 1280, 720, 0, {0, 0, -10}, {100, 720, 10}, {-w169 + 100 * 2 * w169 / 1280, 5, 0}},
        // Expand: the 16:9 play area stays whole; a 4:3 screen sees more above and below.
        {"4:3 screen", 1024, 768, 0, {0, 0, -10}, {0, 768, 10}, {-w169, w169 * 0.75f, 0}},
        {"4:3 screen, play area's top edge", 1024, 768, 0, {0, 0, -10}, {512, 384 + 5 * 1024 / (2 * w169), 10}, {0, 5, 0}},
        // A 20:9 screen sees more to the sides.
        {"20:9 screen", 2400, 1080, 0, {0, 0, -10}, {0, 0, 10}, {-5 * 20.0f / 9.0f, -5, 0}},
        {"4:3 tablet at 2732x2048", 2732, 2048, 0, {0, 0, -10}, {2732, 2048, 10}, {w169, w169 * 2048 / 2732, 0}},
        {"same view at twice the pixels", 2560, 1440, 0, {0, 0, -10}, {2560, 0, 10}, {w169, -5, 0}},
        // A scene's aspect is its play area's: a 2:1 area on a 16:9 screen is seen whole, not stretched.
        {"camera aspect set by the scene", 1280, 720, 2, {0, 0, -10}, {0, 0, 10}, {-10, -10 * 9.0f / 16.0f, 0}},
        {"camera moved", 1280, 720, 0, {3, -2, -10}, {640, 360, 10}, {3, -2, 0}},
        {"camera moved, corner", 1280, 720, 0, {3, -2, -10}, {1280, 720, 10}, {3 + w169, 3, 0}},
        {"z is camera z plus screen z", 1280, 720, 0, {0, 0, -10}, {640, 360, 0}, {0, 0, -10}},
    };
    for (const Case& c : cases) {
        Screen::width = c.screenW;
        Screen::height = c.screenH;
        Camera& cam = MakeCamera("cam", c.cameraAt);
        cam.aspect = c.aspect;
        expectNear(cam.ScreenToWorldPoint(c.screen), c.world, c.name);
        expectNear(Camera::ScreenToWorld(c.screen), c.world, std::string(c.name) + " (through main)");
        // The way back also restores screen z, which is world z less the camera's z: 0 - (-10) =
        // 10.
        expectNear(cam.WorldToScreenPoint(c.world), c.screen, std::string(c.name) + " (back to the screen)");
        // A tagged camera left alive could be picked as main in the next row, and the static
        // mapping would then go through the wrong one.
        Destroy(cam.gameObject());
        Frames(1);
    }
}

// The play area fits inside the content area: the safe area less the banner
// strip. Its centre is the camera's; what lies outside it is extra view.
TEST_F(CameraTest, ThePlayAreaKeepsInsideTheSafeAreaAndBelowTheBannerStrip) {
    const float w169 = 5 * 16.0f / 9.0f;
    struct Case {
        const char* name;
        int screenW, screenH;
        ScreenInsets insets;
        float bannerUnits;
        Vector2 wantCentre;       // pixel of the camera's centre
        float wantPixelsPerUnit;  // the play area's fit
    };
    // The strip comes off the top and scales with the area: 64 pixels at 720p leave 656, so the
    // centre is at 328 and a unit is 65.6 pixels. On the 1024x768 tablet it is 64 * 1024 / 1280 =
    // 51.2 pixels, and the centre (768 - 51.2) / 2 = 358.4. With a 128 pixel notch, 1152 are left
    // and the centre is at 128 + 576 = 704.
    const Case cases[] = {
        {"nothing kept", 1280, 720, {}, 0, {640, 360}, 72},
        {"a notch on the left of a 20:9 phone", 2400, 1080, {120, 0, 0, 0}, 0, {1260, 540}, 108},
        {"a notch on the left of a 16:9 phone", 1280, 720, {128, 0, 0, 0}, 0, {704, 360}, 1152 / (2 * w169)},
        {"the banner strip at 720p", 1280, 720, {}, 64, {640, 328}, 65.6f},
        {"the banner strip on a 4:3 tablet", 1024, 768, {}, 64, {512, 358.4f}, 1024 / (2 * w169)},
        {"rounded corners and the strip", 2400, 1080, {0, 40, 0, 40}, 64, {1200, 40 + (1000 - 64 * 1000.0f / 720) / 2},
         (1000 - 64 * 1000.0f / 720) / 10},
    };
    for (const Case& c : cases) {
        Screen::width = c.screenW;
        Screen::height = c.screenH;
        // Set in each row, even to nothing, because the static values of the row before would
        // otherwise stay in force.
        Screen::safeInsets = c.insets;
        Screen::bannerStripUnits = c.bannerUnits;
        // Off the origin, so a fit that forgot the camera's position would miss the expected
        // centre.
        Camera& cam = MakeCamera("cam", {2, 1, -10});
        Vector3 centre = cam.WorldToScreenPoint({2, 1, 0});
        EXPECT_NEAR(centre.x, c.wantCentre.x, 0.05f) << c.name;
        EXPECT_NEAR(centre.y, c.wantCentre.y, 0.05f) << c.name;
        EXPECT_NEAR(cam.pixelsPerUnit(), c.wantPixelsPerUnit, 0.01f) << c.name;
        // The play area's corners are inside the content area, the view reaches the screen's edges.
        Screen::Area content = Screen::contentArea();
        // With the camera at (2, 1) these corners are (-6.89, -4) and (10.89, 6).
        Vector3 lo = cam.WorldToScreenPoint({2 - w169, 1 - 5, 0}), hi = cam.WorldToScreenPoint({2 + w169, 1 + 5, 0});
        EXPECT_GE(lo.x, content.x - 0.05f) << c.name;
        EXPECT_GE(lo.y, content.y - 0.05f) << c.name;
        EXPECT_LE(hi.x, content.xMax() + 0.05f) << c.name;
        EXPECT_LE(hi.y, content.yMax() + 0.05f) << c.name;
        // Insets and strip shift the play area but do not cut the view, whose corners must still
        // map to pixel (0, 0) and to the full screen size.
        Camera::WorldRect view = cam.ViewRect();
        expectNear(cam.WorldToScreenPoint({view.xMin, view.yMin, 0}), {0, 0, 10}, std::string(c.name) + " view corner");
        expectNear(cam.WorldToScreenPoint({view.xMax, view.yMax, 0}),
                   {static_cast<float>(c.screenW), static_cast<float>(c.screenH), 10}, std::string(c.name) + " far corner");
        Destroy(cam.gameObject());
        Frames(1);
    }
}

TEST_F(CameraTest, SizeSetsTheWorldHeight) {
    Camera& cam = MakeCamera("cam");
    // The size is half the view's height. At 2.5 the 720 pixels cover 5 units, or 144 pixels a
    // unit, so the top edge is 360 / 144 = 2.5 above the centre.
    cam.orthographicSize = 2.5f;
    EXPECT_FLOAT_EQ(cam.worldHeight(), 5);
    EXPECT_NEAR(cam.worldWidth(), 5 * 16.0f / 9.0f, 1e-4f);
    expectNear(cam.ScreenToWorldPoint({640, 720, 10}), {0, 2.5f, 0}, "top edge at size 2.5");
}

TEST_F(CameraTest, WithoutACameraTheDefaultViewIsUsed) {
    ASSERT_EQ(Camera::main(), nullptr);
    // Screen z 0 gives world z 0 here, where a camera at z -10 would give -10.
    expectNear(Camera::ScreenToWorld({640, 720, 0}), {0, 5, 0}, "top centre of the default view");
    expectNear(Camera::ScreenToWorld({0, 0, 0}), {-5 * 16.0f / 9.0f, -5, 0}, "bottom-left of the default view");
    expectNear(Camera::WorldToScreen({0, 0, 0}), {640, 360, 0}, "origin on the default view");
    Screen::width = 720;  // portrait: the 16:9 play area fits by width, the view extends up and down
    Screen::height = 1280;
    // 720 pixels over 17.78 units is 40.5 a unit. Pixel y 640 is the middle of 1280, so the point
    // lies at the half width and at height 0.
    expectNear(Camera::ScreenToWorld({720, 640, 0}), {5 * 16.0f / 9.0f, 0, 0}, "portrait right edge");
}

// Each step builds on the cameras left by the steps before it, so their order matters.
TEST_F(CameraTest, MainPrefersAnEnabledTaggedCamera) {
    Camera& plain = MakeCamera("plain", {0, 0, -10}, false);
    EXPECT_EQ(Camera::main(), &plain) << "with no tagged camera, the first live one";
    Camera& disabledTagged = MakeCamera("disabledTagged");
    disabledTagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &plain) << "a disabled tagged camera is not preferred";
    Camera& tagged = MakeCamera("tagged", {7, 0, -10});
    EXPECT_EQ(Camera::main(), &tagged) << "the enabled tagged camera, though created later";
    expectNear(Camera::ScreenToWorld({640, 360, 10}), {7, 0, 0}, "mapping goes through the main camera");
    tagged.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &plain) << "an inactive camera is not live";
    // No frame runs before the next check, so the camera has to drop out as soon as it is marked
    // for destruction.
    Destroy(plain.gameObject());
    // The one camera left is disabled and is still main: being disabled costs it the preference
    // for its tag, not its place as the fallback.
    EXPECT_EQ(Camera::main(), &disabledTagged) << "a camera being destroyed is not live";
    Destroy(disabledTagged.gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
