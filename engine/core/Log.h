#pragma once
// Plain diagnostic lines with a level, to the log file and stderr, and kept
// in memory (the last few thousand) so tests can read what was said.
//
// The file stays small: past its cap (about 1 MB) it is renamed to
// "<file>.1", replacing the one before, and a fresh file is begun. A line
// that is one of the last few written (said again, or two retries taking
// turns) is counted instead of written again: the next new line, closing,
// or every thousandth repeat writes it once more with the count. Paths in
// lines written out are shown relative to the data directory, and the home
// directory as "~", so the log never holds the user's login name.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

struct Log {
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Appends to path (created when missing); false when it cannot be opened.
    static bool OpenFile(const std::string& path);
    static constexpr long kDefaultFileCap = 1 << 20;
    static void SetFileCap(long bytes);
    // Paths below dir are written relative to it; below home, from "~".
    static void SetPathsRelativeTo(const std::string& dir, const std::string& home);
    static void CloseFile();
    // Which levels go to stderr: all (Info), Warning and up, only Error, or none.
    static void SetStderrLevel(LogLevel minimum);
    static void SetStderr(bool on);

    static const std::vector<LogLine>& Lines();
    static void ClearLines();
    // True when some kept line contains text (at level, when given).
    static bool Contains(std::string_view text);
    static bool Contains(LogLevel level, std::string_view text);
    static int Count(LogLevel level);

    static const char* LevelName(LogLevel level);
};

}  // namespace engine
