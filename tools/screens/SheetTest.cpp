#include "tools/screens/Sheet.h"

#include <gtest/gtest.h>

namespace {

using screens::Downscale;
using screens::Fit;
using screens::Layout;
using screens::Rect;

TEST(SheetFit, KeepsAspectAndCentresInTheBox) {
    struct Case {
        int w, h;
        Rect want;
    } cases[] = {
        {1280, 720, {0, 0, 320, 180}},   // the game's own frame fills the box
        {720, 1280, {109, 0, 101, 180}}, // a portrait frame is pillar-boxed
        {2000, 400, {0, 58, 320, 64}},   // a wide one is letter-boxed
        {10, 10, {70, 0, 180, 180}},     // small frames are scaled up to fit
    };
    for (auto& c : cases) {
        Rect r = Fit(c.w, c.h, {0, 0, 320, 180});
        EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
    }
    EXPECT_EQ(Fit(0, 720, {5, 5, 320, 180}).w, 0);
}

TEST(SheetDownscale, AveragesEverySourcePixel) {
    // A one-pixel white line on black must survive a 4:1 reduction as grey,
    // not vanish as it would when only every fourth pixel is sampled.
    std::vector<uint32_t> src(8 * 4, 0xFF000000u);
    for (int y = 0; y < 4; ++y) src[y * 8 + 1] = 0xFFFFFFFFu;
    auto out = Downscale(src.data(), 8, 4, 8, 2, 1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], 0xFF404040u);
    EXPECT_EQ(out[1], 0xFF000000u);
}

TEST(SheetDownscale, HonoursThePitchAndUpscales) {
    // Row pitch wider than the image: the padding must not leak in.
    std::vector<uint32_t> src = {0xFF102030u, 0xDEADBEEFu, 0xFF102030u, 0xDEADBEEFu};
    auto out = Downscale(src.data(), 1, 2, 2, 3, 3);
    for (uint32_t p : out) EXPECT_EQ(p, 0xFF102030u);
}

TEST(SheetLayout, RowsWrapAfterTheLastColumn) {
    Layout L;
    EXPECT_EQ(L.Columns(0), 1);
    EXPECT_EQ(L.Rows(0), 1);  // an empty sheet still has room for its note
    EXPECT_EQ(L.Columns(3), 3);
    EXPECT_EQ(L.Rows(L.maxColumns), 1);
    EXPECT_EQ(L.Rows(L.maxColumns + 1), 2);
    Rect first = L.Cell(0), wrapped = L.Cell(L.maxColumns);
    EXPECT_EQ(wrapped.x, first.x);
    EXPECT_EQ(wrapped.y, first.y + L.CellH() + L.pad);
    Rect last = L.Cell(L.maxColumns * 2 - 1);
    EXPECT_LE(last.x + last.w + L.pad, L.Width(L.maxColumns * 2));
    EXPECT_LE(last.y + L.CellH() + L.pad, L.Height(L.maxColumns * 2));
}

}  // namespace
