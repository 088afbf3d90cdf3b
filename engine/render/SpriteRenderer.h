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
};

}  // namespace engine
