#include "engine/render/TexelPerPixel.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace engine::TexelPerPixel {
namespace {

// A quad drawn within a pixel of its texture's size on each axis samples
// each texel once: nearest shows every texel where linear shows it blended
// with its neighbour by the sub-pixel offset, no more than that.
constexpr float kSlack = 1.0f;

// One axis: position == offset + sign * uv * size for every vertex, to within
// the slack, with one sign.
bool Axis(const SDL_Vertex* v, int count, int size, bool horizontal) {
    for (float sign : {1.0f, -1.0f}) {
        auto offset = [&](int i) {
            float p = horizontal ? v[i].position.x : v[i].position.y;
            float t = horizontal ? v[i].tex_coord.x : v[i].tex_coord.y;
            return p - sign * t * static_cast<float>(size);
        };
        float lo = offset(0), hi = lo;
        for (int i = 1; i < count; ++i) lo = std::min(lo, offset(i)), hi = std::max(hi, offset(i));
        if (hi - lo <= kSlack) return true;
    }
    return false;
}

}  // namespace

bool OneToOne(const SDL_Vertex* vertices, int count, int texW, int texH) {
    if (!vertices || count < 3 || texW <= 0 || texH <= 0) return false;
    return Axis(vertices, count, texW, true) && Axis(vertices, count, texH, false);
}

}  // namespace engine::TexelPerPixel
