#pragma once
#include <cstdint>

namespace engine {

// A tween's slot in its manager's pool and the generation it was given when
// the slot was taken. The slot gets a new generation each time it is reused,
// so an id kept after its tween ended matches nothing.
struct TweenId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: never a tween
    constexpr bool operator==(const TweenId&) const = default;
    constexpr bool valid() const { return generation != 0; }
};

}  // namespace engine
