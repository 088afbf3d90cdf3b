#include "engine/core/Log.h"

#include <cctype>
#include <cstdio>
#include <deque>
#include <iostream>
#include <string>

namespace engine {
namespace {
constexpr std::size_t kKeptLines = 4000;
struct LogState {
    std::vector<LogLine> lines;
    std::FILE* file = nullptr;
    std::string path;
    long written = 0;  // bytes in the file
    long cap = Log::kDefaultFileCap;
    bool toStderr = true;
    LogLevel stderrMin = LogLevel::Info;
    std::string dataDir, home;
    // The last few different lines written out, each with how many times it
    // came again since (not written); oldest first.
    struct Recent {
        LogLevel level;
        std::string text;
        long repeats;
    };
    std::deque<Recent> recent;
};
constexpr std::size_t kRecentLines = 8;
constexpr long kRepeatsPerCount = 1000;  // a line repeating for hours still shows now and then
LogState& state() {
    static LogState s;
    return s;
}

// Replaces path where it stands for itself or a file below it, never where it
// begins a longer name ("/home/al" in "/home/alice"): "path/x" becomes
// below + "x", the bare path becomes bare.
void replacePath(std::string& s, const std::string& path, const std::string& below, const std::string& bare) {
    if (path.empty()) return;
    for (std::size_t at = 0; (at = s.find(path, at)) != std::string::npos;) {
        const std::size_t end = at + path.size();
        const char next = end < s.size() ? s[end] : ' ';
        if (next == '/') {
            s.replace(at, path.size() + 1, below);
            at += below.size();
        } else if (std::isalnum(static_cast<unsigned char>(next)) || next == '_' || next == '-' || next == '.') {
            at = end;
        } else {
            s.replace(at, path.size(), bare);
            at += bare.size();
        }
    }
}

// The text as written out: paths relative to the data directory, the home directory as "~".
std::string outward(std::string_view text) {
    auto& s = state();
    std::string out(text);
    replacePath(out, s.dataDir, "", ".");
    replacePath(out, s.home, "~/", "~");
    return out;
}

void rotate() {
    auto& s = state();
    if (!s.file) return;
    std::fclose(s.file);
    s.file = nullptr;
    const std::string older = s.path + ".1";
    std::rename(s.path.c_str(), older.c_str());  // replaces the older one
    s.file = std::fopen(s.path.c_str(), "a");
    s.written = 0;
}

void emit(LogLevel level, const std::string& text) {
    auto& s = state();
    if (s.file) {
        int n = std::fprintf(s.file, "%s %s\n", Log::LevelName(level), text.c_str());
        std::fflush(s.file);
        if (n > 0) s.written += n;
        if (s.written >= s.cap) rotate();
    }
    if (s.toStderr && level >= s.stderrMin) std::fprintf(stderr, "%s %s\n", Log::LevelName(level), text.c_str());
}

void writeCount(LogState::Recent& r) {
    if (r.repeats == 0) return;
    const long n = r.repeats;
    r.repeats = 0;
    emit(r.level, r.text + " (" + std::to_string(n) + " more time" + (n == 1 ? "" : "s") + ")");
}

void flushRepeats() {
    for (auto& r : state().recent) writeCount(r);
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
    if (s.lines.size() >= kKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kKeptLines / 4);
    s.lines.push_back({level, std::string(text)});
    std::string out = outward(text);
    // A line among the last few written (a retry failing every second, two
    // of them taking turns) is counted instead of written again.
    for (auto& r : s.recent)
        if (r.level == level && r.text == out) {
            if (++r.repeats >= kRepeatsPerCount) writeCount(r);
            return;
        }
    flushRepeats();
    emit(level, out);
    s.recent.push_back({level, std::move(out), 0});
    if (s.recent.size() > kRecentLines) s.recent.pop_front();
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

bool Log::OpenFile(const std::string& path) {
    CloseFile();
    auto& s = state();
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) return false;
    s.path = path;
    std::fseek(s.file, 0, SEEK_END);
    s.written = std::ftell(s.file);
    if (s.written >= s.cap) rotate();
    return s.file != nullptr;
}

void Log::CloseFile() {
    auto& s = state();
    flushRepeats();
    s.recent.clear();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path.clear();
    s.written = 0;
}

void Log::SetFileCap(long bytes) { state().cap = bytes > 0 ? bytes : kDefaultFileCap; }

void Log::SetPathsRelativeTo(const std::string& dir, const std::string& home) {
    auto& s = state();
    s.dataDir = dir;
    while (s.dataDir.size() > 1 && s.dataDir.back() == '/') s.dataDir.pop_back();
    s.home = home;
    while (s.home.size() > 1 && s.home.back() == '/') s.home.pop_back();
    if (s.home == "/") s.home.clear();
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
