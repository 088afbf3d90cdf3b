#include "engine/prefs/PlayerPrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cassert>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
using Cache = std::map<std::string, int, std::less<>>;

struct Store {
    // The statements are declared after the connection so that they are
    // finalized before it closes.
    DbPtr db;
    StmtPtr upsert, erase, wipe;
    std::string path;       // the file backing the store; "" in memory
    std::string requested;  // what Open was given; "" when in memory by choice
    Cache cache;            // the truth; the file follows it
    // Changes not yet in the file. A pending key's row must become what the
    // cache says: its value, or no row when the cache has none.
    std::set<std::string, std::less<>> pendingKeys;
    bool pendingWipe = false;
    bool recovering = false;
    int batchDepth = 0;     // > 0: changes wait for the outermost Batch to end
    int busyTimeoutMs = PlayerPrefs::kDefaultBusyTimeoutMs;
    int lockFd = -1;        // the directory, flock'ed while the store is open
    PlayerPrefs::OpenResult lastOpen = PlayerPrefs::OpenResult::Memory;
    std::string lastError;
};

Store& store() {
    static Store s;
    return s;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool entryExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

StmtPtr prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return StmtPtr(raw);
}

std::string columnText(sqlite3_stmt* st, int col) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// What opening a file as a store came to.
enum class Outcome {
    Ok,
    NotAStore,     // there is something at the path, and it is not a store we can use
    InUse,         // a store, locked by another process
    CannotCreate,  // nothing at the path, and no file can be made there
    ReadOnly,      // a store we can read but not write: values loaded, no connection kept
};

struct Opened {
    Outcome outcome = Outcome::Ok;
    std::string why;
    DbPtr db;
    Cache values;
};

Opened failed(Outcome outcome, std::string why) {
    Opened o;
    o.outcome = outcome;
    o.why = std::move(why);
    return o;
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// A failure of the file itself, classified by what was at the path before.
Opened failedOn(sqlite3* db, int rc, bool existed) {
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return failed(Outcome::InUse, why);
    return failed(existed ? Outcome::NotAStore : Outcome::CannotCreate, why);
}

int setDurability(sqlite3* db, bool empty = false);

// Checks that the database is empty (then makes the table) or holds a prefs
// table of our shape. Other tables beside it are left alone.
Opened checkSchema(sqlite3* db, bool existed, bool readOnly) {
    StmtPtr objects = prepare(db, "SELECT type, name FROM sqlite_master WHERE substr(name, 1, 7) <> 'sqlite_'");
    if (!objects) return failedOn(db, sqlite3_errcode(db), existed);
    bool hasTable = false;
    int others = 0;
    int rc;
    while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
        std::string type = columnText(objects.get(), 0);
        std::string name = columnText(objects.get(), 1);
        if (type == "table" && sqlite3_stricmp(name.c_str(), "prefs") == 0) hasTable = true;
        else ++others;
    }
    if (rc != SQLITE_DONE) return failedOn(db, rc, existed);

    if (!hasTable) {
        if (others > 0) return failed(Outcome::NotAStore, "an SQLite database without a prefs table");
        if (readOnly) {
            Opened empty;
            empty.why = "no table";
            return empty;
        }
        // An empty database holds nothing to keep as it was: it takes the
        // log before its table, so that making it waits for no disk sync.
        if ((rc = setDurability(db, true)) != SQLITE_OK) return failedOn(db, rc, existed);
        const char* create = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
        if ((rc = sqlite3_exec(db, create, nullptr, nullptr, nullptr)) != SQLITE_OK) return failedOn(db, rc, existed);
        return {};
    }

    StmtPtr info = prepare(db, "PRAGMA table_info(prefs)");
    if (!info) return failedOn(db, sqlite3_errcode(db), existed);
    bool keyIsPrimary = false, valueIsPlain = false;
    int columns = 0;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        ++columns;
        std::string name = columnText(info.get(), 1);
        if (sqlite3_stricmp(name.c_str(), "key") == 0) keyIsPrimary = sqlite3_column_int(info.get(), 5) == 1;
        if (sqlite3_stricmp(name.c_str(), "value") == 0) valueIsPlain = sqlite3_column_int(info.get(), 5) == 0;
    }
    if (rc != SQLITE_DONE) return failedOn(db, rc, existed);
    if (columns != 2 || !keyIsPrimary || !valueIsPlain)
        return failed(Outcome::NotAStore, "its prefs table is not (key primary key, value)");
    return {};
}

// Reads every row; a value that is not an int is clamped or skipped, with a
// warning, and its row is left as it is.
Opened loadValues(sqlite3* db, bool existed) {
    StmtPtr rows = prepare(db, "SELECT key, value FROM prefs");
    if (!rows) return failedOn(db, sqlite3_errcode(db), existed);
    Opened o;
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* st = rows.get();
        if (sqlite3_column_type(st, 0) == SQLITE_NULL) {
            Log::Warning("prefs: a row without a key is ignored");
            continue;
        }
        std::string key = columnText(st, 0);
        constexpr auto lo = std::numeric_limits<int>::min();
        constexpr auto hi = std::numeric_limits<int>::max();
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(st, 1);
                if (v < lo || v > hi) {
                    int clamped = v < lo ? lo : hi;
                    Log::Warning("prefs: value " + std::to_string(v) + " of " + inQuotes(key) +
                                 " is outside the int range; read as " + std::to_string(clamped));
                    o.values[key] = clamped;
                } else {
                    o.values[key] = static_cast<int>(v);
                }
                break;
            }
            case SQLITE_FLOAT: {
                double v = sqlite3_column_double(st, 1);
                if (std::isnan(v)) {
                    Log::Warning("prefs: value of " + inQuotes(key) + " is not a number; ignored");
                    break;
                }
                int clamped = v <= lo ? lo : v >= hi ? hi : static_cast<int>(v);
                Log::Warning("prefs: value " + std::to_string(v) + " of " + inQuotes(key) + " is not an integer; read as " +
                             std::to_string(clamped));
                o.values[key] = clamped;
                break;
            }
            default:
                Log::Warning("prefs: value of " + inQuotes(key) + " is not a number; ignored");
        }
    }
    if (rc != SQLITE_DONE) return failedOn(db, rc, existed);
    return o;
}

// Why a file that opened cannot take writes: the file itself is read-only,
// or its directory is (no journal can be made beside it). "" when writable.
std::string whyReadOnly(sqlite3* db, const std::string& path) {
    if (sqlite3_db_readonly(db, "main") == 1) return "the file is read-only";
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) parent = ".";
    if (access(parent.c_str(), W_OK) != 0) return "its folder is read-only";
    return "";
}

// How a commit reaches the disk. In WAL mode with synchronous=NORMAL a
// commit is appended to the -wal file and is done once it is in the OS's
// cache: it survives the game being killed at any point, and only a power cut
// can lose the last few (never corrupt the file); the disk is synced when the
// WAL is copied back into the file. The rollback journal this replaces synced
// several times per commit, on the main thread. The browser's file system has
// no shared memory for the WAL index and its syncs cost nothing, so there the
// store keeps the rollback journal with full syncs.
// empty: the database holds nothing yet, so the switch itself (a write of
// the file's header) need not wait for the disk: a power cut during it leaves
// at worst a file moved aside at the next start, with nothing lost.
int setDurability(sqlite3* db, bool empty) {
#ifndef __EMSCRIPTEN__
    if (empty) sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    std::string mode;
    StmtPtr wal = prepare(db, "PRAGMA journal_mode=WAL");
    if (!wal) return sqlite3_errcode(db);
    int rc = sqlite3_step(wal.get());
    if (rc == SQLITE_ROW) mode = columnText(wal.get(), 0);
    else if (rc != SQLITE_DONE) return rc;
    wal.reset();
    if (sqlite3_stricmp(mode.c_str(), "wal") == 0) return sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    Log::Warning("prefs: the store cannot use a write-ahead log (journal mode " + inQuotes(mode) +
                 "); every commit waits for the disk");
#endif
    return sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
}

// The first column of a pragma's first row, lower case; "" on a failure.
std::string pragmaText(sqlite3* db, const char* sql) {
    StmtPtr st = prepare(db, sql);
    if (!st || sqlite3_step(st.get()) != SQLITE_ROW) return "";
    std::string text = columnText(st.get(), 0);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// True when the schema can be read through db.
bool canRead(sqlite3* db) {
    StmtPtr st = prepare(db, "SELECT count(*) FROM sqlite_master");
    return st && sqlite3_step(st.get()) == SQLITE_ROW;
}

DbPtr openImmutable(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) return nullptr;
    sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

// Opens path as a store and reads it whole, without touching the shared state.
Opened openFile(const std::string& path, int busyTimeoutMs) {
    const bool existed = entryExists(path);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) return failedOn(db.get(), rc, existed);
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), busyTimeoutMs);
    // A valid store we can read but not write is read, and kept in memory.
    const std::string readOnly = existed ? whyReadOnly(db.get(), path) : "";
    if (!existed && sqlite3_db_readonly(db.get(), "main") == 1)
        return failed(Outcome::CannotCreate, "the file cannot be written");
    // A store left in WAL mode cannot be read where no -shm file can be made
    // (a read-only folder). With no -wal file beside it every commit is in
    // the file itself, so it is read as an immutable file instead.
    if (!readOnly.empty() && !entryExists(path + "-wal") && !canRead(db.get())) {
        db = openImmutable(path);
        if (!db) return failed(Outcome::ReadOnly, readOnly);
    }

    // The quick check reads every page, so a truncated or damaged file is
    // found here rather than at the first unlucky read.
    {
        StmtPtr check = prepare(db.get(), "PRAGMA quick_check");
        if (!check) return failedOn(db.get(), sqlite3_errcode(db.get()), existed);
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failedOn(db.get(), rc, existed);
        std::string verdict = columnText(check.get(), 0);
        if (verdict != "ok") return failed(Outcome::NotAStore, "damaged: " + verdict);
    }

    Opened schema = checkSchema(db.get(), existed, !readOnly.empty());
    if (schema.outcome != Outcome::Ok) return schema;
    Opened o = schema.why == "no table" ? Opened{} : loadValues(db.get(), existed);
    if (o.outcome != Outcome::Ok) return o;
    if (!readOnly.empty()) {
        o.outcome = Outcome::ReadOnly;
        o.why = readOnly;
        return o;
    }
    // Only a file known to be a store is switched to the write-ahead log: one
    // that is not is moved aside as it was found.
    if ((rc = setDurability(db.get())) != SQLITE_OK) {
        if (isBusy(rc)) return failedOn(db.get(), rc, existed);
        Log::Warning(std::string("prefs: cannot set how commits reach the disk: ") + sqlite3_errmsg(db.get()));
    }
    // With the log another connection's write lock does not stop reads, so
    // the store is only taken once no one else is writing to it. The first
    // commit to a new log syncs its header (and the folder): rewriting the
    // header's user version (to the value it has) does that here, at the
    // start, rather than in the frame of the first save.
    std::string probe = "BEGIN IMMEDIATE; COMMIT";
    if (pragmaText(db.get(), "PRAGMA journal_mode") == "wal")
        probe = "BEGIN IMMEDIATE; PRAGMA user_version = " + pragmaText(db.get(), "PRAGMA user_version") + "; COMMIT";
    if ((rc = sqlite3_exec(db.get(), probe.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db.get())) sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        if (isBusy(rc)) return failedOn(db.get(), rc, existed);
    }
    o.db = std::move(db);
    return o;
}

// "<path>.corrupt-<unix seconds>", with a counter when that name is taken:
// rename would replace an earlier file moved aside.
std::string asideName(const std::string& path) {
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    std::string base = path + ".corrupt-" + std::to_string(secs.count());
    std::string name = base;
    for (int n = 2; entryExists(name) || entryExists(name + "-journal") || entryExists(name + "-wal"); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Moves the file and its journal aside; false (with errno's text in why) when
// the file itself could not be moved.
bool moveAside(const std::string& path, const std::string& aside, std::string& why) {
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // A journal left beside a fresh file would be played into it.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::string from = path + suffix;
        if (entryExists(from) && std::rename(from.c_str(), (aside + suffix).c_str()) != 0)
            Log::Warning("prefs: could not move " + inQuotes(from) + " aside: " + std::strerror(errno));
    }
    return true;
}

bool adopt(Opened& o, const std::string& path) {
    auto& s = store();
    s.upsert = prepare(o.db.get(),
                       "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    s.erase = prepare(o.db.get(), "DELETE FROM prefs WHERE key = ?1");
    s.wipe = prepare(o.db.get(), "DELETE FROM prefs");
    if (!s.upsert || !s.erase || !s.wipe) {
        Log::Error("prefs: cannot prepare writes to " + inQuotes(path) + ": " + sqlite3_errmsg(o.db.get()) +
                   "; preferences kept in memory only");
        s.upsert.reset();
        s.erase.reset();
        s.wipe.reset();
        return false;
    }
    s.db = std::move(o.db);
    s.path = path;
    return true;
}

void unlockDirectory() {
    auto& s = store();
    if (s.lockFd >= 0) ::close(s.lockFd);  // closing drops the flock
    s.lockFd = -1;
}

// Takes the store's directory for this process. False only when another
// process holds it; a directory that cannot be opened is not locked at all.
bool lockDirectory(const fs::path& dir, std::string& why) {
    auto& s = store();
    unlockDirectory();
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        why = errno == EWOULDBLOCK ? "another copy of the game is using it" : std::strerror(errno);
        bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return !busy;
    }
    s.lockFd = fd;
    return true;
}

void closeFile() {
    auto& s = store();
    s.upsert.reset();
    s.erase.reset();
    s.wipe.reset();
    s.db.reset();
    s.path.clear();
    unlockDirectory();
}

// reason: the short why, for a message of the caller's own.
void failure(PlayerPrefs::OpenResult result, const std::string& line, const std::string& reason) {
    auto& s = store();
    s.lastOpen = result;
    s.lastError = reason;
    Log::Error(line);
}

// Connects the store to the file at path, moving a bad file aside. On
// success *loaded holds the file's values; on failure the store has no file
// (and *loaded holds a read-only file's values).
bool connect(const std::string& path, Cache& loaded) {
    closeFile();
    loaded.clear();
    auto& s = store();
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) Log::Error("prefs: cannot create the directory " + inQuotes(parent.string()) + ": " + ec.message());
    }
    std::string lockWhy;
    if (!lockDirectory(parent, lockWhy)) {
        failure(PlayerPrefs::OpenResult::InUse, "prefs: " + inQuotes(path) + " is in use (" + lockWhy + ")", lockWhy);
        return false;
    }

    Opened o = openFile(path, s.busyTimeoutMs);
    switch (o.outcome) {
        case Outcome::Ok:
            break;
        case Outcome::InUse:
            failure(PlayerPrefs::OpenResult::InUse,
                    "prefs: " + inQuotes(path) + " is in use by another process (" + o.why + ")",
                    "in use by another process (" + o.why + ")");
            unlockDirectory();
            return false;
        case Outcome::CannotCreate:
            failure(PlayerPrefs::OpenResult::Memory,
                    "prefs: cannot create " + inQuotes(path) + " (" + o.why + "); preferences kept in memory only",
                    "it cannot be made (" + o.why + ")");
            return false;
        case Outcome::ReadOnly:
            loaded = std::move(o.values);
            failure(PlayerPrefs::OpenResult::ReadOnly,
                    "prefs: " + inQuotes(path) + " cannot be written (" + o.why + "); playing on with its " +
                        std::to_string(loaded.size()) + " keys in memory, changes will not be kept",
                    "it cannot be written (" + o.why + ")");
            return false;
        case Outcome::NotAStore: {
            o.db.reset();  // closed before it is renamed
            std::string aside = asideName(path);
            std::string renameWhy;
            if (!moveAside(path, aside, renameWhy)) {
                failure(PlayerPrefs::OpenResult::Memory,
                        "prefs: " + inQuotes(path) + " cannot be read as a preference store (" + o.why +
                            ") and could not be moved aside (" + renameWhy +
                            "); left in place, preferences kept in memory only",
                        "it is not a preference store (" + o.why + ") and could not be moved aside");
                return false;
            }
            Log::Error("prefs: " + inQuotes(path) + " cannot be read as a preference store (" + o.why +
                       "); moved aside to " + inQuotes(aside) + ", starting with defaults");
            o = openFile(path, s.busyTimeoutMs);
            if (o.outcome != Outcome::Ok) {
                failure(PlayerPrefs::OpenResult::Memory,
                        "prefs: cannot create a fresh " + inQuotes(path) + " (" + o.why +
                            "); preferences kept in memory only",
                        "a fresh one cannot be made (" + o.why + ")");
                return false;
            }
            break;
        }
    }
    if (!adopt(o, path)) {
        s.lastOpen = PlayerPrefs::OpenResult::Memory;
        return false;
    }
    s.lastOpen = PlayerPrefs::OpenResult::File;
    loaded = std::move(o.values);
    return true;
}

bool run(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}

bool writeKey(const std::string& key) {
    auto& s = store();
    auto it = s.cache.find(key);
    sqlite3_stmt* st = it != s.cache.end() ? s.upsert.get() : s.erase.get();
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (it != s.cache.end()) sqlite3_bind_int64(st, 2, it->second);
    return run(st);
}

void flush(std::string_view what);

// The file was renamed or deleted under us. When nothing has taken its place,
// a new file there gets everything we hold; otherwise the store stays in
// memory rather than overwrite what is there now.
void recoverMovedFile() {
    auto& s = store();
    std::string path = s.path;
    closeFile();
    if (entryExists(path)) {
        Log::Error("prefs: " + inQuotes(path) + " was replaced while open; preferences kept in memory only");
        return;
    }
    Cache ignored;
    if (!connect(path, ignored)) return;
    Log::Warning("prefs: " + inQuotes(path) + " was removed while open; wrote the preferences to a new file there");
    s.pendingWipe = true;
    for (auto& [key, value] : s.cache) s.pendingKeys.insert(key);
    s.recovering = true;
    flush("the preferences");
    s.recovering = false;
}

// Brings the file up to the cache in one transaction: everything pending is
// written, or (on a failure, logged) nothing and it all stays pending.
// Inside a Batch it waits for the outermost Batch to end.
void flush(std::string_view what) {
    auto& s = store();
    if (s.batchDepth > 0) return;
    if (!s.db) {
        s.pendingKeys.clear();
        s.pendingWipe = false;
        return;
    }
    if (!s.pendingWipe && s.pendingKeys.empty()) return;
    sqlite3* db = s.db.get();
    // A rollback journal refuses to write to a file renamed or deleted under
    // it; a write-ahead log would go on writing beside a file no one reaches.
    int moved = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        s.lastError = "it could not be written (the file was moved or removed)";
        Log::Error("prefs: could not save " + std::string(what) + " to " + inQuotes(s.path) +
                   " (the file was moved or removed); kept in memory, will retry");
        if (!s.recovering) recoverMovedFile();
        return;
    }
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && s.pendingWipe) ok = run(s.wipe.get());
    for (auto it = s.pendingKeys.begin(); ok && it != s.pendingKeys.end(); ++it) ok = writeKey(*it);
    if (ok) ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) {
        s.pendingWipe = false;
        s.pendingKeys.clear();
        return;
    }
    const int code = sqlite3_extended_errcode(db);
    const std::string message = sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    s.lastError = "it could not be written (" + message + ")";
    Log::Error("prefs: could not save " + std::string(what) + " to " + inQuotes(s.path) + " (" + message +
               "); kept in memory, will retry");
    if (code == SQLITE_READONLY_DBMOVED && !s.recovering) recoverMovedFile();
}

void resetInMemoryStore() {
    auto& s = store();
    if (!s.requested.empty()) return;
    s.cache.clear();
    s.pendingKeys.clear();
    s.pendingWipe = false;
}

}  // namespace

TV_RUN_STATE(resetInMemoryStore)

PlayerPrefs::Batch::Batch() { ++store().batchDepth; }

PlayerPrefs::Batch::~Batch() {
    auto& s = store();
    if (--s.batchDepth == 0) flush("a group of changes");
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    auto& c = store().cache;
    auto it = c.find(key);
    return it != c.end() ? it->second : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    auto& s = store();
    auto it = s.cache.find(key);
    if (it != s.cache.end() && it->second == value && !s.pendingKeys.contains(key)) return;
    s.cache.insert_or_assign(std::string(key), value);
    s.pendingKeys.emplace(key);
    flush(inQuotes(key));
}

bool PlayerPrefs::HasKey(std::string_view key) { return store().cache.contains(key); }

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& s = store();
    if (auto it = s.cache.find(key); it != s.cache.end()) s.cache.erase(it);
    s.pendingKeys.emplace(key);
    flush(inQuotes(key));
}

void PlayerPrefs::DeleteAll() {
    auto& s = store();
    s.cache.clear();
    s.pendingKeys.clear();
    s.pendingWipe = true;
    flush("all keys");
}

void PlayerPrefs::Save() {
    auto& s = store();
    if (s.pendingWipe || !s.pendingKeys.empty()) flush("pending changes");
}

bool PlayerPrefs::Open(const std::string& path) {
    assert(!path.empty() && "PlayerPrefs::Open needs a path; OpenInMemory is the store without one");
    Close();
    auto& s = store();
    s.requested = path;
    s.lastError.clear();
    Cache loaded;
    bool ok = connect(path, loaded);
    s.cache = std::move(loaded);
    if (ok) Log::Info("prefs: opened " + inQuotes(path) + " (" + std::to_string(s.cache.size()) + " keys)");
    return ok;
}

void PlayerPrefs::OpenInMemory() { Close(); }

void PlayerPrefs::Close() {
    auto& s = store();
    if (s.db) {
        Save();
        std::size_t lost = s.pendingKeys.size() + (s.pendingWipe ? 1 : 0);
        if (lost > 0)
            Log::Error("prefs: closing " + inQuotes(s.path) + " with " + std::to_string(lost) +
                       " changes that could not be saved");
    }
    closeFile();
    s.requested.clear();
    s.cache.clear();
    s.pendingKeys.clear();
    s.pendingWipe = false;
}

std::vector<std::pair<std::string, int>> PlayerPrefs::All() {
    auto& c = store().cache;
    return {c.begin(), c.end()};
}

std::string PlayerPrefs::path() { return store().path; }

PlayerPrefs::OpenResult PlayerPrefs::lastOpen() { return store().lastOpen; }

bool PlayerPrefs::AllSaved() {
    auto& s = store();
    return s.db && !s.pendingWipe && s.pendingKeys.empty();
}

std::string PlayerPrefs::lastError() { return store().lastError; }

void PlayerPrefs::SetBusyTimeout(int ms) {
    auto& s = store();
    s.busyTimeoutMs = ms;
    if (s.db) sqlite3_busy_timeout(s.db.get(), ms);
}

}  // namespace engine
