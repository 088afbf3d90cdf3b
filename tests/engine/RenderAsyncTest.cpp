// Sprites rasterised on the backend's workers: what a frame waits for, what
// it holds for and how long, when finished rasters become textures, and that
// the cache, its budget and broken files behave as they do when drawing
// synchronously. The workers are paused where a test needs work to stay
// queued, so nothing here depends on the machine's speed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Drawable.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlSurfaceBackend.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "tests/support/EngineFixture.h"

namespace {
using namespace engine;
namespace fs = std::filesystem;

constexpr Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBackground{0, 0, 0};

// Each channel may be off by less than 0.03, about seven steps of an 8-bit channel, which leaves
// room for rounding in scaling and tinting. Alpha is not compared.
bool near(Color got, Color want) {
    return std::fabs(got.r - want.r) < 0.03f && std::fabs(got.g - want.g) < 0.03f && std::fabs(got.b - want.b) < 0.03f;
}

// Each test gets a fresh backend of 320 by 180 pixels, a content folder holding four identical
// white sprites, and a clock that moves only when the test moves it. Holding is off until a test
// turns it on.
class RenderAsyncTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A content folder of its own: a test deletes a file from it.
        root = fs::path(::testing::TempDir()) / ("render_async_" + std::to_string(::getpid()));
        // The process id keeps test programs running side by side apart, but ids are reused, so
        // leftovers of an earlier run are cleared first.
        fs::remove_all(root);
        fs::create_directories(root / "art");
        const char* svg =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
            "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#ffffff\"/></svg>";
        // Each stream is a temporary, closed at the end of its statement, so the file is complete
        // on disk before any worker can read it.
        for (const char* name : {"a.svg", "b.svg", "c.svg", "gone.svg"}) std::ofstream(root / "art" / name) << svg;
        Sprites::SetContentRoot(root.string());
        SortingLayers::Set({"Default"});
        backend = std::make_unique<SdlSurfaceBackend>(320, 180);
        // A fatal failure in SetUp skips the test body, so no test runs on a backend that did not
        // start.
        ASSERT_TRUE(backend->ok());
        // Hold times are measured on this clock, in seconds, so a test crosses a bound by adding
        // to the field instead of sleeping.
        backend->SetClock([this] { return clock; });
    }
    void TearDown() override {
        // The backend goes first: its workers read from the content folder and its clock reads
        // this fixture, so both must still be there while it shuts down. The layers and the
        // content root are shared static state, put back for the tests that follow.
        backend.reset();
        SortingLayers::Set({});
        Sprites::SetContentRoot(TINYVET_SOURCE_CONTENT);
        fs::remove_all(root);
        EngineTest::TearDown();
    }

    // A white sprite tinted c, scale units across, at x.
    GameObject& Sprite(const char* file, float x, float scale, Color c) {
        GameObject& go = Make(file);
        go.transform().SetPosition({x, 0, 0});
        go.transform().SetLocalScale(scale);
        auto& sr = go.AddComponent<SpriteRenderer>();
        sr.sprite = SpriteRef{file};
        // The files are plain white, so the tint alone decides the colour that At reads back.
        sr.color = c;
        return go;
    }
    // Builds the draw list anew from the scene, so changes made since the last call are seen. True
    // means a frame was put on screen, false that it was held and the one before stays. True does
    // not by itself prove a sprite is visible, which is why the tests also read pixels.
    bool Show() {
        DrawList list;
        Renderer::Build(*rt, list, backend->width(), backend->height());
        return backend->DrawFrame(list, kBackground);
    }
    // Reads what is on screen now at world position (x, 0), the row on which Sprite places
    // everything. After a held frame that is still the earlier picture.
    Color At(float x) {
        DrawContext ctx;
        ctx.screenWidth = backend->width();
        ctx.screenHeight = backend->height();
        Vector2 p = ctx.WorldToPixels({x, 0});
        return backend->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // The condition adds 0 or 1 for each line, so an error logged twice counts as 2. Lines of
    // other levels are ignored even if they name the file.
    int ErrorsMentioning(const std::string& text) {
        int n = 0;
        for (auto& l : Log::Lines()) n += l.level == LogLevel::Error && l.text.find(text) != std::string::npos;
        return n;
    }

    fs::path root;
    double clock = 100;
    // Declared after the clock, so it is destroyed before the field its clock callback reads.
    std::unique_ptr<SdlSurfaceBackend> backend;
};

TEST_F(RenderAsyncTest, WithoutHoldingEveryFrameIsDrawnWholeEvenWithTheWorkersPaused) {
    // With the workers paused, a frame that waits can only finish if the raster is made on the
    // calling thread.
    backend->PauseWorkers(true);
    Sprite("a.svg", -2, 2, kRed);
    EXPECT_TRUE(Show());
    EXPECT_TRUE(near(At(-2), kRed));
    Sprite("b.svg", 2, 2, kGreen);
    EXPECT_TRUE(Show()) << "a frame waits for what it needs; it never holds";
    EXPECT_TRUE(near(At(2), kGreen));
    EXPECT_EQ(backend->heldFrames(), 0);
}

TEST_F(RenderAsyncTest, AFrameNeedingASpriteOnItsWayIsHeldUpToTheBoundThenWaitsForIt) {
    backend->SetHolding(true, 0.3);
    backend->PauseWorkers(true);
    Sprite("a.svg", -2, 2, kRed);
    EXPECT_TRUE(Show()) << "the first frame has nothing before it to keep up: it waits";
    EXPECT_TRUE(near(At(-2), kRed));

    Sprite("b.svg", 2, 2, kGreen);
    EXPECT_FALSE(Show());
    EXPECT_TRUE(backend->lastFrameHeld());
    EXPECT_EQ(backend->pendingSprites(), 1u) << "queued, not drawn";
    EXPECT_TRUE(near(At(2), kBackground)) << "the frame before stays";
    EXPECT_TRUE(near(At(-2), kRed));
    // The hold began at 100, so this frame comes at 100.29, inside the bound of 0.3; the next step
    // makes it 100.31, just outside. Both stay clear of the exact bound, where rounding would
    // decide.
    clock += 0.29;
    EXPECT_FALSE(Show()) << "still within the bound";
    clock += 0.02;
    EXPECT_TRUE(Show()) << "past the bound the frame waits and draws";
    EXPECT_TRUE(near(At(2), kGreen)) << "drawn with the sprite, never without it";
    // The frames at 100 and 100.29 were held; the one at 100.31 was drawn and does not count.
    EXPECT_EQ(backend->heldFrames(), 2);

    // The bound is per hold: a new sprite holds afresh.
    Sprite("c.svg", 0, 1, kRed);
    // Had the bound still run from the first hold, 0.31 seconds would already be used up and this
    // frame would draw at once.
    EXPECT_FALSE(Show());
}

TEST_F(RenderAsyncTest, AFirstFrameAtOnceIsTheBackgroundThenHoldsForItsSprites) {
    backend->SetHolding(true, 0.3);
    backend->SetFirstFrameAtOnce(true);
    backend->PauseWorkers(true);
    Sprite("a.svg", -2, 2, kRed);
    EXPECT_TRUE(Show()) << "nothing on screen to keep: the background is shown at once";
    EXPECT_TRUE(near(At(-2), kBackground));
    EXPECT_EQ(backend->pendingSprites(), 1u) << "queued, not waited for";
    EXPECT_FALSE(Show()) << "the frames after it hold for the sprite";
    backend->PauseWorkers(false);
    backend->WaitForWorkers();
    // The clock has not moved since the hold began, so the frame is drawn because its raster is
    // ready, not because the bound ran out.
    EXPECT_TRUE(Show());
    EXPECT_TRUE(near(At(-2), kRed));
    EXPECT_EQ(backend->heldFrames(), 1);
}

TEST_F(RenderAsyncTest, APlainFrameBeforeTheSceneIsWhatTheFirstFramesHoldOn) {
    backend->SetHolding(true, 0.3);
    backend->SetFirstFrameAtOnce(true);
    // This puts something on screen before the scene's first frame, so the shortcut of showing the
    // background at once no longer applies and that frame holds instead.
    backend->DrawPlainFrame(kGreen);
    EXPECT_TRUE(near(At(-2), kGreen));
    backend->PauseWorkers(true);
    Sprite("a.svg", -2, 2, kRed);
    EXPECT_FALSE(Show()) << "the plain frame stays on screen while the sprite is on its way";
    EXPECT_TRUE(near(At(-2), kGreen));
    clock += 0.31;
    EXPECT_TRUE(Show()) << "held no longer than the bound";
    backend->PauseWorkers(false);
    backend->WaitForWorkers();
    EXPECT_TRUE(Show());
    EXPECT_TRUE(near(At(-2), kRed));
}

TEST_F(RenderAsyncTest, AFrameMakesOnlyAFewFinishedRastersTexturesAndHoldsForTheRest) {
    // A bound of ten seconds keeps the few milliseconds that the ticking clock adds below from
    // ending the hold.
    backend->SetHolding(true, 10);
    Sprite("a.svg", -2, 2, kRed);
    EXPECT_TRUE(Show());
    backend->PauseWorkers(true);
    Sprite("b.svg", 0, 2, kGreen);
    Sprite("c.svg", 2, 2, kGreen);
    EXPECT_FALSE(Show());
    backend->PauseWorkers(false);
    backend->WaitForWorkers();
    // Every call of the clock is 3 ms later: one raster fits the frame's share.
    backend->SetClock([this] { return clock += 0.003; });
    EXPECT_FALSE(Show()) << "one of the two picked up; held for the other";
    // The texture of a.svg plus one of the two new ones. Which of them came first is not checked.
    EXPECT_EQ(backend->cachedSprites(), 2u);
    EXPECT_TRUE(Show());
    EXPECT_EQ(backend->cachedSprites(), 3u);
    EXPECT_TRUE(near(At(2), kGreen));
}

TEST_F(RenderAsyncTest, ASpriteGrowingPastItsRasterIsShownFromTheOldOneUntilTheNewIsReady) {
    backend->SetHolding(true);
    GameObject& a = Sprite("a.svg", 0, 2, kRed);
    EXPECT_TRUE(Show());
    backend->PauseWorkers(true);
    // From 36 pixels across to 108, at 18 pixels to the unit.
    a.transform().SetLocalScale(6);  // a bigger raster
    EXPECT_TRUE(Show()) << "not held: the sprite has a raster to show meanwhile";
    // The sprite reaches 1 unit from its centre at scale 2 and 3 units at scale 6, so red at 2.5
    // shows that the new size was drawn.
    EXPECT_TRUE(near(At(2.5f), kRed)) << "drawn at its new size from the old raster";
    EXPECT_EQ(backend->pendingSprites(), 1u);
    backend->PauseWorkers(false);
    backend->WaitForWorkers();
    EXPECT_TRUE(Show());
    EXPECT_EQ(backend->pendingSprites(), 0u);
    // Both rasters of a.svg are cached: one file at two sizes takes two entries.
    EXPECT_EQ(backend->cachedSprites(), 2u);
    EXPECT_EQ(backend->heldFrames(), 0);
}

TEST_F(RenderAsyncTest, AFinishedRasterIsPickedUpByTheNextFrameWithoutWaiting) {
    backend->SetHolding(true);
    Sprite("a.svg", -2, 2, kRed);
    EXPECT_TRUE(Show());
    backend->PauseWorkers(true);
    Sprite("b.svg", 2, 2, kGreen);
    EXPECT_FALSE(Show());
    backend->PauseWorkers(false);
    backend->WaitForWorkers();
    EXPECT_TRUE(Show()) << "no time passed: the finished surface became a texture";
    EXPECT_TRUE(near(At(2), kGreen));
    EXPECT_EQ(backend->pendingSprites(), 0u);
    EXPECT_EQ(backend->cachedSprites(), 2u);
}

TEST_F(RenderAsyncTest, PrewarmingOnlyQueuesAndTheFrameThatShowsItNeedsNoNewRaster) {
    backend->SetHolding(true);
    backend->PauseWorkers(true);
    // The size is in pixels. An entry with an empty size is queued and rasterised like the other.
    backend->PrewarmSprites({{SpriteRef{"a.svg"}, {36, 36}}, {SpriteRef{"b.svg"}, {}}});
    EXPECT_EQ(backend->rasterisations(), 0);
    EXPECT_EQ(backend->pendingSprites(), 2u);
    EXPECT_FALSE(backend->SpritesWarm());
    backend->PauseWorkers(false);
    backend->WaitForWorkers();
    // The finished rasters become textures without a frame being drawn, as the count of cached
    // sprites below shows.
    EXPECT_TRUE(backend->SpritesWarm());
    EXPECT_EQ(backend->rasterisations(), 2);
    EXPECT_EQ(backend->cachedSprites(), 2u);
    Sprite("a.svg", 0, 2, kRed);  // 2 units of 18 pixels: 36 across
    EXPECT_TRUE(Show());
    EXPECT_EQ(backend->rasterisations(), 2) << "the warmed raster is the one the frame asks for";
}

TEST_F(RenderAsyncTest, DrawingSynchronouslyTheWarmAnswerWaitsSoItIsAlwaysTrue) {
    backend->PauseWorkers(true);
    backend->PrewarmSprites({{SpriteRef{"a.svg"}, {}}, {SpriteRef{"b.svg"}, {}}});
    EXPECT_TRUE(backend->SpritesWarm()) << "the work was done here, the workers being paused";
    EXPECT_EQ(backend->pendingSprites(), 0u);
    EXPECT_EQ(backend->cachedSprites(), 2u);
}

TEST_F(RenderAsyncTest, EvictionLeavesWorkOnItsWayAloneAndItLandsLater) {
    backend->SetHolding(true);
    // Set before anything is drawn, so the cache is over budget from the first texture on.
    backend->SetTextureBudget(1);  // every texture not drawn this frame is over it
    GameObject& a = Sprite("a.svg", -2, 2, kRed);
    EXPECT_TRUE(Show());
    EXPECT_EQ(backend->cachedSprites(), 1u);
    backend->PauseWorkers(true);
    backend->PrewarmSprites({{SpriteRef{"b.svg"}, {}}});
    // An inactive object leaves the draw list, so its texture is no longer drawn and may be
    // evicted.
    a.SetActive(false);
    Sprite("c.svg", 2, 2, kGreen);
    clock += 1;  // held once, then past the bound
    EXPECT_FALSE(Show());
    clock += 1;
    // The frame waits for c.svg alone. The workers are paused, so it is rasterised here, and
    // b.svg, which the frame does not need, stays in the queue.
    EXPECT_TRUE(Show());
    EXPECT_EQ(backend->cachedSprites(), 1u) << "a.svg went; c.svg is drawn";
    EXPECT_EQ(backend->pendingSprites(), 1u) << "b.svg is still queued";
    backend->PauseWorkers(false);
    backend->FinishRasterising();
    EXPECT_EQ(backend->pendingSprites(), 0u);
    // c.svg, drawn by the last frame, and b.svg, which has just landed.
    EXPECT_EQ(backend->cachedSprites(), 2u);
}

TEST_F(RenderAsyncTest, WarmedTexturesOutlastTheBudgetUntilTheirSceneDrawsThem) {
    backend->SetTextureBudget(1);
    GameObject& a = Sprite("a.svg", -2, 2, kRed);
    EXPECT_TRUE(Show());
    backend->PrewarmSprites({{SpriteRef{"b.svg"}, {36, 36}}});
    // Turns the raster into a texture now, so that the next frame's eviction has a warm texture to
    // spare.
    backend->FinishRasterising();
    EXPECT_TRUE(Show());
    EXPECT_EQ(backend->cachedSprites(), 2u) << "a.svg is drawn; b.svg is warm for what comes next";
    a.SetActive(false);
    Sprite("b.svg", 2, 2, kGreen);
    EXPECT_TRUE(Show());
    EXPECT_EQ(backend->rasterisations(), 2) << "the warmed raster was still there";
    EXPECT_EQ(backend->cachedSprites(), 1u) << "drawn once, it is an ordinary texture again; a.svg went";
}

TEST_F(RenderAsyncTest, APulsingSpriteKeepsOneRasterAndOneScalingInAtMostTwo) {
    backend->SetTextureBudget(1);  // nothing kept that a frame does not draw
    GameObject& a = Sprite("a.svg", -2, 4, kRed);
    for (int i = 0; i <= 40; ++i) {
        // The sine runs through 12 radians, almost four half waves, so the sprite grows and
        // shrinks several times. With nothing spare kept in the cache, a raster per size would
        // push the count up again and again.
        a.transform().SetLocalScale(4 + 0.4f * std::fabs(std::sin(i * 0.3f)));  // 72 to 79 pixels and back
        EXPECT_TRUE(Show());
    }
    EXPECT_EQ(backend->rasterisations(), 1) << "every size of the pulse drawn from the first raster";
    EXPECT_TRUE(near(At(-2), kRed));

    // Scaling in from nothing to its native size (25 pixels on this screen).
    GameObject& b = Sprite("b.svg", 2, 0.02f, kGreen);
    for (int i = 1; i <= 50; ++i) {
        // From 0.36 pixels across to 18, so the native raster of 25 pixels is large enough for the
        // end of the run.
        b.transform().SetLocalScale(0.02f * static_cast<float>(i));
        EXPECT_TRUE(Show());
    }
    EXPECT_LE(backend->rasterisations(), 3) << "the pulse's, then the scale-in's small and native rasters";
    EXPECT_TRUE(near(At(2), kGreen));
}

TEST_F(RenderAsyncTest, TheSceneLeftMakesRoomForTheOneWarmed) {
    GameObject& a = Sprite("a.svg", -2, 2, kRed);
    GameObject& c = Sprite("c.svg", 2, 2, kGreen);
    EXPECT_TRUE(Show());
    c.SetActive(false);
    EXPECT_TRUE(Show());
    EXPECT_EQ(backend->cachedSprites(), 2u) << "within the budget, c.svg stays cached";
    backend->PrewarmSprites({{SpriteRef{"b.svg"}, {36, 36}}});
    // Only textures are counted, so b.svg is not among them yet, even if a worker has already
    // finished its raster.
    EXPECT_EQ(backend->cachedSprites(), 1u) << "c.svg, not drawn by the last frame, went at once";
    a.SetActive(false);
    std::ofstream(root / "art" / "d.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><rect width=\"100\" height=\"100\" fill=\"#ffffff\"/></svg>";
    Sprite("d.svg", 0, 1, kRed);  // the loading screen's own
    EXPECT_TRUE(Show());
    backend->FinishRasterising();
    EXPECT_EQ(backend->cachedSprites(), 2u) << "a.svg went after the next frame; d.svg is drawn and b.svg warm";
}

// A new scene's sprites come in while the frames hold the old one on
// screen: the old scene's textures, which the held frames do not draw,
// make room for them as each comes in, rather than the cache holding both.
TEST_F(RenderAsyncTest, SpritesComingInForAHeldFrameMakeRoomFromTheOneOnScreen) {
    backend->SetHolding(true, 10);
    GameObject& a = Sprite("a.svg", -2, 2, kRed);
    GameObject& b = Sprite("b.svg", 2, 2, kGreen);
    EXPECT_TRUE(Show());
    ASSERT_EQ(backend->cachedSprites(), 2u);
    backend->SetTextureBudget(1);  // less than any one texture: only what is wanted stays
    a.SetActive(false);
    b.SetActive(false);
    backend->PauseWorkers(true);
    Sprite("c.svg", 0, 2, kRed);
    EXPECT_FALSE(Show()) << "c.svg is queued: the frame holds";
    backend->PauseWorkers(false);
    backend->WaitForWorkers();
    // No frame is drawn between the hold and this call, so the room is made as the texture comes
    // in, not by a later frame's eviction.
    EXPECT_TRUE(backend->SpritesWarm()) << "c.svg's raster is made a texture";
    EXPECT_EQ(backend->cachedSprites(), 1u) << "a.svg and b.svg went to make room for it";
    EXPECT_TRUE(Show());
    EXPECT_TRUE(near(At(0), kRed));
}

TEST_F(RenderAsyncTest, AFileGoneBeforeItsWorkerReadsItIsReportedOnceAndDrawnAsAPlaceholder) {
    backend->SetHolding(true);
    Sprite("a.svg", -2, 2, kRed);
    EXPECT_TRUE(Show());
    backend->PauseWorkers(true);
    Sprite("gone.svg", 2, 2, kGreen);
    EXPECT_FALSE(Show());  // its size was read; its raster is queued
    // The order matters: removed before the frame above, the file would be found missing at once
    // and nothing would be queued; removed after the workers resume, it might already have been
    // read.
    fs::remove(root / "art" / "gone.svg");
    backend->PauseWorkers(false);
    backend->WaitForWorkers();
    // A failed raster counts as finished, so the frame does not go on holding for it.
    EXPECT_TRUE(Show());
    EXPECT_TRUE(Show());
    EXPECT_EQ(ErrorsMentioning("gone.svg"), 1) << "one error, however many frames draw it";
    EXPECT_TRUE(near(At(2), SdlBackend::kPlaceholderColor));
    EXPECT_TRUE(near(At(-2), kRed)) << "the rest of the frame draws";
}

TEST_F(RenderAsyncTest, AMissingFileIsKnownBeforeAnythingIsQueued) {
    backend->SetHolding(true);
    Sprite("a.svg", -2, 2, kRed);
    EXPECT_TRUE(Show());
    Sprite("nowhere.svg", 2, 2, kGreen);
    EXPECT_TRUE(Show()) << "nothing to wait for: it is a placeholder";
    EXPECT_EQ(ErrorsMentioning("nowhere.svg"), 1);
    EXPECT_EQ(backend->pendingSprites(), 0u);
}

TEST_F(RenderAsyncTest, TheBackendGoesWithWorkStillQueuedAndRunning) {
    std::vector<std::pair<SpriteRef, Vector2>> many;
    // Sizes run from 40 to 1600 pixels, each used once, so these are 40 separate rasters although
    // only two files are involved.
    for (int i = 1; i <= 40; ++i) many.push_back({SpriteRef{i % 2 ? "a.svg" : "b.svg"}, {40.0f * i, 40.0f * i}});
    backend->PrewarmSprites(many);
    // TearDown resets the pointer again, which does nothing once it is empty.
    backend.reset();  // joins its workers; their surfaces are freed (the sanitiser build checks)
    SUCCEED();
}

}  // namespace
