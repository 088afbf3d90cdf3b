#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/VisualOffset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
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
        .Field("textureOffset", &SpriteRenderer::textureOffset)
        .Field("coverView", &SpriteRenderer::coverView);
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
    if (sz.x == 0 || sz.y == 0) return;

    Color c = color;
    c.a *= VisualOffset::Alpha(gameObject());
    if (c.a <= 0) return;
    Affine2D m = VisualOffset::WorldMatrix(transform());

    DrawItem item = ctx.NewItem();
    item.kind = DrawItem::Kind::Triangles;
    item.key.pass = 0;
    item.key.layerRank = DrawContext::LayerRank(sortingLayerName);
    item.key.order = sortingOrder;
    item.sprite = s.path;

    // Texture coordinates: v runs down the image; tiles count in native sizes.
    Vector2 tiles{1, 1};
    if (drawMode == SpriteDrawMode::Tiled && nativeWorld.x > 0 && nativeWorld.y > 0)
        tiles = {std::fabs(sz.x) / nativeWorld.x, std::fabs(sz.y) / nativeWorld.y};
    float u0 = 0, u1 = tiles.x, vTop = 0, vBottom = tiles.y;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(vTop, vBottom);
    u0 += textureOffset.x, u1 += textureOffset.x;
    vTop -= textureOffset.y, vBottom -= textureOffset.y;
    item.repeat = drawMode == SpriteDrawMode::Tiled || textureOffset.x != 0 || textureOffset.y != 0;

    float ppu = ctx.PixelsPerUnit();
    Vector2 quadPx{Vector2(m.ApplyVector({sz.x, 0})).magnitude() * ppu, Vector2(m.ApplyVector({0, sz.y})).magnitude() * ppu};
    Sprites::RasterSize(nativePx, {quadPx.x / tiles.x, quadPx.y / tiles.y}, item.rasterWidth, item.rasterHeight);

    // One band without the wave; enough bands for a smooth sway with it.
    const int bands = spriteWave ? 12 : 1;
    Vector2 half = sz * 0.5f;
    item.vertices.reserve(static_cast<std::size_t>(2 * (bands + 1)));
    for (int r = 0; r <= bands; ++r) {
        float f = static_cast<float>(r) / static_cast<float>(bands);  // 0 bottom .. 1 top
        float y = -half.y + sz.y * f;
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
        item.indices.insert(item.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    if (coverView != SpriteCover::None && bands == 1 && !item.repeat && m.b == 0 && m.c == 0) SubmitCover(ctx, item, m, sz, c);
    ctx.Add(std::move(item));
}

void SpriteRenderer::SubmitCover(DrawContext& ctx, const DrawItem& item, const Affine2D& m, Vector2 sz, Color c) const {
    // The view in world units, from the pixels of the screen's corners.
    const Camera::View v = ctx.camera ? ctx.camera->view(ctx.screenWidth, ctx.screenHeight)
                                      : Camera::DefaultView(ctx.screenWidth, ctx.screenHeight);
    const Vector3 lo = v.ScreenToWorld({0, 0, 0});
    const Vector3 hi = v.ScreenToWorld({static_cast<float>(ctx.screenWidth), static_cast<float>(ctx.screenHeight), 0});
    const Vector2 a = m.Apply(sz * -0.5f), b = m.Apply(sz * 0.5f);
    const float left0 = std::min(a.x, b.x), right0 = std::max(a.x, b.x), bottom0 = std::min(a.y, b.y), top0 = std::max(a.y, b.y);
    const float w = right0 - left0, h = top0 - bottom0;
    if (!(w > 0) || !(h > 0)) return;
    // Only past the play area's edges the sprite reaches: a floor goes on
    // sideways and down, never up over the wall.
    const Vector3 at = ctx.camera ? ctx.camera->transform().position() : Vector3{};
    const float halfH = ctx.camera ? ctx.camera->orthographicSize : 5.0f;
    const float halfW = halfH * (ctx.camera ? ctx.camera->playAspect() : Screen::kPlayAspect);
    constexpr float kReach = 0.05f;  // world units short of the edge that still count as reaching it
    const bool toLeft = left0 <= at.x - halfW + kReach, toRight = right0 >= at.x + halfW - kReach;
    const bool down = bottom0 <= at.y - halfH + kReach, up = top0 >= at.y + halfH - kReach;
    const Vector2 uvLo = item.vertices[0].uv, uvHi = item.vertices[3].uv;
    auto quad = [&](float qx0, float qy0, float qx1, float qy1, float uL, float uR, float vB, float vT) {
        if (!(qx1 > qx0) || !(qy1 > qy0)) return;
        DrawItem copy = ctx.NewItem();
        copy.kind = item.kind;
        copy.key = item.key;
        copy.sprite = item.sprite;
        copy.rasterWidth = item.rasterWidth;
        copy.rasterHeight = item.rasterHeight;
        copy.vertices = {{ctx.WorldToPixels({qx0, qy0, 0}), c, {uL, vB}},
                         {ctx.WorldToPixels({qx1, qy0, 0}), c, {uR, vB}},
                         {ctx.WorldToPixels({qx0, qy1, 0}), c, {uL, vT}},
                         {ctx.WorldToPixels({qx1, qy1, 0}), c, {uR, vT}}};
        copy.indices = {0, 1, 2, 1, 3, 2};
        ctx.Add(std::move(copy));
    };
    const bool flippedX = a.x > b.x, flippedY = a.y > b.y;
    if (coverView == SpriteCover::Extend) {
        // Texture coordinates of the world box's edges; an edge strip samples the
        // texel column or row just inside the outermost one, stretched: the outermost
        // is often half covered (antialiasing at the picture's border) and would show
        // as a faint line, and a span of zero would be dropped by a backend that
        // turns upright quads into copies.
        const float uLeft = flippedX ? uvHi.x : uvLo.x, uRight = flippedX ? uvLo.x : uvHi.x;
        const float vBottom = flippedY ? uvHi.y : uvLo.y, vTop = flippedY ? uvLo.y : uvHi.y;
        const float du = 1.0f / static_cast<float>(std::max(1, item.rasterWidth)) * (uRight > uLeft ? 1.0f : -1.0f);
        const float dv = 1.0f / static_cast<float>(std::max(1, item.rasterHeight)) * (vTop > vBottom ? 1.0f : -1.0f);
        const float xs[4] = {toLeft ? std::min(lo.x, left0) : left0, left0, right0, toRight ? std::max(hi.x, right0) : right0};
        const float ys[4] = {down ? std::min(lo.y, bottom0) : bottom0, bottom0, top0, up ? std::max(hi.y, top0) : top0};
        // Per column / row of the 3×3: the texture span it samples (an edge column, or the whole).
        const float us[3][2] = {{uLeft + du, uLeft + 2 * du}, {uLeft, uRight}, {uRight - 2 * du, uRight - du}};
        const float vs[3][2] = {{vBottom + dv, vBottom + 2 * dv}, {vBottom, vTop}, {vTop - 2 * dv, vTop - dv}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (i != 1 || j != 1) quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i][0], us[i][1], vs[j][0], vs[j][1]);
        return;
    }
    // Copies per side; a few at most (a sprite a fraction of the view is no backdrop).
    constexpr int kMaxCopies = 3;
    auto count = [&](float gap, float step) { return std::clamp(static_cast<int>(std::ceil(gap / step - 1e-4f)), 0, kMaxCopies); };
    const int left = toLeft ? count(left0 - lo.x, w) : 0, right = toRight ? count(hi.x - right0, w) : 0;
    const int below = down ? count(bottom0 - lo.y, h) : 0, above = up ? count(hi.y - top0, h) : 0;
    for (int i = -left; i <= right; ++i)
        for (int j = -below; j <= above; ++j) {
            if (i == 0 && j == 0) continue;
            const bool mirrorX = (i % 2 != 0) != flippedX, mirrorY = (j % 2 != 0) != flippedY;
            const float cx0 = left0 + static_cast<float>(i) * w, cy0 = bottom0 + static_cast<float>(j) * h;
            // u at the copy's left edge and right edge, v at its bottom and top.
            const float uL = mirrorX ? uvHi.x : uvLo.x, uR = mirrorX ? uvLo.x : uvHi.x;
            const float vB = mirrorY ? uvHi.y : uvLo.y, vT = mirrorY ? uvLo.y : uvHi.y;
            quad(cx0, cy0, cx0 + w, cy0 + h, uL, uR, vB, vT);
        }
}

}  // namespace engine
