// Test entry point: quiet logs (tests read them from memory) and a fixed seed.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetStderr(false);
    engine::Random::InitState(12345);
    return RUN_ALL_TESTS();
}
