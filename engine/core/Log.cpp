/*
 * Sends diagnostic lines to up to three places: memory, an optional file and stderr. Info, Warning
 * and Error all go through Write, and one process-wide LogState holds the kept lines, the file and
 * the stderr settings. The stderr level filters neither the file nor memory.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <iostream>

namespace engine {
namespace {
constexpr std::size_t kKeptLines = 4000;
struct LogState {
    std::vector<LogLine> lines;
    std::FILE* file = nullptr;
    bool toStderr = true;
    LogLevel stderrMin = LogLevel::Info;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "INFO";
        case LogLevel::Warning: return "WARNING";
        case LogLevel::Error: return "ERROR";
    }
    return "INFO";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = state();
    // Drops a quarter at once so that the costly shift to the front is rare: at 4000 lines the
    // oldest 1000 go, and the push leaves 3001. Contains and Count therefore see only what is
    // still kept.
    if (s.lines.size() >= kKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kKeptLines / 4);
    s.lines.push_back({level, std::string(text)});
    if (s.file) {
        // A string_view need not end in a zero byte, so the length is passed explicitly.
        std::fprintf(s.file, "%s %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
        // Flushed per line so that the file is up to date if the process dies.
        std::fflush(s.file);
    }
    if (s.toStderr && level >= s.stderrMin)
        std::fprintf(stderr, "%s %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

bool Log::OpenFile(const std::string& path) {
    CloseFile();
    state().file = std::fopen(path.c_str(), "a");
    return state().file != nullptr;
}

void Log::CloseFile() {
    if (state().file) std::fclose(state().file);
    state().file = nullptr;
}

void Log::SetStderrLevel(LogLevel minimum) { state().stderrMin = minimum; }
void Log::SetStderr(bool on) { state().toStderr = on; }
const std::vector<LogLine>& Log::Lines() { return state().lines; }
void Log::ClearLines() { state().lines.clear(); }

bool Log::Contains(std::string_view text) {
    for (auto& l : state().lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

bool Log::Contains(LogLevel level, std::string_view text) {
    for (auto& l : state().lines)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

int Log::Count(LogLevel level) {
    int n = 0;
    for (auto& l : state().lines) n += l.level == level;
    return n;
}

}  // namespace engine
