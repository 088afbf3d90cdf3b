// Repeating textures cut into 0..1 tiles: same area, same mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/TextureWrap.h"

namespace {
using namespace engine;

// A 100×100-pixel-per-tile quad from x0..x1, y0..y1 in pixels, uv = position / 100.
DrawItem Quad(float x0, float y0, float x1, float y1) {
    // The repeat flag marks the item as one whose texture coordinates may run past 0..1.
    DrawItem item;
    item.repeat = true;
    auto v = [](float x, float y) { return DrawVertex{{x, y}, Color::white(), {x / 100, y / 100}}; };
    // The corners go top-left, top-right, bottom-left, bottom-right, and the two triangles share
    // the diagonal from 1 to 2. The colour test relies on this order to pick out the left edge.
    item.vertices = {v(x0, y0), v(x1, y0), v(x0, y1), v(x1, y1)};
    item.indices = {0, 1, 2, 1, 3, 2};
    return item;
}

// Sums half the cross product of each triangle's sides. The absolute value makes winding
// irrelevant and keeps overlapping pieces from cancelling, so a gap lowers the total and an
// overlap raises it.
float Area(const std::vector<DrawVertex>& tris) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vector2 p = tris[i].position, q = tris[i + 1].position, r = tris[i + 2].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
    return a;
}

// Rounding down rather than towards zero is what makes negative tiles wrap properly: -0.3 gives
// 0.7.
float Frac(float v) { return v - std::floor(v); }

TEST(RenderWrapTest, CutsAlongTileLinesKeepingAreaAndMapping) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        std::size_t minTriangles;
    };
    // The minimum is a lower bound, not an exact count. A width of 250 touches three tiles, two
    // triangles each, so 6; the 300 × 200 grid has six tiles, so 12. The offset quad is cut at x =
    // -100, x = 0 and y = 0 into six cells.
    const Case cases[] = {
        {"inside one tile: untouched", 10, 10, 90, 90, 2},
        {"exactly one tile", 0, 0, 100, 100, 2},
        {"two and a half tiles across", 0, 0, 250, 100, 6},
        {"offset into negative tiles", -130, -20, 70, 40, 6},
        {"a grid of tiles", 0, 0, 300, 200, 12},
    };
    for (const Case& c : cases) {
        std::vector<DrawVertex> out;
        TextureWrap::Split(Quad(c.x0, c.y0, c.x1, c.y1), out);
        EXPECT_EQ(out.size() % 3, 0u) << c.what;
        EXPECT_GE(out.size() / 3, c.minTriangles) << c.what;
        EXPECT_NEAR(Area(out), (c.x1 - c.x0) * (c.y1 - c.y0), 0.5f) << c.what << ": the pieces cover the quad once";
        for (std::size_t i = 0; i < out.size(); i += 3) {
            // Every piece lies in one tile, and its corners sample what the
            // quad would have sampled there, wrapped.
            Vector2 centre = (out[i].position + out[i + 1].position + out[i + 2].position) / 3;
            // The mapping is compared at the centre because that lies strictly inside a tile. A
            // corner on a tile line is ambiguous: at x = 100 the left piece needs u = 1, while
            // Frac gives 0.
            Vector2 uvCentre = (out[i].uv + out[i + 1].uv + out[i + 2].uv) / 3;
            EXPECT_NEAR(uvCentre.x, Frac(centre.x / 100), 1e-3) << c.what << ", piece " << i / 3;
            EXPECT_NEAR(uvCentre.y, Frac(centre.y / 100), 1e-3) << c.what << ", piece " << i / 3;
            for (std::size_t k = i; k < i + 3; ++k) {
                EXPECT_GE(out[k].uv.x, 0.0f);
                EXPECT_LE(out[k].uv.x, 1.0f);
                EXPECT_GE(out[k].uv.y, 0.0f);
                EXPECT_LE(out[k].uv.y, 1.0f);
            }
        }
    }
}

TEST(RenderWrapTest, InterpolatesColourAtTheCuts) {
    DrawItem item = Quad(0, 0, 200, 100);
    // Vertices 0 and 2 are the left corners; the right ones stay white. The tile line at 100 is
    // halfway across the 200 pixels, so red there is 0.5.
    item.vertices[0].color = item.vertices[2].color = Color{0, 0, 0, 1};  // left edge black
    std::vector<DrawVertex> out;
    TextureWrap::Split(item, out);
    // Without this flag the loop would pass on a quad that was never cut, having found no vertex
    // to check.
    bool sawSeam = false;
    for (const DrawVertex& v : out)
        if (std::fabs(v.position.x - 100) < 1e-3f) {
            sawSeam = true;
            EXPECT_NEAR(v.color.r, 0.5f, 1e-3) << "halfway along, halfway between the edge colours";
        }
    EXPECT_TRUE(sawSeam) << "the quad should be cut at the tile line x = 100";
}

}  // namespace
