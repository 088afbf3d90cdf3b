#pragma once
// What a glance at any screen should find, checked while a script plays
// (tinyvet --check-layout): every point a script touches lies inside the safe
// area, and no two labels' letters overlap in what is drawn. Where a pop-up's
// board or ribbon drawn between two labels covers the place they meet, the
// lower one is not in view there and it does not count; a screen-wide dimmer
// only dims, so labels under it still count.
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
};

}  // namespace engine
