/*
 * Draws from one process-wide mt19937, seeded from the clock until InitState is called. Int and
 * float draws share its stream, so a repeatable run needs the same order of calls.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <random>

namespace engine {
namespace {
std::mt19937& gen() {
    static std::mt19937 g(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return g;
}
}  // namespace

void Random::InitState(std::uint32_t seed) { gen().seed(seed); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Lemire's multiply-shift: unbiased enough for game use and the same everywhere.
    std::uint64_t x = gen()();
    // With a 10, b 20 and x 2^31, the product shifts down to 5, giving 15.
    return static_cast<int>(a + static_cast<std::int64_t>((x * span) >> 32));
}

float Random::Range(float a, float b) { return a + (b - a) * value(); }

float Random::value() {
    return static_cast<float>(static_cast<double>(gen()()) / static_cast<double>(std::mt19937::max()));
}

}  // namespace engine
