#pragma once
// Rasterising one big SVG on several threads at once. SDL_image draws a whole
// picture in one call, so a full-screen background is the slowest sprite of
// every scene (about 45 ms at 1500×840 on one core) and the frame that needs
// it waits that long. The picture is cut into horizontal bands instead: each
// band is the same SVG with its root's viewBox narrowed to the band's rows,
// drawn on a thread of its own, and the bands are copied into one surface.
// Every shape lands on the same pixels as in the whole picture (the bands
// differ from it only by a whole number of rows).
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

struct SvgBandPlan {
    // The SVG text of each band, top to bottom, and its height in pixels;
    // all are as wide as the whole picture comes out.
    int width = 0;
    std::vector<std::string> texts;
    std::vector<int> heights;
};

// The bands of `svg` drawn at w×h, or nothing when the picture cannot be cut
// safely: no plain root with a viewBox, a width or height in units other
// than pixels, a viewBox of another shape than the width and height, an
// aspect ratio the root sets itself, or fewer than two bands asked for.
std::optional<SvgBandPlan> PlanSvgBands(const std::string& svg, int w, int h, int bands);

// How many bands a w×h raster is worth cutting into (1: draw it whole).
int SvgBandsFor(int w, int h);

// Draws `svg` at w×h in `bands` bands at once and returns the joined surface,
// or nullptr when it cannot be cut or a band did not come out at its size
// (the caller then draws it whole).
SDL_Surface* RasteriseSvgInBands(const std::string& svg, int w, int h, int bands);

// The same bands left apart, top to bottom, all of one 32-bit format and as
// wide as the picture (a texture can take them one by one, without a joined
// copy); empty when it cannot be cut or a band did not come out at its size.
// The caller frees them.
std::vector<SDL_Surface*> RasteriseSvgBands(const std::string& svg, int w, int h, int bands);

}  // namespace engine
