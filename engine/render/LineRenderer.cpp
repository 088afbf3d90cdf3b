/*
 * Builds one triangle mesh from a list of points. Submit flattens the points to 2D world space,
 * measures how far along the line each one lies, gives every segment a direction, then places two
 * vertices per point, one on either side, and joins neighbouring pairs with two triangles. The
 * fraction of the length travelled drives width, colour and the texture's u alike. The item is
 * queued under the same layer rank and order that sortKey reports.
 */
#include "engine/render/LineRenderer.h"

#include <cmath>
#include <vector>

#include "engine/anim/VisualOffset.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprites.h"

namespace engine {

TV_REGISTER(LineRenderer)

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
    t.Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("sortingLayerName", &LineRenderer::sortingLayerName)
        .Field("sortingOrder", &LineRenderer::sortingOrder)
        .Field("sprite", &LineRenderer::sprite);
}

void LineRenderer::OnAttach() {
    positions.listName = "positions";
    Renderer::InstallPointerSortKey();
}

// A negative count empties the list instead of wrapping to a huge unsigned size.
void LineRenderer::SetPositionCount(int n) { positions.resize(static_cast<std::size_t>(std::max(0, n))); }
void LineRenderer::SetPosition(int index, Vector3 p) { positions[index] = p; }
Vector3 LineRenderer::GetPosition(int index) const { return positions[index]; }

Color LineRenderer::ColorAt(float t) const {
    return colorGradient.keys.empty() ? Lerp(startColor, endColor, Mathf::Clamp01(t)) : colorGradient.Evaluate(t);
}

std::optional<std::pair<int, int>> LineRenderer::sortKey() const {
    return std::pair<int, int>{DrawContext::LayerRank(sortingLayerName), sortingOrder};
}

namespace {
Vector2 normalized(Vector2 v) {
    float m = v.magnitude();
    return m > 1e-6f ? v / m : Vector2{};
}
Vector2 perp(Vector2 v) { return {-v.y, v.x}; }
float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
}  // namespace

void LineRenderer::Submit(DrawContext& ctx) const {
    const std::size_t n = positions.size();
    if (n < 2) return;

    std::vector<Vector2> pts(n);
    Affine2D m = useWorldSpace ? Affine2D{} : VisualOffset::WorldMatrix(transform());
    for (std::size_t i = 0; i < n; ++i) pts[i] = m.Apply(positions.Base::operator[](i).xy());
    float alpha = VisualOffset::Alpha(gameObject());

    // Fraction of the length at each point.
    std::vector<float> along(n, 0.0f);
    float total = 0;
    for (std::size_t i = 1; i < n; ++i) {
        total += Vector2::Distance(pts[i - 1], pts[i]);
        along[i] = total;
    }
    // When the total is 0 the point's index stands in for its distance, which avoids dividing by
    // zero.
    for (std::size_t i = 0; i < n; ++i)
        along[i] = total > 0 ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);

    // Direction of each segment; a zero-length one borrows its neighbour's.
    std::vector<Vector2> dir(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) dir[i] = normalized(pts[i + 1] - pts[i]);
    for (std::size_t i = 1; i < dir.size(); ++i)
        if (dir[i] == Vector2{}) dir[i] = dir[i - 1];
    // After the forward pass only leading segments can still lack a direction; walking back from
    // the end turns {0, 0, d} into {d, d, d}.
    for (std::size_t i = dir.size() - 1; i-- > 0;)
        if (dir[i] == Vector2{}) dir[i] = dir[i + 1];
    if (dir.front() == Vector2{}) return;  // every point in one place

    // Taken after the early returns, because an item that is never added does not bring its reused
    // storage back to the list.
    DrawItem item = ctx.NewItem();
    item.key.layerRank = DrawContext::LayerRank(sortingLayerName);
    item.key.order = sortingOrder;
    if (!sprite.empty()) {
        item.sprite = sprite.path;
        float ppu = ctx.PixelsPerUnit();
        Sprites::RasterSize(Sprites::NativeSize(sprite), {total * ppu, std::max(startWidth, endWidth) * ppu},
                            item.rasterWidth, item.rasterHeight);
    }
    item.vertices.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        // An end point has a single segment, used as both in and out, so its scale comes to 1.
        Vector2 in = i > 0 ? dir[i - 1] : dir[0];
        Vector2 out = i + 1 < n ? dir[i] : dir[n - 2];
        Vector2 side = perp(out);
        float scale = 1;
        Vector2 mid = normalized(in + out);
        // A line that doubles straight back gives a zero sum; the side then stays square to the
        // outgoing segment, at scale 1.
        if (mid != Vector2{}) {
            side = perp(mid);
            // The mitre keeps the strip's width across the bend, up to twice the width.
            float c = dot(side, perp(out));
            // Here c is the cosine of half the turn: a 90° bend gives about 0.71 and a scale of
            // 1.41, and from 120° on the scale stays at 2.
            scale = c > 0.5f ? 1.0f / c : 2.0f;
        }
        float halfWidth = 0.5f * WidthAt(along[i]) * scale;
        Color c = ColorAt(along[i]);
        c.a *= alpha;
        item.vertices.push_back({ctx.WorldToPixels(pts[i] + side * halfWidth), c, {along[i], 0}});
        item.vertices.push_back({ctx.WorldToPixels(pts[i] - side * halfWidth), c, {along[i], 1}});
    }
    item.indices.reserve(6 * (n - 1));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Point i owns vertices 2i and 2i + 1, so segment 1 yields the triangles 2, 3, 4 and 3, 5,
        // 4.
        int a = static_cast<int>(2 * i);
        item.indices.insert(item.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    ctx.Add(std::move(item));
}

}  // namespace engine
