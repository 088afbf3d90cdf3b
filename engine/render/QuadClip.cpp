/*
 * Cuts an axis-aligned textured quad down to the screen. It finds the bounds, checks that each
 * vertex sits on a corner with consistent texture coordinates, and only then writes, so every
 * refusal leaves the input as it was.
 */
#include "engine/render/QuadClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool ClipUprightQuad(SDL_Vertex* v, int count, float w, float h) {
    if (count != 4 || !(w > 0) || !(h > 0)) return false;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    if (!(x1 > x0) || !(y1 > y0)) return false;
    // The texture coordinate at each edge; every vertex must sit on a corner
    // and agree with the others on its edge's coordinate.
    float uAt[2] = {0, 0}, vAt[2] = {0, 0};
    bool uSet[2] = {false, false}, vSet[2] = {false, false};
    for (int i = 0; i < 4; ++i) {
        const float px = v[i].position.x, py = v[i].position.y;
        // Exact float comparison works here because the bounds are copies of these same vertex
        // coordinates.
        const int ex = px == x0 ? 0 : px == x1 ? 1 : -1;
        const int ey = py == y0 ? 0 : py == y1 ? 1 : -1;
        if (ex < 0 || ey < 0) return false;
        if (uSet[ex] && uAt[ex] != v[i].tex_coord.x) return false;
        if (vSet[ey] && vAt[ey] != v[i].tex_coord.y) return false;
        uAt[ex] = v[i].tex_coord.x, uSet[ex] = true;
        vAt[ey] = v[i].tex_coord.y, vSet[ey] = true;
    }
    if (!uSet[0] || !uSet[1] || !vSet[0] || !vSet[1]) return false;
    if (x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h) return false;
    const float cx0 = std::max(x0, 0.0f), cx1 = std::min(x1, w);
    const float cy0 = std::max(y0, 0.0f), cy1 = std::min(y1, h);
    if (!(cx1 > cx0) || !(cy1 > cy0)) return false;
    // Interpolates over the original bounds, so mirrored coordinates work too. A quad from x = -20
    // to 80 with u from 0 to 1 is cut at x = 0, where u becomes 0.2.
    auto u = [&](float x) { return uAt[0] + (uAt[1] - uAt[0]) * (x - x0) / (x1 - x0); };
    auto t = [&](float y) { return vAt[0] + (vAt[1] - vAt[0]) * (y - y0) / (y1 - y0); };
    for (int i = 0; i < 4; ++i) {
        // Each vertex's old position tells which edge it belongs to, so it must be read before
        // being overwritten.
        const float nx = v[i].position.x == x0 ? cx0 : cx1;
        const float ny = v[i].position.y == y0 ? cy0 : cy1;
        v[i].position = {nx, ny};
        v[i].tex_coord = {u(nx), t(ny)};
    }
    return true;
}

}  // namespace engine
