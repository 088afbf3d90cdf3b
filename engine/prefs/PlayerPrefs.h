#pragma once
// The preference store: integers by string key, kept in an SQLite file (one
// row per key) and mirrored in memory, which serves every read.
//
// Every change is written to the file at once. A write that fails (disk
// full, file locked or removed) is logged and the value stays in memory; it
// is written again with the next change or Save(). A file that cannot be
// opened or read as a preference store is renamed aside, never deleted, and
// the game starts with defaults.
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

    // ---- engine side --------------------------------------------------------
    // Opens (creating it and its parent directories when missing) the store at
    // path, replacing whatever store was open. True when the store is backed
    // by a file at path; false when it fell back to memory (logged).
    static bool Open(const std::string& path);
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
