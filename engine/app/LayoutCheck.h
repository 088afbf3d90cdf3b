#pragma once
// What a glance at any screen should find, checked while a script plays
// (tinyvet --check-layout): every point a script touches lies inside the safe
// area, and no two labels' letters overlap in what is drawn. Where a pop-up's
// board or ribbon drawn between two labels covers the place they meet, the
// lower one is not in view there and it does not count; a screen-wide dimmer
// only dims, so labels under it still count. A dimmer (a picture that is one
// translucent fill of its whole box, or a plain translucent colour over more
// than half the screen) drawn at all must cover the whole screen:
// an undimmed strip at an edge looks like a fault and leaves the scene there
// looking pressable.
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Runtime;

class LayoutCheck {
public:
    // Nothing when the point (pixels, origin bottom-left) is inside the safe area, else why not.
    static std::optional<std::string> Touch(Vector2 point, const std::string& what);
    // The first pair of overlapping labels on screen now, named, or nothing.
    static std::optional<std::string> TextOverlaps(const Runtime& rt, int width, int height);
    // The first dimmer drawn now that leaves part of the screen uncovered, named, or nothing.
    static std::optional<std::string> ShortDimmer(const Runtime& rt, int width, int height);
    // Whether SVG text is a dimmer: its first shape a rect over its whole
    // viewBox, drawn translucent (opacity or fill-opacity under 1, not clear), and no other shape.
    static bool IsDimmerArt(const std::string& svg);
};

}  // namespace engine
