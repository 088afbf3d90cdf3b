// The script runner against the sample scene, in-process: every step,
// condition and target form, and a picture of the scene checked by pixels.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/DemoDrag.h"
#include "engine/app/Script.h"
#include "engine/app/ScriptRunner.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Statics.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlSurfaceBackend.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Gives the set step a plain static int to write by name. TV_STATIC below registers it, so a
// script can reach it as ScriptRunStatics.level.
struct ScriptRunStatics {
    static inline int level = 0;
};
TV_STATIC(ScriptRunStatics, level)

class DemoHost : public ScriptHost {
public:
    // Keeps references, not copies: the runtime, renderer and backend must outlive the host.
    DemoHost(Runtime& rt, Renderer& r, GraphicsBackend& b) : rt_(rt), renderer_(r), backend_(b) {}
    // A script's waits pass in simulated time: each call moves the runtime on by the fixed
    // headless step, whatever the real clock does.
    void Frame() override { rt_.Frame(Runtime::kHeadlessFrame); }
    // Renders first, so the picture shows the scene as it is at this step. The path is recorded
    // before the save is tried, so a failed save is in shots too.
    bool Screenshot(const std::string& path, std::string& error) override {
        renderer_.RenderFrame(rt_);
        shots.push_back(path);
        if (path == "-") return true;  // pixels only
        if (!backend_.SavePng(path)) {
            error = "cannot write " + path;
            return false;
        }
        return true;
    }
    // Records the index and loads nothing, so the script goes on in the same scene after an open
    // step.
    void Open(int index) override { opened.push_back(index); }
    std::vector<std::string> shots;
    std::vector<int> opened;

private:
    Runtime& rt_;
    Renderer& renderer_;
    GraphicsBackend& backend_;
};

class ScriptRunTest : public enginetest::EngineTest {
protected:
    // The order matters: the sound bank is filled before the loader asks it about names, and the
    // renderer is installed before the scene is loaded. The host comes last, because it binds to
    // all of them.
    void SetUp() override {
        EngineTest::SetUp();
        std::string err;
        ASSERT_TRUE(SoundBank::Main().Load(std::string(TINYVET_SOURCE_CONTENT) + "/sounds.json", err)) << err;
        Sprites::SetContentRoot(TINYVET_SOURCE_CONTENT);
        SortingLayers::Load(std::string(TINYVET_SOURCE_CONTENT) + "/config.json");
        // The same size as the backend below. The pixel checks turn screen points into picture
        // rows with this height, so the two must change together.
        Screen::width = 640;
        Screen::height = 360;
        backend = std::make_unique<SdlSurfaceBackend>(640, 360);
        renderer = std::make_unique<Renderer>(backend.get());
        renderer->Install(*rt, false);
        ContentRoot content(TINYVET_SOURCE_CONTENT);
        content.soundExists = [](const std::string& n) { return SoundBank::Main().Has(n); };
        SceneLoader loader(content);
        ASSERT_TRUE(loader.Load(*rt, "scenes/Demo.json")) << loader.error();
        host = std::make_unique<DemoHost>(*rt, *renderer, *backend);
    }
    // The renderer is taken out of the runtime before the base class ends the run, while rt can
    // still be dereferenced.
    void TearDown() override {
        Renderer::Uninstall(*rt);
        EngineTest::TearDown();
    }
    // Each call makes a new runner over the same live scene, so what one script changed is still
    // there for the next. error gets the runner's message whatever the result was.
    ScriptRunner::Result play(const std::string& text, std::string* error = nullptr) {
        std::string err;
        EXPECT_TRUE(Script::Parse("s.txt", text, script, err)) << err;
        ScriptRunner runner(script, *host);
        auto r = runner.Run();
        if (error) *error = runner.error();
        return r;
    }
    // The lookup is dereferenced unchecked, so this needs a DemoCounter in the scene. The same
    // holds for bone() and DemoDrag.
    DemoCounter& counter() { return *FindObjectOfType<DemoCounter>(); }
    DemoDrag& bone() { return *FindObjectOfType<DemoDrag>(); }

    std::unique_ptr<SdlSurfaceBackend> backend;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<DemoHost> host;
    Script script;
};

}  // namespace

// Two scripts share one scene. The first taps, then fails because DemoDrag.zone is not a list that
// can be counted. The second taps again, drags the bone to the bowl and waits for the delivery to
// show in the component's own fields.
TEST_F(ScriptRunTest, TapsDragsAndWaitsLikeAChild) {
    std::string err;
    auto r = play(
        "tap button:DemoCounter.Tapped\n"
        "repeat 5 until count DemoDrag.zone 0\n"  // count of a non-list fails: checked below
        "  wait 0.1\n"
        "end\n",
        &err);
    EXPECT_EQ(r, ScriptRunner::Result::Failed);
    EXPECT_NE(err.find("s.txt:2:"), std::string::npos) << err;
    EXPECT_EQ(counter().taps, 1);

    r = play(
        "repeat 3\n"
        "  tap /Canvas/TapButton\n"
        "end\n"
        "drag DemoDrag[delivered=false] to DemoDrag.zone 0.5\n"
        "until DemoDrag[delivered=true] untappable 2\n"
        "until DemoCounter.label shown\n",
        &err);
    ASSERT_EQ(r, ScriptRunner::Result::Done) << err;
    // The failed script's tap is not undone: 1 from it and 3 from the repeat make 4.
    EXPECT_EQ(counter().taps, 4);
    EXPECT_TRUE(bone().delivered);
    EXPECT_EQ(bone().label->text, "Yum! Thank you!");
}

// The single drag step taken apart. The press must come first and the release last, as move and
// bring work on a pointer that is already down. The bone must still be undelivered at bring, or
// its [delivered=false] filter would match nothing.
TEST_F(ScriptRunTest, PressMoveBringAndReleaseDriveTheSameDrag) {
    std::string err;
    auto r = play(
        "press DemoDrag[delivered=false]\n"
        "move 0,-2 0.3\n"
        "bring DemoDrag[delivered=false] to DemoDrag.zone 0.3\n"
        "release\n"
        "until DemoDrag[delivered=true] untappable 1\n",
        &err);
    EXPECT_EQ(r, ScriptRunner::Result::Done) << err;
}

TEST_F(ScriptRunTest, TargetSuffixesChildIndexAndComponentField) {
    // /Canvas/TapButton/0 is its label; @DemoDrag.zone reads a field on the named object.
    auto label = ScriptTargets::Resolve("/Canvas/TapButton/0");
    ASSERT_NE(label.object, nullptr) << label.why;
    EXPECT_EQ(label.object->name, "Label");
    auto zone = ScriptTargets::Resolve("/Bone@DemoDrag.zone");
    ASSERT_NE(zone.object, nullptr) << zone.why;
    // The field is followed to the object it refers to, so the result is Bowl and not Bone, which
    // carries the component.
    EXPECT_EQ(zone.object->name, "Bowl");
    auto viaField = ScriptTargets::Resolve("DemoCounter.label");
    ASSERT_NE(viaField.object, nullptr);
    EXPECT_EQ(viaField.object->name, "Taps");
    struct Bad {
        const char* target;
        const char* why;
    };
    // Each target breaks at a different point: child index, field, class, button call, filter
    // value, and component on the named object. All must give a null object and a reason in why.
    for (Bad b : {Bad{"/Canvas/TapButton/7", "has no child 7"}, Bad{"DemoCounter.nothing", "has no field nothing"},
                  Bad{"Nobody.field", "no class Nobody"}, Bad{"button:DemoCounter.Nope", "no button calls"},
                  Bad{"DemoDrag[delivered=maybe]", "no active DemoDrag with delivered=maybe"},
                  Bad{"/Bone@DemoCounter.label", "no DemoCounter on \"Bone\""}}) {
        auto f = ScriptTargets::Resolve(b.target);
        EXPECT_EQ(f.object, nullptr) << b.target;
        EXPECT_NE(f.why.find(b.why), std::string::npos) << b.target << ": " << f.why;
    }
}

// try forgives a target that is missing or cannot be tapped, and the script goes on to the next
// line. A wait that runs out still fails the script, even under try.
TEST_F(ScriptRunTest, TrySkipsOnlyAnUnavailableTarget) {
    std::string err;
    EXPECT_EQ(play("try tap /Canvas/Missing\ntry tap DemoCounter.label\n", &err), ScriptRunner::Result::Done)
        << "a missing target and an untappable one are both forgiven: " << err;
    EXPECT_EQ(play("try until scene 3 0.2\n", &err), ScriptRunner::Result::Failed) << "a timeout is not forgiven";
    // Compared whole to pin the format: script name, line, the step as written, then the reason.
    EXPECT_EQ(err, "s.txt:1: try until scene 3 0.2: timed out waiting for scene 3");
    EXPECT_EQ(play("tap DemoCounter.label\n", &err), ScriptRunner::Result::Failed);
    EXPECT_NE(err.find("is not tappable"), std::string::npos) << err;
    EXPECT_EQ(play("press -20,0\n", &err), ScriptRunner::Result::Failed);
    EXPECT_NE(err.find("outside the screen"), std::string::npos) << err;
}

// quit ends the run with its own result. The tap after it names nothing that resolves, so the
// result would be Failed if the runner went on past quit.
TEST_F(ScriptRunTest, SetOpenKeyQuitAndScreenshots) {
    std::string err;
    EXPECT_EQ(play("set ScriptRunStatics.level 4\nopen 2\nkey back\nscreenshot -\nquit\ntap nothing.here\n", &err),
              ScriptRunner::Result::Quit)
        << err;
    EXPECT_EQ(ScriptRunStatics::level, 4);
    EXPECT_EQ(host->opened, std::vector<int>{2});
    EXPECT_EQ(host->shots, std::vector<std::string>{"-"});
    EXPECT_EQ(play("set ScriptRunStatics.level lots\n", &err), ScriptRunner::Result::Failed);
    // Still 4 from the first script: a value that is not a number must leave the field untouched.
    EXPECT_EQ(ScriptRunStatics::level, 4);
}

// The picture shows the layers in order: the bone (Tools) over the grass
// (Background), the bowl (Characters) over the sky, the UI over the world.
TEST_F(ScriptRunTest, TheSampleSceneDrawsItsLayersInOrder) {
    Frames(2);
    renderer->RenderFrame(*rt);
    // Screen points count y from the bottom and picture rows count from the top, hence 360 - y: a
    // point at y = 90 is read from row 270. The point must lie inside the view, above y = 0.
    auto pixel = [&](Vector3 world) {
        Vector3 s = Camera::WorldToScreen(world);
        return backend->ReadPixel(static_cast<int>(s.x), static_cast<int>(360 - s.y));
    };
    // Allows 0.08 per channel, about 20 steps of 255, so small rendering differences pass. Alpha
    // is not compared.
    auto near = [](Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.08f && std::fabs(a.g - b.g) < 0.08f && std::fabs(a.b - b.b) < 0.08f;
    };
    Color boneColour{1.0f, 0.973f, 0.918f}, bowlBlue{0.357f, 0.549f, 0.941f};
    EXPECT_TRUE(near(pixel({-3.5f, -2.6f, 0}), boneColour)) << "the bone's middle shows the bone, not the grass";
    Color bowl = pixel({3.6f, -3.35f, 0});
    EXPECT_TRUE(near(bowl, bowlBlue)) << bowl.r << "," << bowl.g << "," << bowl.b;
    // The button (UI) covers the world where it stands.
    auto* button = rt->Find("TapButton");
    ASSERT_NE(button, nullptr);
    Vector2 c = ScriptTargets::ScreenPoint(*button);
    Color b = backend->ReadPixel(static_cast<int>(c.x - 55), static_cast<int>(360 - c.y));  // beside the label
    // Loose bounds are enough here: high red with low blue tells the button from the grass without
    // fixing its exact shade.
    EXPECT_GT(b.r, 0.8f) << "orange button over the grass";
    EXPECT_LT(b.b, 0.5f);
}

// The game's scenes need the game's classes: the game suite checks every file;
// the engine's own sample scene is checked here.
TEST(ContentFiles, TheSampleSceneOpens) {
    std::string err;
    ASSERT_TRUE(SoundBank::Main().Load(std::string(TINYVET_SOURCE_CONTENT) + "/sounds.json", err)) << err;
    ContentRoot content(TINYVET_SOURCE_CONTENT);
    content.soundExists = [](const std::string& n) { return SoundBank::Main().Has(n); };
    SceneLoader loader(content);
    EXPECT_TRUE(loader.Validate("scenes/Demo.json")) << loader.error();
}
