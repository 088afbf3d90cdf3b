// The log file: kept small (capped, one older file beside it), repeats
// collapsed into a count, and no home directory in what it records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempDirFixture.h"

namespace {

using engine::Log;
namespace fs = std::filesystem;

// Writes through Log to a file in a temporary directory, then reads the lines back and compares
// them with what should be on disk. The tests cover the size cap, the folding of repeats into
// counts and the shortening of paths. Counts of folded lines may be held back until CloseFile, so
// most tests close the log before reading. File, cap and path settings are static in Log, so the
// fixture resets them after each test.
std::vector<std::string> LinesOf(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class LogFileTest : public enginetest::TempDirTest {
protected:
    LogFileTest() : TempDirTest("tinyvet-log") {}
    void SetUp() override {
        TempDirTest::SetUp();
        // dir comes from the base fixture, so its SetUp has to run first.
        file = (fs::path(dir) / "tinyvet.log").string();
    }
    void TearDown() override {
        // Closed first, while the directory still exists, because closing may yet write held
        // counts.
        Log::CloseFile();
        Log::SetFileCap(Log::kDefaultFileCap);
        Log::SetPathsRelativeTo("", "");
        TempDirTest::TearDown();
    }
    std::string file;
};

TEST_F(LogFileTest, PastItsCapTheLogStartsAgainKeepingOneOlderFile) {
    Log::SetFileCap(1000);
    ASSERT_TRUE(Log::OpenFile(file));
    // Each line differs by its number, so none is folded. At about 49 bytes a line this is over
    // nine times the cap, so the file starts again several times and each older file must replace
    // the one before.
    for (int i = 0; i < 200; ++i) Log::Info("line " + std::to_string(i) + " of an idle evening, said at length");
    Log::CloseFile();

    EXPECT_LE(fs::file_size(file), 1000u);
    ASSERT_TRUE(fs::exists(file + ".1"));
    EXPECT_LE(fs::file_size(file + ".1"), 1100u) << "about the cap";
    EXPECT_FALSE(fs::exists(file + ".2")) << "only one older file";
    auto now = LinesOf(file);
    ASSERT_FALSE(now.empty());
    EXPECT_EQ(now.back(), "INFO line 199 of an idle evening, said at length") << "the newest lines are kept";

    // A launch finding a full log begins a fresh one too.
    std::ofstream(file, std::ios::app) << std::string(1200, 'x') << "\n";
    // The file is now over the cap before anything new is said, so opening it has to start afresh;
    // otherwise the long line of x would still come first.
    ASSERT_TRUE(Log::OpenFile(file));
    Log::Info("next launch");
    Log::CloseFile();
    EXPECT_EQ(LinesOf(file), std::vector<std::string>{"INFO next launch"});
}

TEST_F(LogFileTest, ALineSaidAgainAndAgainIsWrittenOnceWithACount) {
    ASSERT_TRUE(Log::OpenFile(file));
    // The first is written at once and the other four are only counted. The count line comes out
    // when a different line arrives, or at the close.
    for (int i = 0; i < 5; ++i) Log::Warning("no sound device");
    Log::Info("a scene opens");
    Log::Info("a scene opens");
    Log::Error("a scene opens");  // another level is another line
    Log::CloseFile();
    EXPECT_EQ(LinesOf(file), (std::vector<std::string>{
                                 "WARNING no sound device",
                                 "WARNING no sound device (4 more times)",
                                 "INFO a scene opens",
                                 "INFO a scene opens (1 more time)",
                                 "ERROR a scene opens",
                             }));
    // Folding affects the file only; the count kept in memory still takes in every call.
    EXPECT_EQ(Log::Count(engine::LogLevel::Warning), 5) << "what tests read is every line said";
}

// Offline, the ads retry once a second each: two lines taking turns for as
// long as the game is idle.
TEST_F(LogFileTest, LinesTakingTurnsAreCountedToo) {
    ASSERT_TRUE(Log::OpenFile(file));
    Log::Info("Tiny Vet starts");
    // No line directly follows its own twin here, so comparing with the previous line alone would
    // fold nothing. Each text is written once and then counted 599 times, and the counts come out
    // in the order the texts first appeared.
    for (int i = 0; i < 600; ++i) {
        Log::Info("banner failed to load: no internet");
        Log::Info("video failed to load: no internet");
    }
    Log::Info("Tiny Vet ends");
    Log::CloseFile();
    EXPECT_EQ(LinesOf(file), (std::vector<std::string>{
                                 "INFO Tiny Vet starts",
                                 "INFO banner failed to load: no internet",
                                 "INFO video failed to load: no internet",
                                 "INFO banner failed to load: no internet (599 more times)",
                                 "INFO video failed to load: no internet (599 more times)",
                                 "INFO Tiny Vet ends",
                             }));
}

TEST_F(LogFileTest, ALineRepeatingForHoursStillShowsItsCountNowAndThen) {
    ASSERT_TRUE(Log::OpenFile(file));
    // 2501 is the first line, two full batches of 1000 and 500 left over.
    for (int i = 0; i < 2501; ++i) Log::Info("tick");
    // Read while the log is still open, so the batch lines must already have reached the disk.
    EXPECT_EQ(LinesOf(file), (std::vector<std::string>{"INFO tick", "INFO tick (1000 more times)", "INFO tick (1000 more times)"}))
        << "written while the game runs, not only at the end";
    Log::CloseFile();
    // The 500 that did not fill a batch are written at the close.
    EXPECT_EQ(LinesOf(file).back(), "INFO tick (500 more times)");
}

TEST_F(LogFileTest, PathsAreRelativeToTheDataDirectoryAndNeverNameTheHome) {
    // The data directory lies inside the home, so it has to be matched first; otherwise its files
    // would come out with a path starting at ~ instead of a bare name. It is given with a trailing
    // slash, yet the directory named without one is recognised too and becomes a dot.
    Log::SetPathsRelativeTo("/home/alice/.local/share/tinyvet/", "/home/alice");
    ASSERT_TRUE(Log::OpenFile(file));
    Log::Info("prefs: opened \"/home/alice/.local/share/tinyvet/prefs.sqlite\" (3 keys)");
    Log::Error("/home/alice/.local/share/tinyvet: cannot make the data directory");
    Log::Error("/home/alice/src/tinyvet/content/scenes/Lion.json:3: object \"A\": unknown component type");
    // The first path only begins with the same letters as the home, so a match must end at a slash
    // or at the end of the name.
    Log::Info("/home/alicebob/x and /home/alice stay apart");
    Log::CloseFile();
    EXPECT_EQ(LinesOf(file), (std::vector<std::string>{
                                 "INFO prefs: opened \"prefs.sqlite\" (3 keys)",
                                 "ERROR .: cannot make the data directory",
                                 "ERROR ~/src/tinyvet/content/scenes/Lion.json:3: object \"A\": unknown component type",
                                 "INFO /home/alicebob/x and ~ stay apart",
                             }));
    // The slash in the search text lets the longer directory name through, which is meant to stay
    // as it is.
    for (const std::string& l : LinesOf(file)) EXPECT_EQ(l.find("alice/"), std::string::npos) << l;
}

}  // namespace
