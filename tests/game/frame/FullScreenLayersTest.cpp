// Full-screen layers (dimmers, fades, pop-up backdrops) as the software
// renderer draws them. A picture covering the screen is the dearest thing in
// a frame: drawn from a sprite of the screen's shape, untinted, it is one
// straight copy; a square sprite stretched to 16:9, or a tinted one, goes
// through SDL's scaling or modulating blitter, several times slower, and
// made pop-up frames miss the frame time.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/data/BuildTable.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlSurfaceBackend.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/app/ScriptRunner.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using FullScreenLayersTest = frametest::FrameTest;

std::string pathOf(const engine::GameObject& o) {
    std::string at = o.name;
    for (engine::Transform* p = o.transform().parent(); p; p = p->parent()) at = p->gameObject().name + "/" + at;
    return at;
}

TEST_F(FullScreenLayersTest, EveryFullScreenPictureIsOfTheScreensShapeAndUntinted) {
    for (const char* chain : {"clinic", "farm"}) {
        std::string error;
        auto table = engine::BuildTable::Load(frametest::kContent + "/build.json", chain, error);
        ASSERT_TRUE(table) << error;
        ASSERT_TRUE(engine::SceneLoader::Install(*rt, frametest::Content(), chain, error)) << error;
        for (const auto& e : table->entries()) {
            SCOPED_TRACE(std::string(chain) + "/" + e.name);
            rt->LoadNow(e.index);
            // Hidden pop-ups included: they are what shows over a frame later.
            for (engine::GameObject* o : rt->LiveObjects()) {
                auto image = o->GetComponent<engine::Image>();
                auto rect = o->GetComponent<engine::RectTransform>();
                if (!image || !rect || image->sprite.empty()) continue;
                const engine::Rect r = rect->ScreenRect();
                if (r.width < 1280 - 1 || r.height < 720 - 1) continue;
                const engine::Vector2 n = engine::Sprites::NativeSize(image->sprite);
                EXPECT_NEAR(n.x / n.y, 1280.0f / 720.0f, 0.01f)
                    << pathOf(*o) << ": " << image->sprite.path << " is " << n.x << "x" << n.y << ", stretched to the screen";
                const engine::Color c = image->color;
                EXPECT_TRUE(c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1)
                    << pathOf(*o) << ": a tinted full-screen picture; put its colour into " << image->sprite.path;
            }
        }
    }
}

// The privacy text opens over the consent question, whose dimmer already
// darkens the menu and whose board it covers: it darkens the menu no more.
TEST_F(FullScreenLayersTest, ThePrivacyTextOverTheConsentQuestionDimsTheMenuNoFurther) {
    engine::SdlSurfaceBackend backend(1280, 720);
    ASSERT_TRUE(backend.ok());
    engine::Renderer renderer(&backend);
    renderer.Install(*rt, false);
    Open(0);
    Frames(1);
    auto at = [](const std::string& path) -> engine::GameObject& {
        auto f = engine::ScriptTargets::Resolve(path);
        if (!f.object) throw std::runtime_error(path + ": " + f.why);
        return *f.object;
    };
    // A corner of the menu, outside every board.
    const engine::Vector2 corner{1270, 360};
    renderer.RenderFrame(*rt);
    const engine::Color question = backend.ReadPixel(static_cast<int>(corner.x), 720 - static_cast<int>(corner.y));
    Tap(at("/ConsentCanvas/ConsentPanel/Board/PrivacyLink"));
    ASSERT_TRUE(engine::ScriptTargets::Shown(at("/ConsentCanvas/PrivacyText")));
    renderer.RenderFrame(*rt);
    const engine::Color text = backend.ReadPixel(static_cast<int>(corner.x), 720 - static_cast<int>(corner.y));
    EXPECT_NEAR(text.r, question.r, 1.5f / 255);
    EXPECT_NEAR(text.g, question.g, 1.5f / 255);
    EXPECT_NEAR(text.b, question.b, 1.5f / 255);
    engine::Renderer::Uninstall(*rt);
}

}  // namespace
