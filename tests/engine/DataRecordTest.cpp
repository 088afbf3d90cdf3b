// Records (plain structs of fields) in scene files: a list of them binds
// field by field, references inside resolve, mistakes name the record field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data/SceneLoader.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A record that is not a component: it has no base class and describes its fields through
// StructBuilder. The non-zero default of volum lets a test tell a field left out of the file from
// one set to zero.
struct Tune {
    std::string name;
    float volum = 1;
    bool loop = false;
    Ref<GameObject> speaker;
    static void Reflect(StructBuilder<Tune>& s) {
        s.Field("name", &Tune::name).Field("volum", &Tune::volum).Field("loop", &Tune::loop).Field("speaker", &Tune::speaker);
    }
};

// Holds the record both in a list and as a single field, as error paths differ: tunes[0].volum has
// an index and favourite has none.
class Jukebox : public Behaviour {
    TV_CLASS(Jukebox, Behaviour)
    List<Tune> tunes;
    Tune favourite;
    static void Reflect(TypeBuilder<Jukebox>& t) { t.Field("tunes", &Jukebox::tunes).Field("favourite", &Jukebox::favourite); }
};
TV_REGISTER(Jukebox)

class DataRecordTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        char tmpl[] = "/tmp/tinyvet-records-XXXXXX";
        // mkdtemp writes the unique suffix over the X characters, so the template must be a
        // writable array and not a string literal.
        dir = mkdtemp(tmpl);
        std::filesystem::create_directories(dir / "scenes");
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    // Wraps the given component JSON in an object named Box and places Speaker after it, so a
    // reference to Speaker points forward. The temporary stream closes at the end of its
    // statement, which puts the text on disk before Load reads it. A new loader per call means
    // error() belongs to the latest load.
    bool load(const std::string& components) {
        std::ofstream(dir / "scenes/R.json") << R"({"objects": [{"name": "Box", "components": [)" << components
                                             << R"(]}, {"name": "Speaker"}]})";
        loader = std::make_unique<SceneLoader>(ContentRoot(dir.string()));
        return loader->Load(*rt, "scenes/R.json");
    }
    std::filesystem::path dir;
    std::unique_ptr<SceneLoader> loader;
};

}  // namespace

TEST_F(DataRecordTest, AListOfRecordsBindsFieldByField) {
    // The first tune leaves out loop and the second leaves out volum, so between them they show
    // set and default values side by side.
    ASSERT_TRUE(load(R"({"type": "Jukebox",
        "tunes": [{"name": "Click", "volum": 0.5}, {"name": "BG Music", "loop": true, "speaker": "Speaker"}],
        "favourite": {"name": "Siren"}})"))
        << loader->error();
    auto* box = FindObjectOfType<Jukebox>();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->tunes.size(), 2u);
    EXPECT_EQ(box->tunes[0].name, "Click");
    EXPECT_FLOAT_EQ(box->tunes[0].volum, 0.5f);
    EXPECT_FALSE(box->tunes[0].loop);
    EXPECT_FLOAT_EQ(box->tunes[1].volum, 1) << "a field left out keeps its default";
    EXPECT_TRUE(box->tunes[1].loop);
    // The path in the file must end up as the live object itself, though Speaker comes after Box
    // in the scene.
    EXPECT_EQ(box->tunes[1].speaker.get(), rt->Find("Speaker"));
    EXPECT_EQ(box->favourite.name, "Siren");
}

// Each row makes one mistake inside a record, and the message must lead to it through component,
// field, list index and record field, as in Jukebox.tunes[0].volum.
TEST_F(DataRecordTest, MistakesInARecordNameItsField) {
    struct Case {
        const char* json;
        const char* message;
    };
    for (Case c : {Case{R"({"type": "Jukebox", "tunes": [{"nme": "Click"}]})", "Jukebox.tunes[0]: Tune has no field \"nme\""},
                   Case{R"({"type": "Jukebox", "tunes": [{"volum": "loud"}]})", "Jukebox.tunes[0].volum: expected a number"},
                   Case{R"({"type": "Jukebox", "favourite": 3})", "Jukebox.favourite: expected an object of Tune fields"},
                   Case{R"({"type": "Jukebox", "tunes": [{"speaker": "Nobody"}]})", "Jukebox.tunes[0].speaker: no object"}}) {
        // Counted again for each row, so the later check compares this load alone.
        std::size_t before = rt->objectCount();
        EXPECT_FALSE(load(c.json)) << c.json;
        // Looks for a fragment, because the full line holds more than the row spells out, such as
        // the rest of the sentence after "no object".
        EXPECT_NE(loader->error().find(c.message), std::string::npos) << loader->error();
        EXPECT_EQ(rt->objectCount(), before) << "nothing created";
    }
}
