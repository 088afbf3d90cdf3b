#pragma once
// A fresh runtime per test, with run state reset and the log emptied.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetRunState();
        engine::Log::ClearLines();
        rt = std::make_unique<engine::Runtime>();
    }
    void TearDown() override { rt.reset(); }

    engine::GameObject& Make(const char* name, engine::Transform* parent = nullptr) {
        return rt->CreateObject(name, parent);
    }
    void Frames(int n) { rt->RunFrames(n); }
    // Enough frames of 1/60 s for at least secs of game time at time scale 1.
    void Seconds(float secs) { rt->RunFrames(static_cast<int>(secs * 60.0f + 0.5f)); }

    std::unique_ptr<engine::Runtime> rt;
};

}  // namespace enginetest
