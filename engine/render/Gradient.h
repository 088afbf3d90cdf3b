#pragma once
// Colour along a line: keys at times 0..1, linear in between, the end keys
// held beyond them.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct GradientKey {
    float time = 0;
    Color color;
    bool operator==(const GradientKey&) const = default;
};

class Gradient {
public:
    std::vector<GradientKey> keys;  // in ascending time

    Gradient() = default;
    explicit Gradient(std::vector<GradientKey> k) : keys(std::move(k)) {}
    static Gradient TwoStop(Color start, Color end) { return Gradient({{0, start}, {1, end}}); }

    // White with no keys.
    Color Evaluate(float t) const;
    bool operator==(const Gradient&) const = default;
};

}  // namespace engine
