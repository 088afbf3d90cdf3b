#pragma once
// Clipping an upright textured rectangle to the screen before SDL draws it.
// SDL's software renderer draws a scaled copy that hangs over the screen's
// edge through an intermediate surface of the whole scaled size, made and
// freed on every call (a background a few pixels wider than the screen cost
// a 3.7 MB allocation, zero-filled, each frame); clipped first, the copy
// goes straight onto the screen. The texture coordinates are cut in the
// same proportion, so the picture lands where it did.
#include <SDL.h>

namespace engine {

// Clips the four vertices of an upright rectangle (each vertex's u depends
// on its x only and v on its y only, as a sprite's quad has them, mirrored
// or not) to [0, w] × [0, h] in place. False, with the vertices untouched,
// when they are no such rectangle, when it lies inside already, or when
// nothing of it is on screen.
bool ClipUprightQuad(SDL_Vertex* v, int count, float w, float h);

}  // namespace engine
