#pragma once
// An engine test with a directory of its own: <temp>/<prefix>-<pid>/<Suite.Test>,
// made empty before each test and removed after it (the run's directory goes
// with its last test).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "tests/support/EngineFixture.h"

namespace enginetest {

class TempDirTest : public EngineTest {
protected:
    explicit TempDirTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        EngineTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised suites and tests
        dir = (std::filesystem::temp_directory_path() / (prefix_ + "-" + std::to_string(::getpid())) / name).string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
        std::error_code ec;  // the run's directory goes with its last test
        std::filesystem::remove(std::filesystem::path(dir).parent_path(), ec);
    }

    // Writes text to rel below dir, making the folders on the way.
    void write(const std::string& rel, const std::string& text) {
        auto path = std::filesystem::path(dir) / rel;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    std::string dir;

private:
    std::string prefix_;
};

}  // namespace enginetest
