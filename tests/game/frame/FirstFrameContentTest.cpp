// The window's first frame, before the first scene is open, is that scene's
// own background: each chain's first scene read with the game's classes.
#include <cmath>

#include "engine/app/FirstFrame.h"
#include "engine/render/Camera.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using FirstFrameContentTest = frametest::FrameTest;

TEST_F(FirstFrameContentTest, EachChainOpensOnItsFirstScenesColour) {
    struct Case {
        const char* file;
        engine::Color want;
    };
    const Case cases[] = {
        {"scenes/MainMenu.json", {1, 0xe3 / 255.0f, 0xef / 255.0f, 1}},
        {"scenes/FarmMenu.json", {0x9e / 255.0f, 0xe0 / 255.0f, 1, 1}},
    };
    for (const Case& c : cases) {
        const engine::Color got = engine::SceneBackground(frametest::Content(), c.file);
        EXPECT_NEAR(got.r, c.want.r, 1e-3f) << c.file;
        EXPECT_NEAR(got.g, c.want.g, 1e-3f) << c.file;
        EXPECT_NEAR(got.b, c.want.b, 1e-3f) << c.file;
    }
}

}  // namespace
