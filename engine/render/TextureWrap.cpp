/*
 * Each triangle goes through splitTriangle, which finds the whole-number cells its texture
 * coordinates span, cuts a copy of the triangle to each cell with up to four clip calls, and
 * appends the pieces as triangles. Positions and colours are interpolated at the cuts along with
 * the coordinates. Split feeds it from plain or indexed vertices and lends it two scratch buffers,
 * which are reused for the whole item.
 */
#include "engine/render/TextureWrap.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
DrawVertex lerp(const DrawVertex& a, const DrawVertex& b, float t) {
    return {a.position + (b.position - a.position) * t, Lerp(a.color, b.color, t), a.uv + (b.uv - a.uv) * t};
}

// Keeps the part of a convex polygon where sign * (coordinate - limit) >= 0.
void clip(std::vector<DrawVertex>& poly, std::vector<DrawVertex>& tmp, bool useV, float limit, float sign) {
    // Walks the edges, keeping inside corners and adding a point wherever an edge crosses the
    // limit. With limit 1 and sign -1, an edge from u 0.5 to 1.5 has da 0.5 and db -0.5, so the
    // new corner is at t = 0.5. The divisor can't be zero, because exactly one of the two is
    // negative.
    tmp.clear();
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const DrawVertex& a = poly[i];
        const DrawVertex& b = poly[(i + 1) % n];
        float da = sign * ((useV ? a.uv.y : a.uv.x) - limit);
        float db = sign * ((useV ? b.uv.y : b.uv.x) - limit);
        if (da >= 0) tmp.push_back(a);
        if ((da >= 0) != (db >= 0)) tmp.push_back(lerp(a, b, da / (da - db)));
    }
    poly.swap(tmp);
}

Vector2 clamp01(Vector2 uv) { return {Mathf::Clamp01(uv.x), Mathf::Clamp01(uv.y)}; }

void splitTriangle(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, std::vector<DrawVertex>& out,
                   std::vector<DrawVertex>& poly, std::vector<DrawVertex>& tmp) {
    float uMin = std::min({a.uv.x, b.uv.x, c.uv.x}), uMax = std::max({a.uv.x, b.uv.x, c.uv.x});
    float vMin = std::min({a.uv.y, b.uv.y, c.uv.y}), vMax = std::max({a.uv.y, b.uv.y, c.uv.y});
    // Cells [i, i+1) × [j, j+1) the triangle reaches; a coordinate exactly on
    // a whole number belongs to the cell it closes.
    int i0 = static_cast<int>(std::floor(uMin)), i1 = std::max(i0, static_cast<int>(std::ceil(uMax)) - 1);
    int j0 = static_cast<int>(std::floor(vMin)), j1 = std::max(j0, static_cast<int>(std::ceil(vMax)) - 1);
    long long cells = static_cast<long long>(i1 - i0 + 1) * (j1 - j0 + 1);
    // One cell needs no cutting, only the shift. Past the tile limit the same path runs, so
    // whatever lies beyond the first cell is clamped to its edge.
    if (cells == 1 || cells > TextureWrap::kMaxTilesPerTriangle) {
        Vector2 shift{static_cast<float>(i0), static_cast<float>(j0)};
        for (const DrawVertex* v : {&a, &b, &c}) out.push_back({v->position, v->color, clamp01(v->uv - shift)});
        return;
    }
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) {
            poly.assign({a, b, c});
            float fi = static_cast<float>(i), fj = static_cast<float>(j);
            clip(poly, tmp, false, fi, 1);
            if (poly.size() >= 3) clip(poly, tmp, false, fi + 1, -1);
            if (poly.size() >= 3) clip(poly, tmp, true, fj, 1);
            if (poly.size() >= 3) clip(poly, tmp, true, fj + 1, -1);
            // The cells come from the bounding box, so a slanted triangle can miss some of them
            // entirely.
            if (poly.size() < 3) continue;
            Vector2 shift{fi, fj};
            // The piece is convex, so a fan from corner 0 covers it: five corners give three
            // triangles.
            for (std::size_t k = 1; k + 1 < poly.size(); ++k)
                for (const DrawVertex* v : {&poly[0], &poly[k], &poly[k + 1]})
                    out.push_back({v->position, v->color, clamp01(v->uv - shift)});
        }
}
}  // namespace

void TextureWrap::Split(const DrawItem& item, std::vector<DrawVertex>& out) {
    std::vector<DrawVertex> poly, tmp;
    // Each of the four cuts adds at most one corner to a convex polygon, so 3 + 4 = 7 fit.
    poly.reserve(8);
    tmp.reserve(8);
    const auto& v = item.vertices;
    if (item.indices.empty()) {
        for (std::size_t t = 0; t + 2 < v.size(); t += 3) splitTriangle(v[t], v[t + 1], v[t + 2], out, poly, tmp);
        return;
    }
    const auto& idx = item.indices;
    auto ok = [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < v.size(); };
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        // One bad index drops its whole triangle and leaves the grouping of the later ones intact.
        if (!ok(idx[t]) || !ok(idx[t + 1]) || !ok(idx[t + 2])) continue;
        splitTriangle(v[static_cast<std::size_t>(idx[t])], v[static_cast<std::size_t>(idx[t + 1])],
                      v[static_cast<std::size_t>(idx[t + 2])], out, poly, tmp);
    }
}

}  // namespace engine
