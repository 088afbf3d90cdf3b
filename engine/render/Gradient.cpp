/*
 * Finds the first key at or after t and blends from the one before it, which relies on ascending
 * times.
 */
#include "engine/render/Gradient.h"

namespace engine {

Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().time) return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const GradientKey& a = keys[i - 1];
        const GradientKey& b = keys[i];
        // Of two keys sharing a time, the earlier colour applies exactly there and the later one
        // just beyond it.
        if (t <= b.time) {
            float span = b.time - a.time;
            return span > 0 ? Lerp(a.color, b.color, (t - a.time) / span) : b.color;
        }
    }
    return keys.back().color;
}

}  // namespace engine
