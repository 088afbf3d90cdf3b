#pragma once
// Dashed strokes that SDL_image draws the same every time.
//
// SDL_image's SVG rasteriser strokes the last dash of a dashed outline (the
// piece still "on" when the outline ends, at its start point for a closed
// shape) without first working out its corners: it reads each point's
// direction and miter from whatever its point buffer last held, heap memory
// that was never written for the first dashed shape of a picture. The piece
// then comes out as a stray wedge or line (a thin streak across a dashed
// ellipse, a filled box), and differently from one rasterisation to the next.
//
// The buffer slots it reads are the ones the previous stroke of the picture
// wrote, point for point, when that stroke had the same outline. So just
// before each dashed shape the picture gets a clear copy of it (same outline
// and stroke, no dashes, no fill, stroke-opacity 0): it paints nothing, and it
// leaves exactly the directions and miters the last dash needs. Every other
// pixel stays as it was.
#include <string>

struct SDL_Surface;

namespace engine {

// `svg` with a clear, undashed copy of each dashed shape just before it;
// the text unchanged when nothing in it is dashed. A path of more than one
// subpath is left as it is (the copy prepares only the last one).
std::string PrimeDashedStrokes(const std::string& svg);

// SVG text drawn whole at w×h (SDL_image's size rule: the picture's shape
// kept, the smaller scale), dashes primed; nullptr when it cannot be drawn.
SDL_Surface* RasteriseSvgText(const std::string& svg, int w, int h);

}  // namespace engine
