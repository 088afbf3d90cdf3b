#pragma once
// Counts heap allocations made through operator new in the benchmark binary.
namespace bench {

struct AllocCounter {
    // Allocations since the program started.
    static long long Count();
};

}  // namespace bench
