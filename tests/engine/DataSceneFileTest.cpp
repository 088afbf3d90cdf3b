// The parse cache of content files, comments, and the mistakes parsing catches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/data/SceneFile.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// SceneFile keeps its cache and parse count in static state that outlives a test, so this fixture
// pairs a directory per test with an emptied cache.
class DataSceneFileTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps runs that happen at the same time apart, and the test name keeps
        // the tests of one run apart.
        dir = std::filesystem::temp_directory_path() / ("tinyvet-file-" + std::to_string(::getpid())) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A process id can come round again, so files left by an earlier run are cleared before
        // the directory is made.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        SceneFile::ClearCache();
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
        std::error_code ec;  // the run's directory goes with its last test
        // A plain remove deletes a directory only when it is empty. While another test's directory
        // is still in it the call fails, and the error code overload keeps that from throwing.
        std::filesystem::remove(std::filesystem::path(dir).parent_path(), ec);
    }
    // Writing to an existing name replaces its text. The temporary stream closes at the end of its
    // statement, so the text is in the file before the path is returned.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(DataSceneFileTest, UnchangedFileIsParsedOnceAndAnEditedOneAgain) {
    std::string path = write("a.json", R"({"n": 1})");
    std::string error;
    // The count is never reset here, so the test works with differences from this starting value.
    auto before = SceneFile::parseCount();
    auto first = SceneFile::Open(path, error);
    auto second = SceneFile::Open(path, error);
    ASSERT_TRUE(first && second) << error;
    // Comparing pointers, not contents, shows that both opens share one parsed file.
    EXPECT_EQ(first.get(), second.get()) << "the second open comes from the cache";
    EXPECT_EQ(SceneFile::parseCount() - before, 1);

    write("a.json", R"({"n": 22})");
    // Make the change visible even on a file system with coarse times.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    auto third = SceneFile::Open(path, error);
    ASSERT_TRUE(third) << error;
    EXPECT_EQ(third->root()["n"].get<int>(), 22) << "an edited file is read again";
    EXPECT_EQ(SceneFile::parseCount() - before, 2);

    // The file has not changed since the third open, so only the empty cache can account for
    // another parse.
    SceneFile::ClearCache();
    ASSERT_TRUE(SceneFile::Open(path, error));
    EXPECT_EQ(SceneFile::parseCount() - before, 3) << "a cleared cache parses again";
}

TEST_F(DataSceneFileTest, CommentsAreAllowedAndKeysKeepTheirOrder) {
    // The three comments sit before the root, inside the object and after the last value. "z"
    // comes before "a" so that a sorting container would give itself away.
    std::string path = write("c.json", "// a scene\n{ /* first */ \"z\": 1, \"a\": 2 // trailing\n}");
    std::string error;
    auto f = SceneFile::Open(path, error);
    ASSERT_TRUE(f) << error;
    std::vector<std::string> keys;
    for (auto& [k, v] : f->root().items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a"}));
}

TEST_F(DataSceneFileTest, BadFilesGiveOneLineNamingTheFile) {
    struct Case {
        const char* what;
        const char* text;
        const char* error;  // after "<path>: " or "<path>:<line>: "
    };
    // Columns count from 1. The unterminated text has 7 characters, so its end is reported at
    // column 8.
    const std::vector<Case> cases = {
        {"syntax", "{\n  \"a\": [1, 2,\n}", "JSON syntax error at line 3, column 1: unexpected '}'; expected '[', '{', or a literal"},
        {"unterminated", "{\"a\": 1", "JSON syntax error at line 1, column 8: unexpected end of input; expected '}'"},
        {"duplicate key", R"({"objects": [{"name": "A", "tag": "x", "name": "B"}]})", "key \"name\" is given twice in one object"},
        {"number beyond a double", "{\"objects\": [\n{\"scale\": 44448E44444444}]}", "JSON number too large: 44448E44444444"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = write("bad.json", c.text);
        // All rows reuse the path bad.json, possibly within one tick of the file clock, so the
        // cache is emptied to be sure the new text is read.
        SceneFile::ClearCache();
        std::string error;
        EXPECT_EQ(SceneFile::Open(path, error), nullptr);
        // The number error is placed by line, and its fixture has one line break before the
        // number, hence 2. Syntax errors carry their position inside the message, and the
        // duplicate key error has none.
        const std::string at = std::string(c.what) == "number beyond a double" ? ":2: " : ": ";
        EXPECT_EQ(error, path + at + c.error) << c.what;
    }
    std::string error;
    EXPECT_EQ(SceneFile::Open((dir / "missing.json").string(), error), nullptr);
    EXPECT_EQ(error, (dir / "missing.json").string() + ": no such file");
}

namespace {

// Repeats open, puts inner in the middle and closes as many times: Nested(2, "[", "7", "]") gives
// "[[7]]".
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

TEST_F(DataSceneFileTest, NestingBeyondTheLimitIsRefusedNamingItsLine) {
    struct Case {
        const char* what;
        std::string text;
        int line;  // 0: accepted
    };
    const int deep = 60000, limit = SceneFile::kMaxNesting;
    // The line breaks in front of the nested part set the expected line: one break gives 2, two
    // give 3. Exactly kMaxNesting levels are accepted and one more is refused, which pins the
    // limit as inclusive.
    const std::vector<Case> cases = {
        {"arrays", "{\"objects\": [\n{\"position\": " + Nested(deep, "[", "", "]") + "}]}", 2},
        {"objects", "{\n\n" + Nested(deep, "{\"a\": ", "1", "}") + "}", 3},
        {"at the limit", Nested(limit, "[", "", "]"), 0},
        {"one beyond", Nested(limit + 1, "[", "", "]"), 1},
        // Brackets inside strings and comments do not nest.
        {"in strings", "{\"a\": \"" + std::string(2000, '[') + "\"}", 0},
        {"in comments", "// " + std::string(2000, '{') + "\n/* " + std::string(2000, '[') + " */ {}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // Parse works on the text it is given, so deep.json never exists on disk and serves only
        // as the name in messages.
        auto file = SceneFile::Parse("deep.json", c.text, error);
        if (c.line == 0) {
            EXPECT_NE(file, nullptr) << error;
        } else {
            EXPECT_EQ(file, nullptr);
            EXPECT_EQ(error, "deep.json:" + std::to_string(c.line) + ": arrays and objects nested more than " +
                                 std::to_string(limit) + " deep");
        }
    }
}

TEST_F(DataSceneFileTest, AQuotedValueIsShortWhateverItsDepth) {
    std::string error;
    auto file = SceneFile::Parse("v.json", Nested(SceneFile::kMaxNesting, "[", "7", "]"), error);
    ASSERT_NE(file, nullptr) << error;
    // Four levels of brackets are shown and what lies inside the fourth becomes "...". The mixed
    // array below follows the same rule: the 4 sits in the fourth array, so it is the part left
    // out.
    EXPECT_EQ(SceneFile::Brief(file->root()), "[[[[...]]]]");
    EXPECT_EQ(SceneFile::Brief(Json::parse(R"({"index":0})")), "{\"index\":0}");
    EXPECT_EQ(SceneFile::Brief(Json::parse(R"([1,[2,[3,[4]]]])")), "[1,[2,[3,[...]]]]");
    // In quotes the string would take 102 characters, and it is cut to 48.
    EXPECT_EQ(SceneFile::Brief(Json(std::string(100, 'x'))).size(), 48u);
    // The line break inside the string comes out as a backslash and an n, which keeps a message
    // that quotes it on one line.
    EXPECT_EQ(SceneFile::Brief(Json::parse(R"("two\nlines")")), "\"two\\nlines\"");
}

}  // namespace
