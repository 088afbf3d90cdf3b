#pragma once
// Repeating textures without a renderer that wraps: each triangle is cut
// along the whole-number lines of its texture coordinates, and every piece is
// shifted back into the 0..1 tile it covers. The result looks exactly like
// wrapped sampling, as a plain triangle list.
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class TextureWrap {
public:
    // A triangle covering more tiles than this is drawn with its coordinates
    // clamped instead of cut: a guard against absurd tiling.
    static constexpr int kMaxTilesPerTriangle = 4096;

    // Appends the item's triangles (vertices + indices) to out as a triangle
    // list whose coordinates all lie in 0..1.
    static void Split(const DrawItem& item, std::vector<DrawVertex>& out);
};

}  // namespace engine
