#pragma once
// Uniform random numbers, seedable for reproducible runs. The draws are our
// own arithmetic on mt19937 (not std distributions), so a seed gives the same
// game on every compiler.
#include <cstdint>

namespace engine {

struct Random {
    static void InitState(std::uint32_t seed);
    // An int in [a, b); a when b <= a.
    static int Range(int a, int b);
    // A float in [a, b], both ends included.
    static float Range(float a, float b);
    // A float in [0, 1].
    static float value();
};

}  // namespace engine
