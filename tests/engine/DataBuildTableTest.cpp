// The build table: chains, lookups by index, name and controller, and the
// mistakes that stop a chain from loading.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/BuildTable.h"
#include "tests/support/TempDirFixture.h"

using namespace engine;

namespace {

// Tests here keep their build.json and scene files in the fixture's own directory, so a case can
// replace the table without touching another test.
class DataBuildTableTest : public enginetest::TempDirTest {
protected:
    DataBuildTableTest() : TempDirTest("tinyvet-build") {}
    // The base SetUp goes first, so its preparation is done before the first file is written.
    void SetUp() override {
        TempDirTest::SetUp();
        // Load refuses an entry whose file does not exist, so the scenes the good tables name must
        // be on disk. Hippo and Menu are left out on purpose: the missing-file cases below rely on
        // that. A body of "{}" is enough, because loading the table does not need objects in the
        // scenes.
        for (const char* scene : {"MainMenu", "Loading", "Lion", "Farm"}) write(std::string("scenes/") + scene + ".json", "{}");
    }
    std::string buildFile() const { return dir + "/build.json"; }
};

}  // namespace

TEST_F(DataBuildTableTest, LoadsAChainAndFindsEntries) {
    // The indices jump from 1 to 4 so that index and position differ, and only MainMenu spells out
    // its file, leaving the other entries to the default path.
    write("build.json", R"({
        "clinic": [
            {"index": 0, "name": "MainMenu", "controller": "MainMenuManager", "file": "scenes/MainMenu.json"},
            {"index": 1, "name": "Loading", "controller": "LoadingScene"},
            {"index": 4, "name": "Lion", "controller": "LionManager"} ],
        "farm": [ {"index": 0, "name": "Farm", "controller": "FarmMenu"} ]
    })");
    std::string error;
    auto clinic = BuildTable::Load(buildFile(), "clinic", error);
    ASSERT_TRUE(clinic) << error;
    EXPECT_EQ(clinic->chain(), "clinic");
    ASSERT_EQ(clinic->entries().size(), 3u);

    // Lion gives no file in the table, so this entry also shows the default being filled in from
    // the name.
    const BuildTable::Entry* lion = clinic->FindByController("LionManager");
    ASSERT_NE(lion, nullptr);
    EXPECT_EQ(lion->index, 4);
    EXPECT_EQ(lion->name, "Lion");
    EXPECT_EQ(lion->file, "scenes/Lion.json") << "the file defaults to scenes/<name>.json";
    EXPECT_EQ(clinic->FindByName("Loading")->index, 1);
    EXPECT_EQ(clinic->FindByIndex(0)->controller, "MainMenuManager");
    // Index 2 lies in the gap between 1 and 4. A lookup by position would return Lion here, so
    // null proves that the index field is what is matched.
    EXPECT_EQ(clinic->FindByIndex(2), nullptr);
    EXPECT_EQ(clinic->FindByName("Farm"), nullptr) << "another chain's scene";
    EXPECT_EQ(clinic->FindByController("FarmMenu"), nullptr);

    auto scenes = clinic->SceneEntries();
    ASSERT_EQ(scenes.size(), 3u);
    // SceneEntries keeps the gap too: position 2 carries build index 4, not 2.
    EXPECT_EQ(scenes[2].index, 4);
    EXPECT_EQ(scenes[2].name, "Lion");

    auto farm = BuildTable::Load(buildFile(), "farm", error);
    ASSERT_TRUE(farm) << error;
    EXPECT_EQ(farm->FindByIndex(0)->name, "Farm");
    EXPECT_EQ(BuildTable::Chains(buildFile(), error), (std::vector<std::string>{"clinic", "farm"}));
}

TEST_F(DataBuildTableTest, PlainArrayIsTheOneChain) {
    // The file names no chain at all, yet asking for "clinic" succeeds, because a bare array is
    // itself the chain.
    write("build.json", R"([{"index": 0, "name": "MainMenu"}, {"index": 1, "name": "Lion"}])");
    std::string error;
    auto table = BuildTable::Load(buildFile(), "clinic", error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->entries().size(), 2u);
    EXPECT_EQ(table->FindByName("Lion")->index, 1);
    EXPECT_EQ(BuildTable::Chains(buildFile(), error), std::vector<std::string>{""});
}

// Each row breaks one rule and gives the text expected after the file name. Entry numbers in the
// messages count from 0, so "entry 1" is the second one in the list.
TEST_F(DataBuildTableTest, MistakesGiveOneLineNamingTheEntry) {
    struct Case {
        const char* what;
        const char* json;
        std::string error;  // after "<dir>/build.json: "
    };
    const std::vector<Case> cases = {
        {"duplicate index", R"({"clinic": [{"index": 0, "name": "MainMenu"}, {"index": 0, "name": "Lion"}]})",
         "chain \"clinic\", entry 1 (\"Lion\"), index: build index 0 is also \"MainMenu\""},
        {"duplicate name", R"({"clinic": [{"index": 0, "name": "Lion"}, {"index": 1, "name": "Lion"}]})",
         "chain \"clinic\", entry 1 (\"Lion\"), name: \"Lion\" is also build index 0"},
        {"missing file", R"({"clinic": [{"index": 0, "name": "MainMenu"}, {"index": 1, "name": "Hippo"}]})",
         "chain \"clinic\", entry 1 (\"Hippo\"), file: no file DIR/scenes/Hippo.json"},
        {"missing named file", R"({"clinic": [{"index": 0, "name": "MainMenu", "file": "scenes/Menu.json"}]})",
         "chain \"clinic\", entry 0 (\"MainMenu\"), file: no file DIR/scenes/Menu.json"},
        {"unknown chain", R"({"farm": [], "clinic2": []})", "no chain \"clinic\" (the file has farm, clinic2)"},
        {"unknown key", R"({"clinic": [{"index": 0, "name": "MainMenu", "contoller": "X"}]})",
         "chain \"clinic\", entry 0 (\"MainMenu\"), \"contoller\": unknown key (an entry takes index, name, controller, file)"},
        {"no index", R"({"clinic": [{"name": "MainMenu"}]})", "chain \"clinic\", entry 0 (\"MainMenu\"): needs \"index\" and \"name\""},
        {"negative index", R"({"clinic": [{"index": -1, "name": "MainMenu"}]})",
         "chain \"clinic\", entry 0 (\"MainMenu\"), index: expected a build index (0 or more), got -1"},
        {"chain not a list", R"({"clinic": {"index": 0}})", "chain \"clinic\", expected an array of entries, got {\"index\":0}"},
        {"syntax", "{\"clinic\": [}", "JSON syntax error at line 1, column 13: unexpected '}'; expected '[', '{', or a literal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same build.json is overwritten for each row, so a Load must see the new text and not
        // the table of the row before.
        write("build.json", c.json);
        std::string error;
        auto table = BuildTable::Load(buildFile(), "clinic", error);
        EXPECT_FALSE(table) << c.what << ": expected the chain to be refused";
        // Each fixture is one line: an error about a value names line 1.
        const bool aboutAValue = c.error.rfind("no chain", 0) != 0 && c.error.rfind("JSON", 0) != 0;
        // The rfind(..., 0) tests above ask whether the message starts with that text. "duplicate
        // index" therefore expects "build.json:1: chain ...", while "unknown chain" and "syntax"
        // expect "build.json: " with no line: the first is about the whole file, and the second
        // carries its line in the message.
        std::string expected = buildFile() + (aboutAValue ? ":1: " : ": ") + c.error;
        // The search restarts at the front after each replacement, so the loop ends only if the
        // directory's own path does not contain "DIR".
        for (std::size_t p; (p = expected.find("DIR")) != std::string::npos;) expected.replace(p, 3, dir);
        EXPECT_EQ(error, expected) << c.what;
    }
}
