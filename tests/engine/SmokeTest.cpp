/*
 * Checks that a new object is active and that frames are counted.
 */
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

TEST_F(EngineTest, CreatesAndRunsFrames) {
    GameObject& go = Make("A");
    EXPECT_TRUE(go.activeInHierarchy());
    Frames(3);
    EXPECT_EQ(Time::frameCount, 3);
}
