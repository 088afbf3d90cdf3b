#pragma once
// Draws a sprite as a quad centred on its object: the sprite's native size
// (or `size` when sliced or tiled) under the object's world transform, as
// animations on it and its parents show it.
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Drawable.h"

namespace engine {

// Simple: native size. Sliced: stretched to `size`. Tiled: native-size tiles
// repeated over `size`.
TV_ENUM(SpriteDrawMode, Simple, Sliced, Tiled)
// How a backdrop reaches the edges of a view larger than itself: not at all,
// by its edge rows and columns drawn on outwards (skies, walls and floors in
// bands), or by mirrored copies of itself (a picture with things at its edges).
TV_ENUM(SpriteCover, None, Extend, Mirror)

class SpriteRenderer : public Behaviour, public Drawable {
    TV_CLASS(SpriteRenderer, Behaviour)

    SpriteRef sprite;
    Color color = Color::white();  // multiplies the sprite
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool flipX = false, flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size{1, 1};  // world units, when sliced or tiled
    // The wave effect: rows of the quad sway sideways along a travelling sine.
    bool spriteWave = false;
    float waveAmplitude = 0.05f;  // world units, before scale
    float waveSpeed = 1.0f;       // cycles per second of scaled time
    // Added to the texture coordinates (y up), wrapping: a road scrolls by
    // moving it each frame.
    Vector2 textureOffset{};
    // A backdrop (a sky, a wall, a floor) that must reach every edge of the
    // view whatever the screen's shape: past each edge of the camera's play
    // area that the sprite reaches, its edge is drawn on (Extend) or mirrored
    // copies continue it (Mirror) as far as the view goes, so there is no hard
    // edge. A floor reaching the bottom and both sides goes on down and
    // sideways, never up over the wall. For an upright sprite drawn without
    // tiling, scrolling or wave; otherwise it is drawn as it is.
    SpriteCover coverView = SpriteCover::None;

    // The quad's size in the object's space (before its transform).
    Vector2 localSize() const;
    // The world box the sprite is drawn in; zero-size at the object without a sprite.
    Bounds bounds() const;

    void Submit(DrawContext& ctx) const override;
    std::optional<std::pair<int, int>> sortKey() const override;
    void OnAttach() override;

    static void Reflect(TypeBuilder<SpriteRenderer>& t);

private:
    SpriteRef drawnSprite() const;  // an animation's frame, else sprite
    void SubmitCover(DrawContext& ctx, const DrawItem& item, const Affine2D& m, Vector2 sz, Color c) const;
};

}  // namespace engine
