#pragma once
// How big a label comes out, in pixels, as the backends draw it: the same font
// files, the same wrapping. UI text uses it to fit its box (Text.h) and tests
// use it to see where each label's ink lies.
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class TextMeasure {
public:
    // The size of `text` at `px` pixels, wrapped at wrapWidth (0: not wrapped),
    // or nothing when the font cannot be opened (no text is drawn then either).
    static std::optional<Vector2> Size(const std::string& text, int px, bool bold, int wrapWidth);

    // The largest whole pixel size from `px` down to `minPx` at which `text`
    // fits a box of `box` pixels (wrapped at its width when wrap is on), or
    // minPx when none does; px when nothing can be measured.
    static int FitPixels(const std::string& text, int px, int minPx, bool bold, bool wrap, Vector2 box);

    // Forgets the fonts and the sizes measured (a test that changes fonts).
    static void Reset();
};

}  // namespace engine
