// The colour a window shows before its first scene is open comes from that
// scene's file: the camera the scene will draw with.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/app/FirstFrame.h"
#include "engine/data/ContentRoot.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineFixture.h"

namespace {
using namespace engine;
namespace fs = std::filesystem;

// Writes small JSON scenes into a temporary content root and checks which colour SceneBackground
// picks from them. A table of scenes covers the choice of camera, and a second test covers files
// that yield no scene. Where a file gives no colour, the expected value is the one a default-built
// Camera carries. The directory lives only from SetUp to TearDown, so scenes have to be written
// inside a test body.
bool same(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f &&
           std::fabs(a.a - b.a) < 1e-3f;
}

class FirstFrameTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's
        // directories; clearing it first drops what an earlier run with the same id left.
        root = fs::path(::testing::TempDir()) / ("first_frame_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
    }
    void TearDown() override {
        fs::remove_all(root);
        EngineTest::TearDown();
    }
    // objects is pasted as raw JSON between the array's brackets, so it must be a comma-separated
    // list with no trailing comma. The temporary stream closes at the end of the statement, so the
    // file is complete before Background reads it.
    void Scene(const std::string& name, const std::string& objects) {
        std::ofstream(root / "scenes" / (name + ".json")) << "{\"name\": \"" << name << "\", \"objects\": [" << objects
                                                          << "]}";
    }
    Color Background(const std::string& name) { return SceneBackground(ContentRoot(root.string()), "scenes/" + name + ".json"); }

    fs::path root;
};

TEST_F(FirstFrameTest, TheMainCameraGivesTheColourWhereverItIs) {
    const Color fresh = Camera{}.backgroundColor;
    struct Case {
        const char* what;
        const char* objects;
        Color want;
    };
    // Channels run from 0 to 1, so #ffe3ef is 1, 227/255 and 239/255. The first case puts the red
    // camera ahead of the tagged one, so taking the first camera would fail it.
    const Case cases[] = {
        {"the camera tagged MainCamera, after another",
         R"({"name": "Side", "components": [{"type": "Camera", "backgroundColor": "#ff0000"}]},
            {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": "#00ff00"}]})",
         {0, 1, 0, 1}},
        {"no MainCamera: the first camera",
         R"({"name": "Side", "components": [{"type": "Camera", "backgroundColor": "#0000ff"}]})", {0, 0, 1, 1}},
        {"a camera inside another object",
         R"({"name": "Rig", "children": [
              {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": "#ffe3ef"}]}]})",
         {1, 0xe3 / 255.0f, 0xef / 255.0f, 1}},
        {"a camera that keeps its own colour", R"({"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]})",
         fresh},
        {"no camera at all", R"({"name": "Nothing"})", fresh},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "S" + std::to_string(n++);
        Scene(name, c.objects);
        const Color got = Background(name);
        EXPECT_TRUE(same(got, c.want)) << c.what << ": got " << got.r << ", " << got.g << ", " << got.b;
    }
}

TEST_F(FirstFrameTest, AFileThatCannotBeReadGivesAFreshCamerasColour) {
    // The array and the outer object stay open, so this is not valid JSON.
    std::ofstream(root / "scenes" / "Broken.json") << "{\"name\": \"Broken\", \"objects\": [";
    EXPECT_TRUE(same(Background("Broken"), Camera{}.backgroundColor));
    EXPECT_TRUE(same(Background("Missing"), Camera{}.backgroundColor));
}

}  // namespace
