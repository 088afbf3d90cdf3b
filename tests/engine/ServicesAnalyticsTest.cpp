// Offline analytics: the exact JSON line of an event and the file it is
// appended and flushed to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/OfflineAnalytics.h"
#include "engine/services/Services.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

using engine::AnalyticsEvent;
using engine::OfflineAnalytics;
using engine::Services;
namespace fs = std::filesystem;

// Opens the file through a stream of its own, so it sees what has reached the file and nothing
// still buffered by the writer. A missing file gives an empty list.
std::vector<std::string> ReadLines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Gives each test its own directory, so the analytics file can be checked on disk without one test
// seeing another's lines.
class ServicesAnalyticsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::path(::testing::TempDir()) /
              ("tinyvet-analytics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left. The directory is not created here, because
        // one test checks that Open does so.
        fs::remove_all(dir);
    }
    void TearDown() override {
        // Must come before the removal: some platforms refuse to delete a file that is still open.
        engine::ResetRunState();  // closes the file
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
    OfflineAnalytics& analytics() { return *Services::offlineAnalytics(); }
    // The name has to match the one Open uses inside the directory it is given.
    fs::path file() const { return dir / "analytics.jsonl"; }

    fs::path dir;
};

TEST_F(ServicesAnalyticsTest, AnEventIsOneExactJsonLine) {
    struct Case {
        const char* what;
        AnalyticsEvent event;
        std::string line;
    };
    const Case cases[] = {
        {"spaces kept exactly", {12.5, "GamePlay", {{"LevelCompleted", " Lion Scene Completed "}}},
         R"({"time": 12.5, "name": "GamePlay", "params": {"LevelCompleted": " Lion Scene Completed "}})"},
        {"doubled inner spaces", {0, "GamePlay", {{"Tool", "Brush  Used"}}},
         R"({"time": 0.0, "name": "GamePlay", "params": {"Tool": "Brush  Used"}})"},
        {"no params", {3, "Start", {}}, R"({"time": 3.0, "name": "Start", "params": {}})"},
        {"params in key order", {1.25, "Shop", {{"b", "2"}, {"a", "1"}}},
         R"({"time": 1.25, "name": "Shop", "params": {"a": "1", "b": "2"}})"},
        {"quotes and backslashes escaped", {1, "Say \"hi\"", {{"path", "a\\b"}, {"q", "\"x\""}}},
         R"({"time": 1.0, "name": "Say \"hi\"", "params": {"path": "a\\b", "q": "\"x\""}})"},
        {"control characters escaped", {1, "E", {{"v", "a\nb\tc\x01"}}},
         R"({"time": 1.0, "name": "E", "params": {"v": "a\nb\tc\u0001"}})"},
        {"UTF-8 kept as is", {1, "E", {{"v", "caf\xC3\xA9"}}}, "{\"time\": 1.0, \"name\": \"E\", \"params\": {\"v\": \"caf\xC3\xA9\"}}"},
        {"time to the millisecond", {2.0000001490116, "E", {}}, R"({"time": 2.0, "name": "E", "params": {}})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OfflineAnalytics::JsonLine(c.event), c.line) << c.what;
}

TEST_F(ServicesAnalyticsTest, EventsAreAppendedAndFlushedAtOnce) {
    fs::create_directories(dir);
    {
        // The inner block closes this stream, so the earlier line is in the file before Open gets
        // to it.
        std::ofstream earlier(file());
        earlier << "{\"time\": 0.0, \"name\": \"Earlier\", \"params\": {}}\n";
    }
    ASSERT_TRUE(analytics().Open(dir.string()));
    // Moves the clock to 1.5, the time that both new lines must carry.
    Seconds(1.5f);
    Services::analytics().CustomEvent("GamePlay", {{"LevelCompleted", " Lion Scene Completed "}});
    Services::analytics().CustomEvent("GamePlay", {{"Coins", "20"}});
    // Read while the file is still open: each line must already be on disk.
    std::vector<std::string> lines = ReadLines(file());
    ASSERT_EQ(lines.size(), 3u) << "expected the earlier line and two new ones";
    EXPECT_EQ(lines[0], "{\"time\": 0.0, \"name\": \"Earlier\", \"params\": {}}") << "the file is appended to";
    EXPECT_EQ(lines[1], R"({"time": 1.5, "name": "GamePlay", "params": {"LevelCompleted": " Lion Scene Completed "}})");
    EXPECT_EQ(lines[2], R"({"time": 1.5, "name": "GamePlay", "params": {"Coins": "20"}})");
    // Two, not three: the line already in the file is kept there but not read back into memory.
    ASSERT_EQ(analytics().events().size(), 2u);
    EXPECT_EQ(analytics().events()[0].params.at("LevelCompleted"), " Lion Scene Completed ");
}

// An event sent too early is held, then written first when the file opens, so the lines keep the
// order in which the events were sent.
TEST_F(ServicesAnalyticsTest, EventsBeforeOpenAreKeptAndWrittenWhenItOpens) {
    Services::analytics().CustomEvent("Boot", {});
    ASSERT_EQ(analytics().events().size(), 1u) << "kept in memory before Open";
    EXPECT_FALSE(fs::exists(file()));
    ASSERT_TRUE(analytics().Open(dir.string())) << "Open creates the data directory";
    Seconds(1);
    Services::analytics().CustomEvent("Menu", {});
    std::vector<std::string> lines = ReadLines(file());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"time": 0.0, "name": "Boot", "params": {}})");
    EXPECT_EQ(lines[1], R"({"time": 1.0, "name": "Menu", "params": {}})");
}

// Losing the file must not lose the events: Open returns false and logs an error, and CustomEvent
// goes on collecting in memory.
TEST_F(ServicesAnalyticsTest, AFileThatCannotBeOpenedIsLoggedAndEventsStayInMemory) {
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, leaving a plain file where Open
    // expects a directory, so it cannot create its own file inside.
    std::ofstream(dir / "not-a-dir") << "x";
    EXPECT_FALSE(analytics().Open((dir / "not-a-dir").string()));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "analytics"));
    Services::analytics().CustomEvent("GamePlay", {});
    EXPECT_EQ(analytics().events().size(), 1u);
}

}  // namespace
}  // namespace enginetest
