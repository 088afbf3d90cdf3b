#pragma once
// A content JSON file (scene, prefab, build table) parsed once per run. The
// cache is keyed by path and checked against the file's size and time on
// disk, so an edited file is parsed again and an unchanged one never is.
//
// Parsing accepts // and /* */ comments and rejects a key given twice in one
// object (the second would silently win otherwise) and arrays and objects
// nested deeper than kMaxNesting: whatever walks a parsed file (checks, error
// messages) may then recurse without running out of stack.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Insertion-ordered, so that keys are checked in the order they were written.
using Json = nlohmann::ordered_json;

class SceneFile {
public:
    // Far beyond any hand-written file (a scene's deepest object tree is a
    // few dozen levels), far below what the stack holds.
    static constexpr int kMaxNesting = 512;

    // A value as an error line quotes it: one line, at most maxChars long,
    // nested values beyond a few levels shown as [...] or {...}.
    static std::string Brief(const Json& value, std::size_t maxChars = 48);

    // The parsed file; nullptr, with error set to one line naming the file,
    // when it cannot be read or is not valid JSON.
    static std::shared_ptr<const SceneFile> Open(const std::string& path, std::string& error);
    // Parses text as if it were the file path (not cached).
    static std::shared_ptr<const SceneFile> Parse(const std::string& path, const std::string& text, std::string& error);

    static void ClearCache();
    // How many files have been parsed since start: the cache's effect, for tests and benchmarks.
    static std::int64_t parseCount();

    SceneFile(std::string path, std::unique_ptr<Json> root, std::string text = {});
    ~SceneFile();
    const std::string& path() const { return path_; }
    const Json& root() const { return *root_; }
    // The line on which value (a node of root()) starts; 0 when it is not
    // one of this file's. Worked out on the first call, for error lines only.
    int LineOf(const Json* value) const;

private:
    static std::shared_ptr<const SceneFile> parse(const std::string& path, const std::string& text, bool keepText,
                                                  std::string& error);

    std::string path_;
    std::unique_ptr<Json> root_;
    std::string text_;
    mutable std::once_flag linesOnce_;
    mutable std::unordered_map<const Json*, int> lines_;
};

}  // namespace engine
