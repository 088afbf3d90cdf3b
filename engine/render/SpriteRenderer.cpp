/*
 * Turns a sprite component into one textured triangle item per frame. Submit picks the sprite and
 * alpha after animation, works out texture coordinates and the pixel size to rasterise at, then
 * builds the quad as horizontal bands and adds it to the draw context. bounds() uses the same
 * sprite, size and matrix for a world box. An empty sprite draws nothing, and neither does a zero
 * side or an alpha of zero or less.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/VisualOffset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprites.h"

namespace engine {

TV_REGISTER(SpriteRenderer)

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingLayerName", &SpriteRenderer::sortingLayerName)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Field("size", &SpriteRenderer::size)
        .Field("spriteWave", &SpriteRenderer::spriteWave)
        .Field("waveAmplitude", &SpriteRenderer::waveAmplitude)
        .Field("waveSpeed", &SpriteRenderer::waveSpeed)
        .Field("textureOffset", &SpriteRenderer::textureOffset);
}

void SpriteRenderer::OnAttach() { Renderer::InstallPointerSortKey(); }

SpriteRef SpriteRenderer::drawnSprite() const {
    VisualOffset v = VisualOffset::Of(gameObject());
    return v.sprite.empty() ? sprite : v.sprite;
}

Vector2 SpriteRenderer::localSize() const {
    if (drawMode != SpriteDrawMode::Simple) return size;
    // Asks for the drawn sprite, not the field, so an animation frame with another native size
    // changes the quad as well.
    return Sprites::WorldSize(drawnSprite());
}

Bounds SpriteRenderer::bounds() const {
    Vector3 pos = transform().position();
    SpriteRef s = drawnSprite();
    if (s.empty()) return Bounds(pos, Vector3{});
    Vector2 half = localSize() * 0.5f;
    Affine2D m = VisualOffset::WorldMatrix(transform());
    Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    // All four corners are needed because rotation can make any of them the extreme: a 2×1 quad
    // turned by 90 degrees gives a box 1 wide and 2 high.
    for (Vector2 c : {Vector2{-half.x, -half.y}, Vector2{half.x, -half.y}, Vector2{-half.x, half.y},
                      Vector2{half.x, half.y}}) {
        Vector2 w = m.Apply(c);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    return Bounds::FromMinMax({lo.x, lo.y, pos.z}, {hi.x, hi.y, pos.z});
}

std::optional<std::pair<int, int>> SpriteRenderer::sortKey() const {
    // Compared as a pair, the layer decides first and sortingOrder only within it. Submit puts the
    // same two values in its item's key.
    return std::pair<int, int>{DrawContext::LayerRank(sortingLayerName), sortingOrder};
}

void SpriteRenderer::Submit(DrawContext& ctx) const {
    SpriteRef s = drawnSprite();
    if (s.empty()) return;
    Vector2 nativePx = Sprites::NativeSize(s);
    Vector2 nativeWorld = nativePx / Sprites::kPixelsPerUnit;
    Vector2 sz = localSize();
    // Besides having nothing to show, a zero side would give zero tiles in Tiled mode, and the
    // raster size below divides by them. Negative sides go on, hence the fabs there.
    if (sz.x == 0 || sz.y == 0) return;

    Color c = color;
    c.a *= VisualOffset::Alpha(gameObject());
    if (c.a <= 0) return;
    Affine2D m = VisualOffset::WorldMatrix(transform());

    DrawItem item;
    item.kind = DrawItem::Kind::Triangles;
    item.key.pass = 0;
    item.key.layerRank = DrawContext::LayerRank(sortingLayerName);
    item.key.order = sortingOrder;
    item.sprite = s.path;

    // Texture coordinates: v runs down the image; tiles count in native sizes.
    Vector2 tiles{1, 1};
    // A size of {6, 2} over a native world size of {2, 2} gives {3, 1} tiles. The other modes keep
    // {1, 1}, one image over the whole quad.
    if (drawMode == SpriteDrawMode::Tiled && nativeWorld.x > 0 && nativeWorld.y > 0)
        tiles = {std::fabs(sz.x) / nativeWorld.x, std::fabs(sz.y) / nativeWorld.y};
    float u0 = 0, u1 = tiles.x, vTop = 0, vBottom = tiles.y;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(vTop, vBottom);
    u0 += textureOffset.x, u1 += textureOffset.x;
    // Subtracted because the offset counts y upwards while v runs down.
    vTop -= textureOffset.y, vBottom -= textureOffset.y;
    // An offset pushes coordinates outside 0..1 even for a single image, so it needs wrapping just
    // as tiling does.
    item.repeat = drawMode == SpriteDrawMode::Tiled || textureOffset.x != 0 || textureOffset.y != 0;

    float ppu = ctx.PixelsPerUnit();
    // The lengths of the transformed edges give the size on screen whatever the rotation. Dividing
    // by the tile count sizes the raster for one tile: 600 pixels across 3 tiles asks for 200.
    Vector2 quadPx{Vector2(m.ApplyVector({sz.x, 0})).magnitude() * ppu, Vector2(m.ApplyVector({0, sz.y})).magnitude() * ppu};
    Sprites::RasterSize(nativePx, {quadPx.x / tiles.x, quadPx.y / tiles.y}, item.rasterWidth, item.rasterHeight);

    // One band without the wave; enough bands for a smooth sway with it.
    const int bands = spriteWave ? 12 : 1;
    Vector2 half = sz * 0.5f;
    // Each band edge is a row of two vertices shared by its neighbours: 12 bands take 26 vertices
    // and 72 indices, a plain quad 4 and 6.
    item.vertices.reserve(static_cast<std::size_t>(2 * (bands + 1)));
    for (int r = 0; r <= bands; ++r) {
        float f = static_cast<float>(r) / static_cast<float>(bands);  // 0 bottom .. 1 top
        float y = -half.y + sz.y * f;
        // The row height f is added to the phase, so one full sine spans the quad and its bottom
        // and top edges move alike. At time 0 the row at f = 0.25 is shifted by the whole
        // waveAmplitude. The shift is applied before the matrix, so it turns and scales with the
        // object.
        float shift = 0;
        if (spriteWave)
            shift = waveAmplitude * std::sin(2 * Mathf::PI * (waveSpeed * static_cast<float>(Time::time) + f));
        float v = Mathf::LerpUnclamped(vBottom, vTop, f);
        item.vertices.push_back({ctx.WorldToPixels(m.Apply({-half.x + shift, y})), c, {u0, v}});
        item.vertices.push_back({ctx.WorldToPixels(m.Apply({half.x + shift, y})), c, {u1, v}});
    }
    item.indices.reserve(static_cast<std::size_t>(6 * bands));
    for (int r = 0; r < bands; ++r) {
        int a = 2 * r;  // bottom-left of the band; a+1 bottom-right, a+2 top-left, a+3 top-right
        // Two triangles meeting along the diagonal from a+1 to a+2. Band 0 uses vertices 0 to 3,
        // band 1 uses 2 to 5.
        item.indices.insert(item.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    ctx.Add(std::move(item));
}

}  // namespace engine
