/*
 * Reads JSON files into immutable trees shared through a process-wide cache, and maps any value of
 * a tree back to the line it starts on. Opening a path compares its size and write time with the
 * cached entry and parses only on a mismatch. Parsing first checks nesting depth on the raw text,
 * then runs the parser with a callback that spots repeated keys, and turns each handled failure
 * into one line of error text and a null result. Line numbers are worked out on the first request
 * by scanning the text again and pairing its values with a walk of the tree.
 */
#include "engine/data/SceneFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// A parsed file with the size and write time it had on disk. The entry is reused only while both
// still match. It shares ownership, so replacing or clearing it leaves the tree alive for whoever
// still holds the pointer.
struct CacheEntry {
    std::shared_ptr<const SceneFile> file;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
};

// Files are opened from several threads while the content is checked at start.
std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, CacheEntry, std::less<>>& cache() {
    static std::map<std::string, CacheEntry, std::less<>> c;
    return c;
}

// Counts calls to parse, including those that end in an error. It is atomic because parsing runs
// outside the cache lock.
std::atomic<std::int64_t>& parses() {
    static std::atomic<std::int64_t> n = 0;
    return n;
}

std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// nlohmann says "[json.exception.parse_error.101] parse error at line 3, column 8:
// syntax error while parsing value - unexpected '}'; ..."; keep the position and the reason.
std::string syntaxMessage(const std::string& what) {
    std::string s = what;
    if (auto at = s.find("at line"); at != std::string::npos) s = s.substr(at);
    for (const char* noise : {"syntax error while parsing value - ", "syntax error while parsing object - ",
                              "syntax error while parsing array - ", "syntax error while parsing object key - ",
                              "syntax error while parsing object separator - "})
        if (auto p = s.find(noise); p != std::string::npos) s.erase(p, std::char_traits<char>::length(noise));
    return "JSON syntax error " + oneLine(s);
}

// "[json.exception.out_of_range.406] number overflow parsing '1E400'" → "JSON number too large: 1E400"
std::string rangeMessage(const std::string& what) {
    const std::string mark = "parsing '";
    auto at = what.find(mark);
    if (at == std::string::npos) return "JSON value out of range";
    std::string number = what.substr(at + mark.size());
    if (!number.empty() && number.back() == '\'') number.pop_back();
    return "JSON number too large: " + oneLine(number);
}

// Where text first nests arrays and objects deeper than limit: its line, or
// 0 when it never does. Strings and comments are skipped as the parser
// skips them; whatever is malformed is left for the parser to report.
int lineTooDeep(const std::string& text, int limit) {
    int depth = 0, line = 1;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '"') {
            for (++i; i < n && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
                else if (text[i] == '\n') ++line;
            }
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
            --i;  // the newline is counted by the loop
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            for (i += 2; i + 1 < n && !(text[i] == '*' && text[i + 1] == '/'); ++i)
                if (text[i] == '\n') ++line;
            ++i;
        } else if (c == '[' || c == '{') {
            // Nesting of exactly limit passes: with a limit of 2, "[[" is accepted and the third
            // bracket of "[[[" returns its line. Lines start at 1, which leaves 0 free to mean
            // that the limit was never passed.
            if (++depth > limit) return line;
        } else if (c == ']' || c == '}') {
            // A stray closer can push depth below zero, but the parser stops at that same closer,
            // so the count is right for everything it accepts.
            --depth;
        }
    }
    return 0;
}

// Appends a compact form of v to out. The budget is a stopping point rather than a hard limit: a
// scalar is added whole and open brackets are still closed, so out may run past it and Brief makes
// the final cut.
void brief(const Json& v, int depth, std::string& out, std::size_t budget) {
    if (out.size() > budget) return;
    if (v.is_array() || v.is_object()) {
        const bool array = v.is_array();
        // Three levels are written out and a non-empty fourth is elided, so [[[[1]]]] gives
        // [[[[...]]]]. An empty container is still shown as [] or {}.
        if (depth >= 3 && !v.empty()) {
            out += array ? "[...]" : "{...}";
            return;
        }
        out += array ? '[' : '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() <= budget; ++it) {
            if (!first) out += ',';
            first = false;
            // The replace handler swaps invalid UTF-8 for a substitute character; the default
            // handler would throw from dump.
            if (!array) out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ':';
            brief(*it, depth + 1, out, budget);
        }
        out += array ? ']' : '}';
        return;
    }
    out += v.dump(-1, ' ', false, Json::error_handler_t::replace);  // a scalar: no nesting
}

// The line of every value of text, in the order the values start: the order
// in which a walk of the parsed tree (members in the order written) meets
// them. Keys are not values.
std::vector<int> valueLines(const std::string& text) {
    // For {"a": 1, with "b": [2]} on the next line, the result is 1, 1, 2, 2: the object, the 1,
    // the array and the 2.
    std::vector<int> lines;
    struct Open {
        bool object;
        bool wantKey;
    };
    std::vector<Open> open;
    int line = 1;
    const std::size_t n = text.size();
    auto isDelimiter = [](char c) {
        return c == ',' || c == ':' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/';
    };
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == ':') continue;
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i + 1 < n && text[i + 1] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            for (i += 2; i + 1 < n && !(text[i] == '*' && text[i + 1] == '/'); ++i)
                if (text[i] == '\n') ++line;
            ++i;
            continue;
        }
        if (c == ',') {
            if (!open.empty() && open.back().object) open.back().wantKey = true;
            continue;
        }
        if (c == ']' || c == '}') {
            if (!open.empty()) open.pop_back();
            continue;
        }
        // A string in an object is a key or a value depending on its position. wantKey starts true
        // at the opening brace, is cleared once the key is read, and is set again by the comma
        // after the value.
        const bool isKey = !open.empty() && open.back().object && open.back().wantKey;
        if (!isKey) lines.push_back(line);
        if (c == '"') {
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            if (isKey) open.back().wantKey = false;
        } else if (c == '[' || c == '{') {
            open.push_back({c == '{', c == '{'});
        } else {
            while (i + 1 < n && !isDelimiter(text[i + 1])) ++i;
        }
    }
    return lines;
}

}  // namespace

int SceneFile::LineOf(const Json* value) const {
    // The table is built once, on the first call, even when several threads ask together. The
    // early return below also counts as done, so a mismatch leaves lines_ empty for good and each
    // later lookup gives 0.
    std::call_once(linesOnce_, [this] {
        // A file read from disk is read again (its text is not kept for a
        // rare error line); one edited since then gives no lines at all.
        std::string read;
        // Empty text marks a file that came through Open. Text kept by Parse can't be empty, since
        // an empty document is a syntax error and yields no SceneFile.
        if (text_.empty()) {
            std::ifstream in(path_, std::ios::binary);
            std::ostringstream all;
            all << in.rdbuf();
            read = all.str();
        }
        std::vector<int> lines = valueLines(text_.empty() ? read : text_);
        std::vector<const Json*> order;
        std::vector<const Json*> todo{root_.get()};
        while (!todo.empty()) {  // pre-order, children in the order written
            const Json* v = todo.back();
            todo.pop_back();
            order.push_back(v);
            // Children are pushed last to first so that the first is popped next. This must give
            // the same order as valueLines, because the two lists are paired by index.
            if (v->is_structured())
                for (auto it = v->rbegin(); it != v->rend(); ++it) todo.push_back(&*it);
        }
        if (order.size() != lines.size()) return;  // not the text this tree came from: no lines rather than wrong ones
        for (std::size_t i = 0; i < order.size(); ++i) lines_.emplace(order[i], lines[i]);
    });
    // Lookup is by address, so value must point into this file's own tree; a copy of a value gives
    // 0.
    auto it = lines_.find(value);
    return it != lines_.end() ? it->second : 0;
}

std::string SceneFile::Brief(const Json& value, std::size_t maxChars) {
    std::string s;
    brief(value, 0, s, maxChars);
    s = oneLine(std::move(s));
    // The dots count towards the limit: with maxChars 20, 17 characters are kept and "..." is
    // added.
    if (s.size() > maxChars) s = s.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
    return s;
}

SceneFile::SceneFile(std::string path, std::unique_ptr<Json> root, std::string text)
    : path_(std::move(path)), root_(std::move(root)), text_(std::move(text)) {}
SceneFile::~SceneFile() = default;

// Parses text handed in by the caller, bypassing the cache. The text is kept because LineOf can't
// count on finding it on disk under path.
std::shared_ptr<const SceneFile> SceneFile::Parse(const std::string& path, const std::string& text, std::string& error) {
    return parse(path, text, true, error);
}

std::shared_ptr<const SceneFile> SceneFile::parse(const std::string& path, const std::string& text, bool keepText,
                                                  std::string& error) {
    ++parses();
    if (int line = lineTooDeep(text, kMaxNesting)) {
        error = path + ":" + std::to_string(line) + ": arrays and objects nested more than " +
                std::to_string(kMaxNesting) + " deep";
        return nullptr;
    }
    // One set of keys for each object still open, innermost last. {"a":{"a":1}} is therefore
    // accepted, while {"a":1,"a":2} is refused. The callback always returns true, so it drops
    // nothing from the tree, and the first repeat is reported only after the whole text has
    // parsed.
    std::vector<std::set<std::string, std::less<>>> keys;
    std::string duplicate;
    Json::parser_callback_t onEvent = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start: keys.emplace_back(); break;
            case Json::parse_event_t::object_end: keys.pop_back(); break;
            case Json::parse_event_t::key:
                if (!keys.back().insert(parsed.get<std::string>()).second && duplicate.empty())
                    duplicate = parsed.get<std::string>();
                break;
            default: break;
        }
        return true;
    };
    auto root = std::make_unique<Json>();
    try {
        *root = Json::parse(text, onEvent, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        error = path + ": " + syntaxMessage(e.what());
        return nullptr;
    } catch (const Json::out_of_range& e) {
        // A literal beyond a double ("1E400") is not a syntax error but must
        // fail the same way, never escape the loader.
        error = path + ": " + rangeMessage(e.what());
        // error already starts with path, so the line number is inserted right after it, giving
        // the form path:3: JSON number too large: 1E400.
        const std::string what = e.what(), mark = "parsing '";
        if (auto at = what.find(mark); at != std::string::npos) {
            std::string number = what.substr(at + mark.size());
            if (!number.empty() && number.back() == '\'') number.pop_back();
            if (auto pos = text.find(number); !number.empty() && pos != std::string::npos)
                error.insert(path.size(), ":" + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n')));
        }
        return nullptr;
    }
    if (!duplicate.empty()) {
        error = path + ": key \"" + oneLine(duplicate) + "\" is given twice in one object";
        return nullptr;
    }
    return std::make_shared<const SceneFile>(path, std::move(root), keepText ? text : std::string());
}

std::shared_ptr<const SceneFile> SceneFile::Open(const std::string& path, std::string& error) {
    std::error_code ec;
    // Size and time are taken before the content is read. If the file changes in between, the new
    // content is stored under the old stamp, and the next Open sees a mismatch and parses again.
    auto size = std::filesystem::file_size(path, ec);
    auto time = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, ec);
    if (ec || !std::filesystem::is_regular_file(path)) {
        error = path + ": no such file";
        return nullptr;
    }
    {
        // The lock covers only the lookup, so one long parse doesn't hold up other threads. Two
        // threads may therefore parse the same path at once; each gets a valid file and the later
        // store stays in the cache.
        std::lock_guard<std::mutex> lock(cacheMutex());
        auto& c = cache();
        if (auto it = c.find(path); it != c.end() && it->second.size == size && it->second.time == time)
            return it->second.file;
    }

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto file = parse(path, text.str(), false, error);
    // Only successes are cached, so a broken file is parsed again and reports its error on each
    // Open.
    if (file) {
        std::lock_guard<std::mutex> lock(cacheMutex());
        cache()[path] = CacheEntry{file, size, time};
    }
    return file;
}

// Files already handed out stay valid, and the parse count is not reset.
void SceneFile::ClearCache() {
    std::lock_guard<std::mutex> lock(cacheMutex());
    cache().clear();
}

std::int64_t SceneFile::parseCount() { return parses(); }

}  // namespace engine
