// The drawing order: pass, sorting layer, order in layer, canvas, hierarchy;
// equal keys keep the order they were submitted in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Drawable.h"
#include "engine/render/SortingLayers.h"
#include "tests/support/EngineFixture.h"

namespace {
using namespace engine;

// The name travels in the text field, outside the sort key, so it can identify an item without
// affecting where the item lands.
DrawItem tagged(const std::string& name, DrawKey key) {
    DrawItem item;
    item.text = name;  // the tag the test reads back
    item.key = key;
    return item;
}

// Joins the names with single spaces in the order the items stand now. It does not sort, so a test
// calls Sort first; an empty list gives an empty string.
std::string order(const DrawList& list) {
    std::string out;
    for (const auto& i : list.items) out += (out.empty() ? "" : " ") + i.text;
    return out;
}

// In the rows about precedence the lower-ranked fields pull the other way, so a row passes only if
// the higher field is compared first. In "layer beats order", a has layer 2 and order -5 while b
// has layer 1 and order 50: order alone would give "a b", the layer gives "b a".
TEST(RenderDrawListTest, SortsByPassLayerOrderCanvasSequence) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, DrawKey>> submitted;  // DrawKey: pass, layer, order, canvas, sequence
        const char* expected;
    };
    // The expected string runs from the item drawn first to the one drawn last, so its last name
    // ends up on top.
    const Case cases[] = {
        {"UI pass over any world layer", {{"ui", {1, 0, 0, 0, 0}}, {"world", {0, 9, 99, 0, 99}}}, "world ui"},
        {"layer beats order", {{"a", {0, 2, -5, 0, 0}}, {"b", {0, 1, 50, 0, 9}}}, "b a"},
        {"order beats hierarchy", {{"a", {0, 1, 3, 0, 1}}, {"b", {0, 1, 2, 0, 7}}}, "b a"},
        {"negative orders go under", {{"a", {0, 0, 0, 0, 0}}, {"b", {0, 0, -1, 0, 5}}}, "b a"},
        {"canvas beats sequence inside a UI order", {{"a", {1, 0, 0, 2, 1}}, {"b", {1, 0, 0, 1, 8}}}, "b a"},
        {"later in hierarchy on top", {{"late", {0, 0, 0, 0, 4}}, {"early", {0, 0, 0, 0, 2}}}, "early late"},
        {"ties keep submission order",
         {{"first", {0, 0, 0, 0, 3}}, {"second", {0, 0, 0, 0, 3}}, {"third", {0, 0, 0, 0, 3}}},
         "first second third"},
        {"ties stay stable among others",
         {{"x1", {0, 1, 0, 0, 0}}, {"y", {0, 0, 0, 0, 0}}, {"x2", {0, 1, 0, 0, 0}}, {"x3", {0, 1, 0, 0, 0}}},
         "y x1 x2 x3"},
    };
    for (const Case& c : cases) {
        DrawList list;
        // Items go in exactly as the row lists them; the two rows about ties depend on that.
        for (auto& [name, key] : c.submitted) list.Add(tagged(name, key));
        list.Sort();
        EXPECT_EQ(order(list), c.expected) << c.what;
    }
}

// Frame 1 sets fields to values a default item does not have, so anything carried over into frame
// 2 shows up in the comparisons there.
TEST(RenderDrawListTest, AListReusedFrameAfterFrameStartsEachItemAfreshAndSortsEachFrame) {
    DrawList list;
    // Frame 1: items full of everything, submitted out of order.
    for (int i = 0; i < 5; ++i) {
        DrawItem item = list.NewItem();
        item.kind = DrawItem::Kind::Text;
        // The layer rank counts down from 5 to 1 while the sequence counts up, so the items arrive
        // in the exact reverse of their sorted order.
        item.key = {1, 5 - i, 0, 0, i};
        // Short strings are usually stored inside the string object itself; a long one owns a
        // separate buffer, which is the kind of storage a reused item could carry over.
        item.sprite = "a/sprite/path/long/enough/for/the/heap_" + std::to_string(i) + ".svg";
        item.rasterWidth = item.rasterHeight = 64;
        item.repeat = true;
        item.vertices.assign(12, DrawVertex{{1, 2}, Color{1, 0, 0, 1}, {0.5f, 0.5f}});
        item.indices.assign(18, 3);
        item.text = "frame one, item " + std::to_string(i) + ", text long enough for the heap";
        item.fontPixels = 30;
        item.wrap = false;
        item.bold = true;
        list.Add(std::move(item));
    }
    list.Sort();
    ASSERT_EQ(list.items.size(), 5u);
    EXPECT_EQ(list.items.front().key.layerRank, 1);
    EXPECT_EQ(list.items.back().key.layerRank, 5);

    // Frame 2: every item handed out is a default one, whatever it reuses.
    list.Clear();
    EXPECT_TRUE(list.items.empty());
    // The yardstick is a default-constructed item rather than literals, so most checks below still
    // hold if a default such as the font size changes.
    const DrawItem fresh;
    // Seven items against the five of frame 1, so at least two cannot come from anything the last
    // frame left behind.
    for (int i = 0; i < 7; ++i) {  // more than the last frame held
        DrawItem item = list.NewItem();
        EXPECT_EQ(item.kind, fresh.kind) << i;
        EXPECT_TRUE(item.sprite.empty() && item.text.empty() && item.vertices.empty() && item.indices.empty()) << i;
        EXPECT_EQ(item.rasterWidth, 0) << i;
        EXPECT_EQ(item.repeat, fresh.repeat) << i;
        EXPECT_EQ(item.fontPixels, fresh.fontPixels) << i;
        EXPECT_EQ(item.wrap, fresh.wrap) << i;
        EXPECT_EQ(item.bold, fresh.bold) << i;
        EXPECT_EQ(item.key.pass, 0) << i;
        EXPECT_EQ(item.key.layerRank, 0) << i;
        EXPECT_EQ(item.key.sequence, 0) << i;
        // One letter per item, "a" to "g", gives names short enough to read the whole order in one
        // string.
        item.text = std::string(1, static_cast<char>('a' + i));
        item.key.order = i % 2 ? 0 : 1;  // odd ones under the even ones, ties in submission order
        list.Add(std::move(item));
    }
    list.Sort();
    // b, d and f (i = 1, 3, 5) have order 0; a, c, e and g have order 1. Everything else in the
    // keys is equal, so each group keeps its submission order.
    EXPECT_EQ(order(list), "b d f a c e g");
    // Already in order: left as it is.
    list.Sort();
    EXPECT_EQ(order(list), "b d f a c e g");
}

// The item with a default key takes the context's 7, while the one that brings its own 3 keeps it.
// The list is not sorted here, so the indices below are the order of the two Add calls.
TEST(RenderDrawListTest, ContextStampsTheSubmittingObjectsSequenceUnlessSet) {
    DrawList list;
    DrawContext ctx;
    ctx.list = &list;
    ctx.sequence = 7;
    ctx.Add(tagged("plain", {}));
    DrawKey own;
    own.sequence = 3;
    ctx.Add(tagged("own", own));
    EXPECT_EQ(list.items[0].key.sequence, 7);
    EXPECT_EQ(list.items[1].key.sequence, 3);
}

// Adds nothing to the engine fixture; it gives these tests a suite name of their own and the Make
// helper for building a camera object.
class RenderContextTest : public enginetest::EngineTest {};

TEST_F(RenderContextTest, WorldMapsToPixelsThroughTheCamera) {
    DrawContext ctx;
    ctx.screenWidth = 320;
    ctx.screenHeight = 180;
    // The default view: 10 units high around the origin, y down on screen.
    EXPECT_FLOAT_EQ(ctx.PixelsPerUnit(), 18.0f);
    // With no camera on the context the world origin falls on the middle of the surface, 320 / 2
    // and 180 / 2.
    Vector2 centre = ctx.WorldToPixels({0, 0, 0});
    EXPECT_FLOAT_EQ(centre.x, 160.0f);
    EXPECT_FLOAT_EQ(centre.y, 90.0f);
    // 160 / 18 units left at 18 pixels per unit is 160 pixels left of the centre, and 5 units up
    // is 90 pixels up, which gives the corner (0, 0). The division is not exact in floating point,
    // hence the small tolerance.
    Vector2 topLeft = ctx.WorldToPixels({-160.0f / 18, 5, 0});
    EXPECT_NEAR(topLeft.x, 0.0f, 1e-3);
    EXPECT_NEAR(topLeft.y, 0.0f, 1e-3);

    // A camera moved right and zoomed in moves and scales the view.
    GameObject& camObj = Make("Main Camera");
    Camera& cam = camObj.AddComponent<Camera>();
    // The size is half the height of the view: 2.5 shows 5 units, and 180 / 5 gives the 36 pixels
    // per unit expected below.
    cam.orthographicSize = 2.5f;
    camObj.transform().SetPosition({3, 1, -10});
    ctx.camera = &cam;
    EXPECT_FLOAT_EQ(ctx.PixelsPerUnit(), 36.0f);
    // The point is one unit right of and one above the camera at (3, 1), so it lands 36 pixels
    // right of the centre and 36 pixels higher, at (196, 54).
    Vector2 p = ctx.WorldToPixels({4, 2, 0});
    EXPECT_FLOAT_EQ(p.x, 160.0f + 36.0f);
    EXPECT_FLOAT_EQ(p.y, 90.0f - 36.0f);
}

// The log and the layer list are shared by the whole process, so the test clears the one before
// counting in it and resets the other at the end.
TEST(RenderSortingLayersTest, RanksByListedOrderAndReportsUnknownNamesOnce) {
    Log::ClearLines();
    SortingLayers::Set({"Background", "Default", "Foreground"});
    EXPECT_EQ(DrawContext::LayerRank("Background"), 0);
    EXPECT_EQ(DrawContext::LayerRank("Default"), 1);
    EXPECT_EQ(DrawContext::LayerRank("Foreground"), 2);
    // An unlisted name gets rank 0, the bottom layer, even though "Default" is at rank 1 here. The
    // second lookup is there to show that the error is not repeated.
    EXPECT_EQ(DrawContext::LayerRank("Sky"), 0);
    EXPECT_EQ(DrawContext::LayerRank("Sky"), 0);
    int said = 0;
    // Each comparison adds 0 or 1. The quotes are part of the search, so only a line that names
    // the layer in quotes counts.
    for (auto& l : Log::Lines()) said += l.level == LogLevel::Error && l.text.find("\"Sky\"") != std::string::npos;
    EXPECT_EQ(said, 1) << "an unknown layer should be reported exactly once";
    // An empty list still leaves the single layer "Default", which is also the state handed on to
    // later tests.
    SortingLayers::Set({});
    EXPECT_EQ(SortingLayers::Names(), std::vector<std::string>{"Default"});
}

TEST(RenderSortingLayersTest, LoadsFromConfigAndKeepsLayersOnABadFile) {
    Log::ClearLines();
    // Named by process: another build's suite may be running beside this one.
    std::string dir = ::testing::TempDir() + "/render_layers_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::string good = dir + "/good.json";
    std::string bad = dir + "/bad.json";
    {
        FILE* f = std::fopen(good.c_str(), "w");
        // The extra "urls" key shows that a config holding other settings as well still loads.
        std::fputs(R"({"sortingLayers": ["Back", "Default", "Front"], "urls": {}})", f);
        std::fclose(f);
        f = std::fopen(bad.c_str(), "w");
        // This is well-formed JSON with a number as its second entry. The valid "Back" comes
        // first, so a loader that applied names as it read them would be caught by the check on
        // Names.
        std::fputs(R"({"sortingLayers": ["Back", 3]})", f);
        std::fclose(f);
    }
    // Fatal on failure, since the later checks compare against the layers this call loads.
    ASSERT_TRUE(SortingLayers::Load(good));
    EXPECT_EQ(SortingLayers::Rank("Front"), 2);
    EXPECT_FALSE(SortingLayers::Load(bad));
    EXPECT_FALSE(SortingLayers::Load(dir + "/render_layers_missing.json"));
    EXPECT_EQ(SortingLayers::Names(), (std::vector<std::string>{"Back", "Default", "Front"}))
        << "a bad file must leave the layers as they were";
    // Two loads failed, so at least two errors are expected; more lines than that are allowed.
    EXPECT_GE(Log::Count(LogLevel::Error), 2);
    SortingLayers::Set({});
    std::filesystem::remove_all(dir);
}

}  // namespace
