#pragma once
// Whether a textured draw shows its texture one texel to one pixel: each axis
// kept or mirrored, not turned, and drawn within a pixel of the texture's own
// size (sprites are rasterised at the size they are drawn, rounded to whole
// pixels). Such a draw looks the same sampled nearest as filtered, but for
// the sub-pixel blend of neighbouring texels that filtering adds, and nearest
// costs a rasteriser that shades in software (a GL driver with no GPU) far
// less per pixel.
#include <SDL.h>

namespace engine::TexelPerPixel {

// Positions are in render pixels, uvs in 0..1 of a texW×texH texture.
bool OneToOne(const SDL_Vertex* vertices, int count, int texW, int texH);

}  // namespace engine::TexelPerPixel
