// Whole frames drawn headless into a 320×180 surface and read back by pixel:
// what ends up on top, colour, texture wrap, placeholders, text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Drawable.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlSurfaceBackend.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/render/TextMeasure.h"
#include "tests/support/EngineFixture.h"

namespace {
using namespace engine;

// Found from the path the compiler recorded for this source file, so the source tree must still be
// in place when the tests run.
std::string dataDir() { return (std::filesystem::path(__FILE__).parent_path() / "data" / "render").string(); }

// Used only in failure messages. Alpha is left out, as the comparison below ignores it too.
std::string show(Color c) {
    std::ostringstream s;
    s.precision(3);
    s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return s.str();
}

::testing::AssertionResult near(Color got, Color want, float tolerance = 0.03f) {
    // Each channel is compared by itself and alpha not at all. The default 0.03 allows an 8-bit
    // channel to be off by about seven steps, as 0.03 × 255 = 7.65.
    if (std::fabs(got.r - want.r) <= tolerance && std::fabs(got.g - want.g) <= tolerance &&
        std::fabs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << show(want) << ", got " << show(got);
}

// Any two of these differ by a full 1.0 in two channels, so no tolerance used here can take one
// for another.
constexpr Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1};

// Gives each test its own surface and renderer. The content root and the sorting layers are static
// settings shared by the process, so TearDown has to put them back.
class RenderFrameTest : public enginetest::EngineTest {
protected:
    // The order matters: the base fixture comes first because Install uses its runtime, and the
    // backend is built before the renderer, which receives it as a raw pointer.
    void SetUp() override {
        EngineTest::SetUp();
        Sprites::SetContentRoot(dataDir());
        SortingLayers::Set({"Background", "Default", "Foreground"});
        backend = std::make_unique<SdlSurfaceBackend>(320, 180);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test draws into a
        // surface that could not be made.
        ASSERT_TRUE(backend->ok());
        renderer = std::make_unique<Renderer>(backend.get());
        renderer->Install(*rt);
    }
    // Undoes SetUp backwards. The renderer is uninstalled while it still exists, then destroyed
    // before the backend it points to, and the base fixture goes last.
    void TearDown() override {
        Renderer::Uninstall(*rt);
        renderer.reset();
        backend.reset();
        SortingLayers::Set({});
        Sprites::SetContentRoot(TINYVET_SOURCE_CONTENT);
        EngineTest::TearDown();
    }

    // A white 1×1-unit sprite tinted c, scale units across.
    SpriteRenderer& Square(const char* name, Vector3 position, float scale, Color c) {
        GameObject& go = Make(name);
        go.transform().SetPosition(position);
        go.transform().SetLocalScale(scale);
        auto& sr = go.AddComponent<SpriteRenderer>();
        // White multiplied by the tint is the tint itself, so a pixel read back can be compared
        // directly with c.
        sr.sprite = SpriteRef{"white.svg"};
        sr.color = c;
        return sr;
    }

    // Reads the pixel at a world point. The context has no camera, so the default view applies: 18
    // pixels per unit, about 8.9 units to each side and 5 up and down. For example (-1.2, 0) maps
    // to (138.4, 90) and reads pixel (138, 90).
    Color At(Vector2 world) {
        DrawContext ctx;
        ctx.screenWidth = backend->width();
        ctx.screenHeight = backend->height();
        Vector2 p = ctx.WorldToPixels(world);
        return backend->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    // Counts the error lines now in the log that contain the text, so a caller that wants only its
    // own errors clears the log first.
    int ErrorsMentioning(const std::string& text) {
        int n = 0;
        for (auto& l : Log::Lines()) n += l.level == LogLevel::Error && l.text.find(text) != std::string::npos;
        return n;
    }

    // Members are destroyed in reverse order of declaration, so keeping the backend first means
    // the renderer goes before it even without TearDown.
    std::unique_ptr<SdlSurfaceBackend> backend;
    std::unique_ptr<Renderer> renderer;
};

// Each square is 3 units wide, so A spans x -2.5 to 0.5, B -1.5 to 1.5 and C -0.5 to 2.5. The
// points read are chosen from those spans: 0 lies in all three, -1.2 in A and B, -2.2 in A alone.
TEST_F(RenderFrameTest, TopmostOfThreeOverlappingSpritesShowsAndSwappingOrdersSwapsIt) {
    SpriteRenderer& a = Square("A", {-1, 0, 0}, 3, kRed);
    SpriteRenderer& b = Square("B", {0, 0, 0}, 3, kGreen);
    SpriteRenderer& c = Square("C", {1, 0, 0}, 3, kBlue);
    a.sortingOrder = 0, b.sortingOrder = 1, c.sortingOrder = 2;
    Frames(1);
    EXPECT_TRUE(near(At({0, 0}), kBlue)) << "all three overlap here; C has the highest order";
    EXPECT_TRUE(near(At({-1.2f, 0}), kGreen)) << "A and B overlap here";
    EXPECT_TRUE(near(At({-2.2f, 0}), kRed)) << "only A";

    // The orders now run against the order of creation, so the hierarchy cannot be what produces
    // the result below.
    a.sortingOrder = 2, c.sortingOrder = 0;
    Frames(1);
    EXPECT_TRUE(near(At({0, 0}), kRed));
    EXPECT_TRUE(near(At({1.2f, 0}), kGreen)) << "B and C overlap here; B is above C now";
    EXPECT_TRUE(near(At({2.2f, 0}), kBlue));
}

TEST_F(RenderFrameTest, SortingLayerBeatsOrderAndHierarchyBreaksTies) {
    SpriteRenderer& a = Square("A", {-1, 0, 0}, 3, kRed);
    SpriteRenderer& b = Square("B", {0, 0, 0}, 3, kGreen);
    SpriteRenderer& c = Square("C", {1, 0, 0}, 3, kBlue);
    // Order alone would put A (100) on top and C (-100) at the bottom. The layers rank B 0, A 1
    // and C 2, so C must cover both.
    a.sortingOrder = 100;
    c.sortingLayerName = "Foreground";
    c.sortingOrder = -100;
    b.sortingLayerName = "Background";
    Frames(1);
    EXPECT_TRUE(near(At({0, 0}), kBlue)) << "Foreground over Default whatever the order";
    EXPECT_TRUE(near(At({-1.2f, 0}), kRed)) << "Default over Background";

    // Same layer and order: the later one in the hierarchy draws on top.
    a.sortingOrder = 0;
    // A and B now share layer and order. C is still in Foreground, but its left edge is at -0.5,
    // so it does not reach the point read at -1.2.
    b.sortingLayerName = "Default";
    Frames(1);
    EXPECT_TRUE(near(At({-1.2f, 0}), kGreen)) << "B comes after A in the hierarchy";
    // The new root is made after B, so walking the hierarchy now reaches A, as its child, later
    // than B.
    a.transform().SetParent(&Make("Late").transform());  // A is now a child of a later root
    Frames(1);
    EXPECT_TRUE(near(At({-1.2f, 0}), kRed)) << "A now comes after B in the hierarchy";
}

TEST_F(RenderFrameTest, ColourMultipliesAndAlphaBlendsOverTheBackground) {
    Square("Half", {0, 0, 0}, 4, Color{1, 0, 0, 0.5f});
    Frames(1);
    Color bg = Renderer::BackgroundColor();
    // Half of the sprite's red plus half of the background: the red channel is 0.5 + 0.5 × bg.r,
    // and the other two keep only half of the background. The square reaches 2 units from the
    // centre, so (3.5, 3.5) below is clear of it.
    EXPECT_TRUE(near(At({0, 0}), Color{0.5f + 0.5f * bg.r, 0.5f * bg.g, 0.5f * bg.b}, 0.04f));
    EXPECT_TRUE(near(At({3.5f, 3.5f}), bg)) << "outside every sprite the background shows";
}

TEST_F(RenderFrameTest, InactiveObjectsAndDisabledRenderersDrawNothing) {
    SpriteRenderer& top = Square("Top", {0, 0, 0}, 3, kRed);
    // The green square sits at the same place one order lower, so it can be seen at the centre
    // only when the red one is not drawn.
    Square("Under", {0, 0, 0}, 3, kGreen).sortingOrder = -1;
    top.SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(near(At({0, 0}), kGreen)) << "a disabled renderer";
    // Enabled again before the object is made inactive, so each switch is tested by itself.
    top.SetEnabled(true);
    top.gameObject().SetActive(false);
    Frames(1);
    EXPECT_TRUE(near(At({0, 0}), kGreen)) << "an inactive object";
    top.gameObject().SetActive(true);
    // The last frame shows that red comes back, so the green results before it were due to the
    // switches.
    Frames(1);
    EXPECT_TRUE(near(At({0, 0}), kRed));
}

TEST_F(RenderFrameTest, TextureOffsetWrapsAndTilesRepeat) {
    // halves.svg: 2×1 units, left half red, right half blue.
    GameObject& road = Make("Road");
    // At scale 4 the sprite is 8 units wide, from -4 to 4, so a point x reads the texture at (x +
    // 4) / 8: -2 reads 0.25, in the red half, and 2 reads 0.75, in the blue one.
    road.transform().SetLocalScale(4);
    auto& sr = road.AddComponent<SpriteRenderer>();
    sr.sprite = SpriteRef{"halves.svg"};
    Frames(1);
    EXPECT_TRUE(near(At({-2, 0}), kRed));
    EXPECT_TRUE(near(At({2, 0}), kBlue));

    // The offset is in whole textures: the point at -2 now reads 0.25 + 0.5 = 0.75, blue, and the
    // one at 2 reads 1.25, which wraps to 0.25, red.
    sr.textureOffset = {0.5f, 0};
    Frames(1);
    EXPECT_TRUE(near(At({-2, 0}), kBlue)) << "half a texture along, the left shows the right half";
    EXPECT_TRUE(near(At({2, 0}), kRed)) << "and the right shows the left half, wrapped round";

    // At 3.5 the lookup is 0.9375 + 0.25 = 1.1875, wrapped to 0.1875, red. At -3.5 it is 0.3125,
    // still red, and at 0.5 it is 0.8125, blue.
    sr.textureOffset = {0.25f, 0};
    Frames(1);
    EXPECT_TRUE(near(At({3.5f, 0}), kRed)) << "the last quarter wraps to the first";
    EXPECT_TRUE(near(At({-3.5f, 0}), kRed));
    EXPECT_TRUE(near(At({0.5f, 0}), kBlue));

    sr.textureOffset = {};
    // Back to scale 1, because in tiled mode the size field sets the width, and a scale would
    // multiply it.
    road.transform().SetLocalScale(1);
    sr.drawMode = SpriteDrawMode::Tiled;
    sr.size = {8, 1};  // four tiles of 2×1
    Frames(1);
    // Tiles start at x = -4, -2, 0 and 2. These points are half a unit into each, the middle of
    // its left half; the next row of points is one unit further on.
    for (float x : {-3.5f, -1.5f, 0.5f, 2.5f}) EXPECT_TRUE(near(At({x, 0}), kRed)) << "tile left half at x=" << x;
    for (float x : {-2.5f, -0.5f, 1.5f, 3.5f}) EXPECT_TRUE(near(At({x, 0}), kBlue)) << "tile right half at x=" << x;

    // Mirrored tiles (the texture runs backwards across the rectangle).
    sr.flipX = true;
    Frames(1);
    // Exactly four tiles fit the rectangle, so mirroring the whole of it swaps the two halves in
    // place: the same points are read and the colours change over.
    for (float x : {-3.5f, -1.5f, 0.5f, 2.5f}) EXPECT_TRUE(near(At({x, 0}), kBlue)) << "mirrored tile at x=" << x;
    for (float x : {-2.5f, -0.5f, 1.5f, 3.5f}) EXPECT_TRUE(near(At({x, 0}), kRed)) << "mirrored tile at x=" << x;
}

TEST_F(RenderFrameTest, FlipXMirrorsTheSprite) {
    GameObject& go = Make("Flag");
    // The sprite becomes 4 units wide, so -1 and 1 are the middles of its two halves.
    go.transform().SetLocalScale(2);
    auto& sr = go.AddComponent<SpriteRenderer>();
    sr.sprite = SpriteRef{"halves.svg"};
    sr.flipX = true;
    Frames(1);
    EXPECT_TRUE(near(At({-1, 0}), kBlue));
    EXPECT_TRUE(near(At({1, 0}), kRed));
}

TEST_F(RenderFrameTest, MissingOrBrokenSvgIsReportedOnceAndDrawnAsAPlaceholder) {
    for (const char* path : {"nowhere/missing.svg", "broken.svg"}) {
        SCOPED_TRACE(path);
        // Cleared for each path, so the count of one below covers only this sprite's three frames.
        Log::ClearLines();
        GameObject& go = Make("Ghost");
        go.transform().SetLocalScale(2);
        auto& sr = go.AddComponent<SpriteRenderer>();
        sr.sprite = SpriteRef{path};
        Frames(3);
        EXPECT_EQ(ErrorsMentioning(path), 1) << "one error per sprite, however many frames draw it";
        EXPECT_TRUE(near(At({0, 0}), SdlBackend::kPlaceholderColor)) << "the placeholder box";
        EXPECT_TRUE(near(At({0, 0.5f}), SdlBackend::kPlaceholderColor)) << "a placeholder of one unit, scaled";
        // Both paths use the same spot, so the object is removed and a frame run before the next
        // one; otherwise the first placeholder could stand in for the second.
        Destroy(go);
        Frames(1);
    }
}

TEST_F(RenderFrameTest, SvgIsRasterisedOncePerSize) {
    // The two differ only in place and tint, neither of which needs another raster, so five frames
    // still make a single one.
    Square("A", {-2, 0, 0}, 1, kRed);
    Square("B", {2, 0, 0}, 1, kGreen);
    Frames(5);
    EXPECT_EQ(backend->rasterisations(), 1) << "two sprites of one file and size share a texture";
    // Two more rasters are asked for, one of each file, which takes the count from 1 to 3. The 300
    // × 300 one is what the big sprite below needs.
    backend->PrewarmSprites({{SpriteRef{"white.svg"}, {300, 300}}, {SpriteRef{"halves.svg"}, {}}});
    backend->FinishRasterising();  // prewarming only queues the work
    EXPECT_EQ(backend->rasterisations(), 3);
    GameObject& big = Make("Big");
    // 300 / 18 units at 18 pixels per unit gives the 300 pixels that were prewarmed.
    big.transform().SetLocalScale(300.0f / 18.0f);  // 300 pixels across on this surface
    big.AddComponent<SpriteRenderer>().sprite = SpriteRef{"white.svg"};
    Frames(1);
    EXPECT_EQ(backend->rasterisations(), 3) << "the prewarmed raster is the one the frame asks for";
}

TEST_F(RenderFrameTest, SavePngWritesTheFrame) {
    Square("A", {0, 0, 0}, 3, kRed);
    Frames(1);
    std::string path = ::testing::TempDir() + "/render_frame_test.png";
    // Removes what an earlier run may have left, so the file opened below can only come from this
    // call.
    std::remove(path.c_str());
    ASSERT_TRUE(backend->SavePng(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Only the signature at the start is checked: the letters PNG stand in bytes 1 to 3, after a
    // first byte that is not text.
    unsigned char sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(sig[1], 'P');
    EXPECT_EQ(sig[2], 'N');
    EXPECT_EQ(sig[3], 'G');
    EXPECT_FALSE(backend->SavePng("/nonexistent-dir/x.png")) << "an unwritable path fails, logged";
    EXPECT_GE(Log::Count(LogLevel::Error), 1);
}

TEST_F(RenderFrameTest, ABadItemIsReportedOnceAndTheRestStillDraws) {
    DrawList list;
    DrawItem bad;
    bad.vertices = {{{0, 0}, Color::white(), {}}, {{10, 0}, Color::white(), {}}, {{0, 10}, Color::white(), {}}};
    // Index 99 points past the three vertices, which makes the item impossible to draw. It is
    // added before the good one, so giving up at the first failure would leave the green triangle
    // out.
    bad.indices = {0, 1, 99};
    list.Add(bad);
    DrawItem good;
    good.vertices = {{{300, 160}, kGreen, {}}, {{320, 160}, kGreen, {}}, {{320, 180}, kGreen, {}}};
    list.Add(good);
    // The same list is drawn three times directly through the backend, and one error in all is
    // expected.
    for (int i = 0; i < 3; ++i) backend->Draw(list, Color::black());
    EXPECT_EQ(ErrorsMentioning("drawing failed"), 1);
    EXPECT_TRUE(near(backend->ReadPixel(318, 178), kGreen));
}

// Something that draws over the world, as the UI does.
class Overlay : public Behaviour, public Drawable {
    TV_CLASS(Overlay, Behaviour)
    void Submit(DrawContext& ctx) const override {
        DrawItem item;
        // Pass 1 sorts after the world's pass 0, whatever the layer or order of the world items.
        item.key.pass = 1;
        Color c = kBlue;
        // Vertices are in screen pixels, not world units. The triangle fills the top left half of
        // the surface: (10, 10) lies inside it and (310, 170) beyond its slanted edge.
        item.vertices = {{{0, 0}, c, {}}, {{320, 0}, c, {}}, {{0, 180}, c, {}}};
        ctx.Add(std::move(item));
    }
};
TV_REGISTER(Overlay)

TEST_F(RenderFrameTest, ScreenPassDrawsOverEveryWorldLayer) {
    // The overlay is created first, so by hierarchy alone it would lie underneath. The red square
    // is 20 units wide and the view about 17.8, so red covers the whole surface under it.
    Make("UI").AddComponent<Overlay>();
    SpriteRenderer& s = Square("Late", {0, 0, 0}, 20, kRed);
    s.sortingLayerName = "Foreground";
    s.sortingOrder = 1000;
    Frames(1);
    EXPECT_TRUE(near(backend->ReadPixel(10, 10), kBlue)) << "inside the overlay's triangle";
    EXPECT_TRUE(near(backend->ReadPixel(310, 170), kRed)) << "outside it";
}

// Ink (pixels unlike the background) inside a box: how many and where.
struct Ink {
    int count = 0;
    // The extremes start the wrong way round so that the first ink pixel replaces both. With no
    // ink they stay like that, so count has to be checked before they are used.
    float meanX = 0, minY = 1e9f, maxY = -1e9f;
};

class RenderTextTest : public RenderFrameTest {
protected:
    // Draws one white label on black and scans the whole surface for it. The box is 240 × 140
    // pixels with its centre at (160, 90); alignX is -1 for left, 0 for centre and 1 for right.
    Ink DrawText(const std::string& text, int alignX, bool wrap) {
        DrawList list;
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.text = text;
        item.fontPixels = 16;
        item.textColor = Color::white();
        item.textMin = {40, 20};
        item.textMax = {280, 160};
        item.alignX = alignX;
        item.alignY = 0;
        item.wrap = wrap;
        list.Add(item);
        backend->Draw(list, Color::black());
        Ink ink;
        float sumX = 0;
        for (int y = 0; y < 180; y += 1)
            for (int x = 0; x < 320; x += 1) {
                Color c = backend->ReadPixel(x, y);
                // White adds up to 3, so this keeps pixels at least half lit and drops the faint
                // smoothed edges of the letters.
                if (c.r + c.g + c.b < 1.5f) continue;
                ++ink.count;
                sumX += static_cast<float>(x);
                ink.minY = std::min(ink.minY, static_cast<float>(y));
                ink.maxY = std::max(ink.maxY, static_cast<float>(y));
            }
        // With no ink the mean stays 0 instead of dividing by zero.
        if (ink.count) ink.meanX = sumX / static_cast<float>(ink.count);
        return ink;
    }
};

// A counter at a big size is a new texture at each change; the old ones
// are not kept by the dozen (they were, up to 64 of them, 5 MB in a
// play-through), while what each frame draws stays.
TEST_F(RenderTextTest, TextsNotDrawnGoOnceTheyAddUpToAMegabyte) {
    auto label = [](const std::string& text, float y) {
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.text = text;
        item.fontPixels = 120;
        item.textColor = Color::white();
        item.textMin = {0, y};
        item.textMax = {320, y + 150};
        return item;
    };
    std::size_t firstFrame = 0;
    for (int n = 0; n < 30; ++n) {
        DrawList list;
        list.Add(label("Score", 0));
        // "Score" is the same text in every frame, while the number runs from 1000 to 1029, so
        // each frame brings one new text and leaves the last number unused.
        list.Add(label(std::to_string(1000 + n), 30));
        backend->Draw(list, Color::black());
        if (n == 0) firstFrame = backend->cachedTextBytes();
    }
    // Makes sure the labels are big enough, over 102,400 bytes together, for thirty frames of them
    // to put the limit to the test.
    ASSERT_GT(firstFrame, 100u << 10) << "two big labels";
    EXPECT_LE(backend->cachedTextBytes(), (1u << 20) + firstFrame) << "30 counter values drawn one after another";
    // The last number need not be as wide as the first, so half of the first frame's bytes is
    // taken as the least that must remain.
    EXPECT_GE(backend->cachedTextBytes(), firstFrame / 2) << "the two labels of the last frame are kept";
}

TEST_F(RenderTextTest, AlignsInsideTheBox) {
    Ink left = DrawText("Hello", -1, false);
    Ink centre = DrawText("Hello", 0, false);
    Ink right = DrawText("Hello", 1, false);
    ASSERT_GT(centre.count, 20) << "the text should leave ink";
    // The box starts at x = 40 and ends at 280, so a short word keeps its mean near the edge it is
    // aligned to: below 100 on the left, above 220 on the right.
    EXPECT_LT(left.meanX, 100.0f);
    EXPECT_NEAR(centre.meanX, 160.0f, 12.0f);
    EXPECT_GT(right.meanX, 220.0f);
    EXPECT_NEAR((centre.minY + centre.maxY) / 2, 90.0f, 6.0f) << "centred vertically";
}

TEST_F(RenderTextTest, WrapsLongTextToTheBoxWidth) {
    const std::string longText = "A rather long line of words that cannot fit across the box in one go";
    Ink one = DrawText(longText, 0, false);
    Ink wrapped = DrawText(longText, 0, true);
    // At 16 pixels one line of ink stays under 22 pixels high, so a height over 30 takes at least
    // two lines.
    EXPECT_LT(one.maxY - one.minY, 22.0f) << "unwrapped: one line";
    EXPECT_GT(wrapped.maxY - wrapped.minY, 30.0f) << "wrapped: several lines";
}

TEST_F(RenderTextTest, ALabelScalingInLeavesNoPileOfTexturesOfItsSizes) {
    // Each pixel size on the way is a texture of its own; those left behind
    // go once they add up to more than a few frames' worth.
    auto label = [](const std::string& text, int px) {
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.text = text;
        item.fontPixels = static_cast<float>(px);
        item.textColor = Color::white();
        item.textMin = {0, 0};
        item.textMax = {320, 180};
        return item;
    };
    std::size_t onTheWay = 0, lastFrame = 0;
    for (int px = 10; px <= 120; px += 2) {
        DrawList list;
        list.Add(label("Well done!", px));
        list.Add(label("12", 16));
        backend->Draw(list, Color::black());
        lastFrame = 0;
        // Works out what this frame's two labels take, from their measured size at 4 bytes per
        // pixel. After the loop lastFrame holds the final frame, the part of the cache that must
        // still be there.
        for (auto [text, size] : {std::pair<const char*, int>{"Well done!", px}, {"12", 16}}) {
            auto drawn = TextMeasure::Size(text, size, false, 0);
            ASSERT_TRUE(drawn);
            lastFrame += static_cast<std::size_t>(drawn->x) * static_cast<std::size_t>(drawn->y) * 4;
        }
        onTheWay += lastFrame;
    }
    // The sizes drawn must add up to well over the 2 MB allowed below, or staying under that limit
    // would prove nothing.
    ASSERT_GT(onTheWay, 4u << 20) << "the sizes on the way should add up to megabytes";
    EXPECT_LE(backend->cachedTextBytes(), (2u << 20) + lastFrame);
    EXPECT_GE(backend->cachedTextBytes(), lastFrame) << "what the last frame drew stays";
}

}  // namespace
