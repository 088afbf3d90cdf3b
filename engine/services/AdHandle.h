#pragma once
// Names one ad (banner, interstitial or rewarded) of the ads service. The
// generation is unique for the whole process, so a handle of a destroyed ad,
// or of an ad from a service that has since been replaced, matches nothing.
#include <cstdint>

namespace engine {

struct AdHandle {
    std::uint32_t index = 0;  // slot in the service's table
    std::uint32_t generation = 0;  // 0 is never live
    constexpr bool operator==(const AdHandle&) const = default;
    constexpr bool valid() const { return generation != 0; }
};

}  // namespace engine
