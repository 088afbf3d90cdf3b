// A game killed while it writes preferences (the phone's OS does exactly
// this): every write the store reported done must be in the file, and the
// file must open as a store, not be moved aside. A child process writes keys
// and reports each finished write through a pipe; the parent kills it
// (SIGKILL) after a random number of reports, while the next write is under
// way, and then reopens the store.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

std::string Key(int run, int i) { return "run " + std::to_string(run) + " key " + std::to_string(i); }
int Value(int run, int i) { return run * 1000 + i * 7 + 1; }

// Writes keys until killed, one report per finished write. Never returns.
[[noreturn]] void WriteUntilKilled(const std::string& path, int run, int reportFd) {
    if (!PlayerPrefs::Open(path)) _exit(3);
    for (int i = 0;; ++i) {
        PlayerPrefs::SetInt(Key(run, i), Value(run, i));
        // Every other write also changes a key written before, so a kill can
        // land in an update as well as in an insert.
        if (i % 2 == 1) PlayerPrefs::SetInt(Key(run, i / 2), Value(run, i / 2));
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
}

class PrefsKillTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "tinyvet-kill-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
        EngineTest::TearDown();
    }
    fs::path dir;
};

TEST_F(PrefsKillTest, EveryWriteReportedDoneSurvivesAKillAtARandomPoint) {
    const std::string path = (dir / "prefs.sqlite").string();
    std::mt19937 rng(20261222);
    std::vector<std::pair<int, int>> done;  // (run, last reported write) of every run

    for (int run = 0; run < 100; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        PlayerPrefs::Close();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(path, run, fds[1]);
        }
        close(fds[1]);
        const int reports = std::uniform_int_distribution<int>(1, 12)(rng);
        int last = -1;
        for (int n = 0; n < reports; ++n) {
            int i = 0;
            ASSERT_EQ(read(fds[0], &i, sizeof i), static_cast<ssize_t>(sizeof i)) << "the writer stopped early";
            last = i;
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was to be killed, not to exit";
        done.emplace_back(run, last);

        ASSERT_TRUE(PlayerPrefs::Open(path)) << "the store opens after the kill";
        for (const auto& [r, upTo] : done)
            for (int i = 0; i <= upTo; ++i) ASSERT_EQ(PlayerPrefs::GetInt(Key(r, i), -1), Value(r, i)) << Key(r, i);
    }
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << "nothing was moved aside";
}

// A purchase is a batch: the balance goes down and the item's key is set in
// one transaction. Killed at any point, the file shows every purchase whole
// or not at all: the coins spent always match the items owned.
TEST_F(PrefsKillTest, ABatchIsInTheFileWholeOrNotAtAllAfterAKill) {
    const std::string path = (dir / "prefs.sqlite").string();
    constexpr int kStart = 1000000, kPrice = 3;
    std::mt19937 rng(20270102);
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        PlayerPrefs::Close();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            if (!PlayerPrefs::Open(path)) _exit(3);
            if (!PlayerPrefs::HasKey("coins")) PlayerPrefs::SetInt("coins", kStart);
            for (int i = 0;; ++i) {
                {
                    PlayerPrefs::Batch batch;
                    PlayerPrefs::SetInt("coins", PlayerPrefs::GetInt("coins") - kPrice);
                    PlayerPrefs::SetInt("item " + std::to_string(run) + "." + std::to_string(i), 1);
                }
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
            }
        }
        close(fds[1]);
        const int reports = std::uniform_int_distribution<int>(1, 8)(rng);
        for (int n = 0; n < reports; ++n) {
            int i = 0;
            ASSERT_EQ(read(fds[0], &i, sizeof i), static_cast<ssize_t>(sizeof i)) << "the buyer stopped early";
        }
        // Anywhere in the next purchase, not just at its start.
        usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        ASSERT_TRUE(PlayerPrefs::Open(path));
        int items = 0;
        for (auto& [key, value] : PlayerPrefs::All()) items += key.rfind("item ", 0) == 0;
        ASSERT_EQ(PlayerPrefs::GetInt("coins"), kStart - kPrice * items) << items << " items owned";
    }
}

}  // namespace
