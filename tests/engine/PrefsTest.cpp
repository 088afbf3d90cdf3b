// The preference store: what the game reads back, what reaches the file, and
// what happens to files that are not a store.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/AsNonRoot.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;
namespace fs = std::filesystem;

namespace {

// A second connection to a store file, to see what really is on disk.
class RawDb {
public:
    // Creates the file when it is missing, so tests can also build stores with it. A failure is
    // reported with ADD_FAILURE because the ASSERT macros return from the function, which a
    // constructor does not allow. SQLite normally hands back a handle even when opening fails, so
    // the message can be read from it and the destructor still closes it.
    explicit RawDb(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    // The object owns its handle; a copy would close the same connection a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const std::string& sql) {
        char* err = nullptr;
        // SQLite allocates the error text, so it has to go back through sqlite3_free. It may be
        // null, for which "?" is printed. A failing statement marks the test as failed but does
        // not stop it.
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (err ? err : "?");
            sqlite3_free(err);
        }
    }
    // Every row of prefs, keys as stored bytes and values as 64-bit integers.
    std::map<std::string, long long> Rows() {
        std::map<std::string, long long> rows;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot read prefs: " << sqlite3_errmsg(db_);
            return rows;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Takes the key as bytes with an explicit length. Reading it as a C string would stop
            // at the first zero byte and make the keys "nul\0inside" and "nul" the same map entry.
            auto* k = static_cast<const char*>(sqlite3_column_blob(st, 0));
            rows[std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(st, 0)))] = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened gives an empty
// string, not an error, so callers that care about the difference must check that the file exists.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is closed on return, so the bytes are handed to the
// system before the caller opens the path as a store.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> ErrorLines() {
    std::vector<std::string> out;
    for (auto& l : Log::Lines())
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

// Each line starts with a line break, so the result can follow directly after "errors:" in a
// failure message; an empty list reads " (none)".
std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += "\n  " + l;
    return s.empty() ? " (none)" : s;
}

class PrefsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "tinyvet-prefs-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, which is why it gets the
        // string's own writable buffer and why dir is taken from pattern only afterwards. Each
        // test has a directory of its own, so files left by one cannot be seen by another.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a temporary directory";
        dir = pattern;
        file = (dir / "prefs.sqlite").string();
        // The locks these tests hold last until they let go: waiting the
        // game's full timeout for each would only slow them down.
        PlayerPrefs::SetBusyTimeout(50);
    }
    // The store is closed first, so that it lets go of its files before they are deleted. The
    // timeout is static and would otherwise stay at 50 for later tests. Write permission is given
    // back to the directory because its entries cannot be removed without it, and the error_code
    // overloads keep a failed cleanup from throwing.
    void TearDown() override {
        PlayerPrefs::Close();
        PlayerPrefs::SetBusyTimeout(PlayerPrefs::kDefaultBusyTimeoutMs);
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
        EngineTest::TearDown();
    }

    // Entries beside the store file whose name marks them as moved aside.
    std::vector<fs::path> MovedAside() const {
        // Matches on the start of the name only, so a directory that was moved aside is listed
        // like a file. The order is whatever the file system gives; callers that compare contents
        // have to sort.
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir)) {
            std::string name = e.path().filename().string();
            if (name.rfind("prefs.sqlite.corrupt-", 0) == 0) out.push_back(e.path());
        }
        return out;
    }

    fs::path dir;
    std::string file;
};

// ---- in memory ----------------------------------------------------------------

TEST_F(PrefsTest, BeforeOpenTheStoreWorksInMemory) {
    EXPECT_EQ(PlayerPrefs::path(), "");
    PlayerPrefs::SetInt("coins", 12);
    EXPECT_TRUE(PlayerPrefs::HasKey("coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 12);
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 12) << "Save must not lose an in-memory value";
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "errors:" << Joined(ErrorLines());
}

TEST_F(PrefsTest, ResetRunStateEmptiesTheInMemoryStoreButNotAFile) {
    PlayerPrefs::SetInt("coins", 12);
    // The same call is made twice in this test, first with no file open and then with one. Only
    // the first may empty the store: coins is gone after it, while the 5 written to the file
    // stays.
    ResetRunState();
    EXPECT_FALSE(PlayerPrefs::HasKey("coins")) << "the in-memory store is run state";

    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("coins", 5);
    ResetRunState();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5) << "a store on a file is the player's, not run state";
}

TEST_F(PrefsTest, AbsentKeysReadTheirDefault) {
    PlayerPrefs::SetInt("present", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
    // The extremes and 0 are included to show that no int is reserved to mean "absent": whichever
    // default is passed comes back unchanged.
    for (int def : {0, -7, 42, INT_MIN, INT_MAX})
        EXPECT_EQ(PlayerPrefs::GetInt("absent", def), def) << "default " << def;
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Present")) << "keys are case-sensitive";
}

// ---- on a file ----------------------------------------------------------------

TEST_F(PrefsTest, ValuesPersistAcrossCloseAndOpen) {
    std::string nested = (dir / "a" / "b" / "prefs.sqlite").string();
    ASSERT_TRUE(PlayerPrefs::Open(nested)) << "missing parent directories are created";
    EXPECT_EQ(PlayerPrefs::path(), nested);
    PlayerPrefs::SetInt("coins", 10);
    // The second write to the same key has to replace the 10, so 25 is the value expected after
    // reopening. The two int limits check that the whole range survives the trip through the file.
    PlayerPrefs::SetInt("coins", 25);
    PlayerPrefs::SetInt("lowest", INT_MIN);
    PlayerPrefs::SetInt("highest", INT_MAX);
    PlayerPrefs::SetInt("gone", 3);
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::Close();

    EXPECT_EQ(PlayerPrefs::path(), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("coins")) << "after Close the store is empty and in memory";

    ASSERT_TRUE(PlayerPrefs::Open(nested));
    std::vector<std::pair<std::string, int>> expected{{"coins", 25}, {"highest", INT_MAX}, {"lowest", INT_MIN}};
    EXPECT_EQ(PlayerPrefs::All(), expected) << "All() is every key, sorted";
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "errors:" << Joined(ErrorLines());
}

TEST_F(PrefsTest, EveryChangeIsInTheFileAtOnce) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    // This connection stays open beside the store's own and sees only what has been committed.
    // Rows() finishes its statement each time, so it holds no read open between checks and each
    // call sees the newest state.
    RawDb raw(file);
    PlayerPrefs::SetInt("coins", 7);
    EXPECT_EQ(raw.Rows(), (std::map<std::string, long long>{{"coins", 7}})) << "after SetInt";
    PlayerPrefs::SetInt("stars", 2);
    PlayerPrefs::DeleteKey("coins");
    EXPECT_EQ(raw.Rows(), (std::map<std::string, long long>{{"stars", 2}})) << "after DeleteKey";
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(raw.Rows().empty()) << "after DeleteAll";
    PlayerPrefs::SetInt("fresh", 1);
    EXPECT_EQ(raw.Rows(), (std::map<std::string, long long>{{"fresh", 1}})) << "a change after DeleteAll survives it";
}

TEST_F(PrefsTest, KeysFromSceneDataRoundTripAndTouchNothingElse) {
    // The keys hold quotes, statement ends, wildcards, spaces at either end, no characters at all,
    // and text outside ASCII. The one with a zero byte is built with its length of 10; without it
    // the string would end at that byte and equal the last key, "nul". The 13 keys get the values
    // 100 to 112, so none can be confused with the 42 in coins.
    const std::vector<std::string> keys{
        "it's",
        "say \"hi\"",
        "a;b",
        "'); DROP TABLE prefs; --",
        "\"; DELETE FROM prefs; --",
        "two words ",
        " leading",
        "",
        "%_*?",
        "Lion Scene Completed",
        "Löwe 🦁 獅子",
        std::string("nul\0inside", 10),
        "nul",
    };
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("coins", 42);
    for (std::size_t i = 0; i < keys.size(); ++i) PlayerPrefs::SetInt(keys[i], static_cast<int>(i) + 100);
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 42) << "a hostile key changed another key";
    // The fallback of -1 lies outside the values written, so a lost key cannot pass for a stored
    // one.
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(PlayerPrefs::GetInt(keys[i], -1), static_cast<int>(i) + 100) << "key [" << keys[i] << "]";
    EXPECT_EQ(PlayerPrefs::All().size(), keys.size() + 1) << "exactly the keys written, nothing more";
    RawDb raw(file);
    EXPECT_EQ(raw.Rows().size(), keys.size() + 1) << "rows in the file";

    for (auto& k : keys) PlayerPrefs::DeleteKey(k);
    EXPECT_EQ(raw.Rows(), (std::map<std::string, long long>{{"coins", 42}})) << "deleting hostile keys deletes only them";
}

TEST_F(PrefsTest, HasKeyDeleteKeyAndDeleteAllPersist) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 0);
    EXPECT_TRUE(PlayerPrefs::HasKey("b")) << "a key set to 0 is present";
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    // The default of 9 differs from the deleted value 1 and from the usual default 0, so the
    // result shows which of the three was returned.
    EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_FALSE(PlayerPrefs::HasKey("a")) << "a deleted key stays deleted";
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::All().empty());
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_TRUE(PlayerPrefs::All().empty()) << "DeleteAll persists";
}

TEST_F(PrefsTest, StoredValuesOutsideIntAreClampedWithAWarning) {
    {
        // The inner block closes this connection before the store opens the file.
        RawDb raw(file);
        // INTEGER is only an affinity in SQLite: 2.5 is kept as a real and 'abc' as text, since
        // neither converts to an integer without loss. That is how a table with the right columns
        // can still hold values that are not ints.
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
        raw.Exec("INSERT INTO prefs VALUES('big', 9999999999), ('small', -9999999999), ('ok', 5), "
                 "('half', 2.5), ('word', 'abc')");
    }
    ASSERT_TRUE(PlayerPrefs::Open(file));
    struct Case {
        const char* key;
        int expected;
    };
    // 9999999999 is above INT_MAX (2147483647) and is read as INT_MAX, and its negative as
    // INT_MIN. 2.5 loses its fraction, and 'abc' has no number to give, so the caller's -1 comes
    // back. Each of these four must be named in a warning; "ok" is simply read.
    for (auto c : {Case{"big", INT_MAX}, Case{"small", INT_MIN}, Case{"ok", 5}, Case{"half", 2}, Case{"word", -1}})
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.expected) << "key " << c.key;
    for (const char* k : {"\"big\"", "\"small\"", "\"half\"", "\"word\""})
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, k)) << "expected a warning naming " << k;
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "errors:" << Joined(ErrorLines());
    PlayerPrefs::Close();
    // Rows() reads 64-bit values, so the number beyond int range shows up whole if the file still
    // holds it. The temporary connection lasts until the end of this statement.
    EXPECT_EQ(RawDb(file).Rows().at("big"), 9999999999LL) << "reading must not rewrite the stored value";
}

TEST_F(PrefsTest, ValidFilesAreOpenedAsTheyAre) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        std::map<std::string, int> expected;
    };
    const std::vector<Case> cases{
        {"an empty file", [](const std::string& p) { WriteBytes(p, ""); }, {}},
        {"a store with another table beside it",
         [](const std::string& p) {
             RawDb raw(p);
             raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
             raw.Exec("CREATE TABLE notes(text TEXT)");
             raw.Exec("INSERT INTO prefs VALUES('coins', 3)");
         },
         {{"coins", 3}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store has to let go of the file of the previous case before it is deleted and
        // replaced. On the first pass there is no file, and fs::remove then just returns false.
        PlayerPrefs::Close();
        fs::remove(file);
        Log::ClearLines();
        c.make(file);
        EXPECT_TRUE(PlayerPrefs::Open(file));
        auto all = PlayerPrefs::All();
        std::map<std::string, int> got(all.begin(), all.end());
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(MovedAside().empty()) << "a usable file was moved aside";
        EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "errors:" << Joined(ErrorLines());
    }
}

TEST_F(PrefsTest, AStoreWrittenWithARollbackJournalOpensAndKeepsItsValues) {
    {
        // How stores were written before the write-ahead log: the default
        // rollback journal, synced in full.
        RawDb raw(file);
        // Set explicitly, so that the file starts out with a rollback journal whatever SQLite was
        // built to use by default.
        raw.Exec("PRAGMA journal_mode=DELETE");
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
        raw.Exec("INSERT INTO prefs VALUES('coins', 40), ('stars', 3)");
    }
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::All(), (std::vector<std::pair<std::string, int>>{{"coins", 40}, {"stars", 3}}));
    // Opening and reading the older file is not enough: this write has to work on it too. After
    // the reopening below, coins must be 45 and the untouched stars still 3.
    PlayerPrefs::SetInt("coins", 45);
    PlayerPrefs::Close();
    EXPECT_FALSE(fs::exists(file + "-wal")) << "a clean close leaves the log copied into the file";

    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::All(), (std::vector<std::pair<std::string, int>>{{"coins", 45}, {"stars", 3}}));
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "errors:" << Joined(ErrorLines());
}

TEST_F(PrefsTest, ACommitIsInTheLogBesideTheFileUntilTheStoreCloses) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("coins", 9);
    // What a killed game leaves: the file and its log, as they are on disk now.
    const fs::path copy = dir / "copy";
    fs::create_directory(copy);
    // The copies must be taken while the store is open, because closing it moves the commit from
    // the log into the file and removes the log. Only the file and the -wal are needed: SQLite
    // rebuilds the -shm, an index over the log, when it is missing.
    fs::copy_file(file, copy / "prefs.sqlite");
    fs::copy_file(file + "-wal", copy / "prefs.sqlite-wal");
    PlayerPrefs::Close();

    const std::string copied = (copy / "prefs.sqlite").string();
    ASSERT_TRUE(PlayerPrefs::Open(copied));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 9) << "the commit is read back from the log";
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "errors:" << Joined(ErrorLines());
}

// ---- files that are not a store -------------------------------------------------

TEST_F(PrefsTest, AFileThatIsNotAStoreIsMovedAsideAndTheGameStartsWithDefaults) {
    // A real store of several pages, to damage. Its last page belongs to the
    // key index, so overwriting it leaves every row readable by a plain scan.
    std::string realStore;
    {
        std::string scratch = (dir / "scratch.sqlite").string();
        {
            RawDb raw(scratch);
            raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
            // One transaction around the 400 inserts makes a single commit of them instead of
            // syncing to disk for every row.
            raw.Exec("BEGIN");
            for (int i = 0; i < 400; ++i)
                raw.Exec("INSERT INTO prefs VALUES('level " + std::to_string(i) + " stars', " + std::to_string(i) + ")");
            raw.Exec("COMMIT");
        }
        // Read only after the block above has closed the connection, when everything is in the one
        // file.
        realStore = ReadBytes(scratch);
        ASSERT_GT(realStore.size(), 4u * 4096u) << "the real store should span several pages";
    }
    // SQLite's default page size, which the scratch store is expected to use; cutting this many
    // bytes off the end removes its last page. The check above asks for more than four such pages,
    // so that half of the file is still more than a header.
    const std::size_t page = 4096;

    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    // The damage ranges from bytes that were never a database to a sound database with other
    // tables. A cut at 60 bytes falls inside the header, which takes the first 100 bytes of an
    // SQLite file. The lambdas that damage the real store refer to realStore, so it has to outlive
    // this list.
    const std::vector<Case> cases{
        {"garbage bytes", [](const std::string& p) { WriteBytes(p, std::string(3000, '\x5a') + "not a database"); }},
        {"a real store cut to half", [&](const std::string& p) { WriteBytes(p, realStore.substr(0, realStore.size() / 2)); }},
        {"a real store whose index page is overwritten",
         [&](const std::string& p) { WriteBytes(p, realStore.substr(0, realStore.size() - page) + std::string(page, '\x5a')); }},
        {"a real store cut inside its header", [&](const std::string& p) { WriteBytes(p, realStore.substr(0, 60)); }},
        {"an SQLite file whose prefs table has the wrong columns",
         [](const std::string& p) {
             RawDb raw(p);
             raw.Exec("CREATE TABLE prefs(name TEXT, amount REAL, extra BLOB)");
             raw.Exec("INSERT INTO prefs VALUES('coins', 1.5, x'00')");
         }},
        {"an SQLite file of something else",
         [](const std::string& p) {
             RawDb raw(p);
             raw.Exec("CREATE TABLE photos(id INTEGER PRIMARY KEY, data BLOB)");
         }},
        {"a directory", [](const std::string& p) {
             fs::create_directory(p);
             WriteBytes(fs::path(p) / "keep.txt", "kept");
         }},
    };

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::Close();
        // Files moved aside by the case before must go as well, or the count of exactly one below
        // would include them.
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "scratch.sqlite") fs::remove_all(e.path());
        Log::ClearLines();
        c.make(file);
        const bool wasDirectory = fs::is_directory(file);
        // Read before Open, which moves the file away. A directory has no bytes of its own to
        // compare, so for it the content of keep.txt is checked instead.
        const std::string original = wasDirectory ? std::string() : ReadBytes(file);

        EXPECT_TRUE(PlayerPrefs::Open(file)) << "a fresh file should take its place";
        EXPECT_EQ(PlayerPrefs::GetInt("coins", 7), 7) << "defaults are served";
        EXPECT_TRUE(PlayerPrefs::All().empty());

        auto aside = MovedAside();
        // Stops the test here when the count is wrong, since aside[0] is used next; the check on
        // errors below does the same for errors[0].
        ASSERT_EQ(aside.size(), 1u) << "expected the file moved aside once";
        std::string suffix = aside[0].filename().string().substr(std::string("prefs.sqlite.corrupt-").size());
        EXPECT_FALSE(suffix.empty());
        EXPECT_EQ(suffix.find_first_not_of("0123456789"), std::string::npos)
            << "expected .corrupt-<unix seconds>, got " << aside[0].filename();
        if (wasDirectory)
            EXPECT_EQ(ReadBytes(aside[0] / "keep.txt"), "kept") << "the directory's content is kept";
        else
            EXPECT_EQ(ReadBytes(aside[0]), original) << "the moved file is kept byte for byte";

        auto errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u) << "expected one error line, got:" << Joined(errors);
        EXPECT_NE(errors[0].find(file), std::string::npos) << "the error names the path: " << errors[0];
        EXPECT_NE(errors[0].find("moved aside"), std::string::npos) << "the error says it was moved aside: " << errors[0];

        PlayerPrefs::SetInt("coins", 3);
        // Closing and opening again shows that the replacement is a real store on disk: a value
        // held only in memory would not come back as 3, and a replacement that was itself unusable
        // would be moved aside as a second one.
        PlayerPrefs::Close();
        Log::ClearLines();
        EXPECT_TRUE(PlayerPrefs::Open(file));
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3) << "the fresh file keeps what the game writes";
        EXPECT_EQ(MovedAside().size(), 1u) << "the fresh file is not moved aside again";
        EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "errors:" << Joined(ErrorLines());
    }
}

TEST_F(PrefsTest, AFileMovedAsideNeverReplacesAnEarlierOne) {
    WriteBytes(file, "first bad file");
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::Close();
    // The two moves can fall within the same second, where a name made from the seconds alone
    // would be the same for both. Finding both contents proves that the second move did not
    // overwrite the first.
    WriteBytes(file, "second bad file");
    ASSERT_TRUE(PlayerPrefs::Open(file));

    std::vector<std::string> kept;
    for (auto& p : MovedAside()) kept.push_back(ReadBytes(p));
    // Directory order is not defined, so the contents are sorted before they are compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST_F(PrefsTest, AnUnreadableFileIsMovedAside) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    WriteBytes(file, "");
    {
        RawDb raw(file);
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    }
    // Takes away reading and writing of the file itself. Renaming it is still possible, because
    // that depends on the permissions of the directory, which are unchanged.
    fs::permissions(file, fs::perms::none);
    EXPECT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(MovedAside().size(), 1u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "moved aside"));
    PlayerPrefs::SetInt("coins", 1);
    EXPECT_EQ(RawDb(file).Rows().size(), 1u) << "the fresh file takes writes";
}

TEST_F(PrefsTest, AStoreLockedByAnotherProcessIsNotMovedAside) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("coins", 4);
    PlayerPrefs::Close();

    RawDb other(file);
    // Holds the lock from a second connection in this same process, which to SQLite counts the
    // same as one in another. The store gives up on it after the short timeout from SetUp.
    other.Exec("BEGIN EXCLUSIVE");
    Log::ClearLines();
    EXPECT_FALSE(PlayerPrefs::Open(file)) << "a locked store cannot be used";
    EXPECT_EQ(PlayerPrefs::lastOpen(), PlayerPrefs::OpenResult::InUse) << "the game refuses to start on it";
    EXPECT_TRUE(MovedAside().empty()) << "a locked store is not a corrupt one";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, file)) << "errors:" << Joined(ErrorLines());
    // Nothing was written inside the transaction, so committing only releases the lock. The Close
    // after it ends the refused attempt before the store is opened anew.
    other.Exec("COMMIT");
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 4) << "the store is intact once the lock is gone";
}

// ---- writes that fail ------------------------------------------------------------

TEST_F(PrefsTest, AFailedWriteIsLoggedKeptInMemoryAndWrittenLater) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("coins", 1);
    RawDb other(file);
    other.Exec("BEGIN EXCLUSIVE");
    Log::ClearLines();

    // The file still holds coins = 1 and no stars while the lock lasts. Both calls therefore leave
    // memory ahead of the file, and the getters must answer from memory with 2 and 5.
    PlayerPrefs::SetInt("coins", 2);
    PlayerPrefs::SetInt("stars", 5);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "\"coins\"")) << "errors:" << Joined(ErrorLines());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2) << "the value the game set is kept";
    EXPECT_EQ(PlayerPrefs::GetInt("stars"), 5);

    // The lock has to go before Save, or its writes would fail in the same way. Rows() then reads
    // through the connection that held the lock, now outside of any transaction.
    other.Exec("COMMIT");
    PlayerPrefs::Save();
    EXPECT_EQ(other.Rows(), (std::map<std::string, long long>{{"coins", 2}, {"stars", 5}}))
        << "Save writes what failed before";
}

TEST_F(PrefsTest, AFileRemovedWhileOpenIsWrittenAgain) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("coins", 1);
    // Removes only the name: on a POSIX system a file that is open lives on without one, so writes
    // to it would reach nothing that can be opened later.
    fs::remove(file);
    Log::ClearLines();

    PlayerPrefs::SetInt("stars", 2);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "\"stars\"")) << "errors:" << Joined(ErrorLines());
    EXPECT_EQ(PlayerPrefs::GetInt("stars"), 2);
    PlayerPrefs::Close();

    ASSERT_TRUE(fs::exists(file)) << "a new file should hold what the game had";
    ASSERT_TRUE(PlayerPrefs::Open(file));
    // coins was set before the file vanished and not touched since. Finding it shows that the new
    // file received everything in memory, not just the change that met the error.
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("stars"), 2);
}

// ---- stores that cannot be written -------------------------------------------

// Runs checks in a child that is not root; "" when they all held, else what failed.
std::string InChildAsNonRoot(const testsupport::NonRootUser& user, const std::function<std::string()>& checks) {
    // The child's findings come back as text through this pipe, because a failed gtest check in a
    // child process would be recorded only in the child. The text is read after RunAs has returned
    // the status, so it has to be short enough to fit in the pipe's buffer.
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const int status = testsupport::RunAs(user, [&] {
        close(fds[0]);
        std::string failed = checks();
        // Status 2 means that the text could not be sent. The parent then has nothing to read and
        // reports the bare status instead.
        if (!failed.empty() && write(fds[1], failed.data(), failed.size()) < 0) return 2;
        return failed.empty() ? 0 : 1;
    });
    // The parent's own copy of the write end must be closed before reading; while it is open, read
    // would wait for more data and never report the end.
    close(fds[1]);
    std::string said;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    if (status == 125) return "could not drop root";
    if (status != 0 && said.empty()) return "the child ended with status " + std::to_string(status);
    return said;
}

// What a child sees opening a valid store (coins = 77) it cannot write.
std::string ReadOnlyStoreChecks(const std::string& file, const std::string& why) {
    // Lines logged earlier are dropped, so the counts below cover only what happens in these
    // checks. The first check that does not hold returns its reason, and the rest are skipped.
    Log::ClearLines();
    if (PlayerPrefs::Open(file)) return "Open said the store is backed by the file";
    if (PlayerPrefs::lastOpen() != PlayerPrefs::OpenResult::ReadOnly) return "not reported read-only";
    if (PlayerPrefs::GetInt("coins", -1) != 77) return "the stored coins were not loaded";
    if (Log::Count(LogLevel::Error) != 1) return "want one error, got:" + Joined(ErrorLines());
    if (!Log::Contains(LogLevel::Error, why)) return "the error does not say " + why + ":" + Joined(ErrorLines());
    PlayerPrefs::SetInt("coins", 80);
    PlayerPrefs::SetInt("stars", 1);
    PlayerPrefs::Save();
    if (PlayerPrefs::GetInt("coins") != 80) return "play does not go on in memory";
    // Still 1 after two changes and a Save: the error from Open is the only one, and play on a
    // store that cannot be written does not fill the log.
    if (Log::Count(LogLevel::Error) != 1) return "each change logged again:" + Joined(ErrorLines());
    if (PlayerPrefs::AllSaved()) return "AllSaved while nothing can be saved";
    PlayerPrefs::Close();
    return "";
}

struct ReadOnlyCase {
    const char* name;
    bool fileWritable;  // by the child
    // Counts separately from the file, because SQLite needs to create the log and its index beside
    // a store; a writable file in a read-only folder is therefore still not a writable store.
    bool dirWritable;
    // Text that the logged error must contain. When file and folder are both read-only, the file
    // is the one to be named.
    const char* why;
    bool logLeft = false;  // the last commits are still in the log beside it, as a kill leaves them
};

TEST_F(PrefsTest, AValidStoreThatCannotBeWrittenIsReadNeverMovedAside) {
    auto user = testsupport::NonRoot();
    if (!user) GTEST_SKIP() << "no unprivileged user (\"nobody\") to run as";
    const ReadOnlyCase cases[] = {
        {"read-only file", false, true, "the file is read-only"},
        {"read-only folder", true, false, "its folder is read-only"},
        {"read-only folder, commits in the log", true, false, "its folder is read-only", true},
        {"read-only file and folder, commits in the log", false, false, "the file is read-only", true},
    };
    for (const ReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::Close();
        // All three go, since a log left from the row before does not belong to the new store.
        // Names that do not exist are skipped without an error.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file + suffix);
        ASSERT_TRUE(PlayerPrefs::Open(file));
        PlayerPrefs::SetInt("coins", 77);
        if (c.logLeft) {
            const fs::path copy = dir / "copy";
            fs::create_directory(copy);
            // Copied while the store is open, so the commit of 77 is in the copied log. The Close
            // that follows folds the log into the file, and putting the copies back over it
            // restores the state before that. The child then has to find the 77 with the log still
            // beside the file.
            for (const char* suffix : {"", "-wal", "-shm"}) fs::copy_file(file + suffix, copy / ("prefs.sqlite" + std::string(suffix)));
            PlayerPrefs::Close();
            for (const char* suffix : {"", "-wal", "-shm"})
                fs::copy_file(copy / ("prefs.sqlite" + std::string(suffix)), file + suffix, fs::copy_options::overwrite_existing);
            fs::remove_all(copy);
        }
        PlayerPrefs::Close();
        // Taken after the last Close, when this process no longer writes to the file, so a later
        // difference can only come from the child's attempt.
        const std::string before = ReadBytes(file);

        // Takes the directory back first, because a row before this one may have given it to the
        // child's user.
        testsupport::GiveTo(dir, {geteuid(), getegid()});
        testsupport::LetThrough(dir);
        fs::permissions(dir, c.dirWritable ? fs::perms::all : fs::perms(0755));
        // The mode is the same for each row, writable by the owner alone, so the owner decides:
        // the child can write the file only in the rows that hand it over below. The directory
        // works alike, with 0755 letting others enter and read but not create files.
        fs::permissions(file, fs::perms(0644));
        if (c.dirWritable) testsupport::GiveTo(dir, *user);
        if (c.fileWritable) testsupport::GiveTo(file, *user);
        EXPECT_EQ(InChildAsNonRoot(*user, [&] { return ReadOnlyStoreChecks(file, c.why); }), "");

        EXPECT_TRUE(MovedAside().empty()) << "a readable store is never moved aside";
        EXPECT_EQ(ReadBytes(file), before) << "the file is left as it was";
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    }
}

}  // namespace
