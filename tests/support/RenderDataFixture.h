#pragma once
// An engine test whose sprites come from the small SVG files in
// tests/engine/data/render; the game's content root is back afterwards.
#include <filesystem>
#include <string>

#include "engine/render/Sprites.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {

class RenderDataTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Sprites::SetContentRoot(DataDir());
    }
    void TearDown() override {
        engine::Sprites::SetContentRoot(TINYVET_SOURCE_CONTENT);
        EngineTest::TearDown();
    }

    static std::string DataDir() {
        return (std::filesystem::path(__FILE__).parent_path().parent_path() / "engine" / "data" / "render").string();
    }
};

}  // namespace enginetest
