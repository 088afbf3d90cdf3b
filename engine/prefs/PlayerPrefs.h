#pragma once
// The preference store: integers by string key, kept in an SQLite file (one
// row per key) and mirrored in memory, which serves every read.
//
// Every change is written to the file at once, as a commit to SQLite's
// write-ahead log that waits for no disk sync: it survives the game being
// killed; only a power cut can lose the last commits, never the file. (The
// browser build keeps a rollback journal, synced in full.) A write that
// fails (disk full, file locked or removed) is logged and the value stays in
// memory; it is written again with the next change or Save(). A file that
// cannot be opened or read as a preference store is renamed aside, never
// deleted, and the game starts with defaults.
//
// Changes made while a Batch lives are written together, in one transaction
// of the file, when the outermost Batch ends: after a kill the file holds all
// of them or none. A wallet operation is one Batch (the balance with what it
// buys or claims).
//
// One process at a time uses a store: Open takes an exclusive lock on the
// store's directory and fails (InUse) when another process holds it. SQLite's
// own short locks (a reader such as `tinyvet prefs` printing) are waited for,
// up to a busy timeout.
//
// A valid store that cannot be written (a read-only file or directory) is
// read, never moved aside: the game plays on with its values in memory, and
// one error says so.
//
// Before Open (and after Close) the store lives in memory only; that store
// is run state and ResetRunState() empties it. A store opened on a file is
// left alone by ResetRunState().
//
// Main thread only.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    // ---- as the game calls it ---------------------------------------------
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes whatever an earlier write could not; every change is already
    // committed when it succeeds.
    static void Save();

    // Groups every change made while it lives into one transaction. Batches
    // nest; the outermost one writes. Main thread only, like the store.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // ---- engine side --------------------------------------------------------
    enum class OpenResult {
        File,      // backed by the file
        ReadOnly,  // the file's values, in memory: the file cannot be written
        InUse,     // another process uses the store; nothing was read
        Memory,    // no usable file (cannot be made, or moved aside and not re-made)
    };
    // Opens (creating it and its parent directories when missing) the store at
    // path, replacing whatever store was open. True when the store is backed
    // by a file at path; false when it fell back to memory (logged).
    static bool Open(const std::string& path);
    // What the last Open came to.
    static OpenResult lastOpen();
    // True when every change made so far is in the file (false in memory, or
    // while a failed write is pending).
    static bool AllSaved();
    // The last thing that went wrong with the file, for a message; "" if nothing.
    static std::string lastError();
    // How long a write waits for another connection's short lock (ms).
    static constexpr int kDefaultBusyTimeoutMs = 2000;
    static void SetBusyTimeout(int ms);
    // An empty store in memory, replacing whatever store was open.
    static void OpenInMemory();
    // Writes what is pending, closes the file, and leaves an empty store in memory.
    static void Close();
    // Every key with its value, sorted by key.
    static std::vector<std::pair<std::string, int>> All();
    // The file backing the store; empty when it lives in memory.
    static std::string path();
};

}  // namespace engine
