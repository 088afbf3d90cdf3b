// Scene files: every field kind binds, prefabs and their overrides, fields set
// before Awake, templates, and every kind of mistake stopping the load with
// one line that names file, object and field while creating nothing.
#include <cstdio>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "engine/data/SceneFile.h"
#include "engine/data/SceneLoader.h"
#include "tests/support/TempDirFixture.h"

using namespace engine;
using enginetest::TempDirTest;

namespace {

// The jump to 5 makes a member's value differ from its place in the list, so binding by position
// would not give Happy or Grumpy their right values.
TV_ENUM(ProbeMood, Calm, Happy = 5, Grumpy)

// A part other objects point at, with a handler of its own.
class DataPart : public Behaviour {
    TV_CLASS(DataPart, Behaviour)
    int value = 0;
    Ref<GameObject> owner;
    // Left out of Reflect, so a scene file cannot set it and it changes through Poke alone.
    int pokes = 0;
    void Poke() { ++pokes; }
    // These strings are the names scene files use: "value" and "owner" as keys of the component,
    // and "DataPart.Poke" in a handler binding.
    static void Reflect(TypeBuilder<DataPart>& t) {
        t.Field("value", &DataPart::value).Field("owner", &DataPart::owner).Handler("Poke", &DataPart::Poke);
    }
};
TV_REGISTER(DataPart)

// One field of every kind, handlers of every argument kind, and a record of
// what it saw in Awake.
class DataProbe : public Behaviour {
    TV_CLASS(DataProbe, Behaviour)
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Vector2 size2{};
    Vector3 offset{};
    Color tint{};
    // Starts at Calm, while the binding cases use the other two members, so a field that was never
    // set would show up.
    ProbeMood mood = ProbeMood::Calm;
    SpriteRef sprite;
    SoundRef sound;
    Ref<GameObject> target;
    Ref<DataPart> part;
    // Typed as the base class, so the field itself does not say which component is meant; the
    // cases name it with "@DataPart".
    Ref<Component> anyComponent;
    Ref<Transform> place;
    List<int> numbers;
    List<Ref<GameObject>> items;
    List<Ref<DataPart>> parts;
    // No case gives this list a value. It is there to show that a list missing from the file still
    // gets its listName.
    List<std::string> untouched;
    HandlerBinding onTap;

    // Handlers append their name and argument here, so a test can check which one ran, with what
    // value and how many times.
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Take(int v) { calls.push_back("Take " + std::to_string(v)); }
    // std::to_string prints a float with six decimals, which is why the expected calls read "Scale
    // 0.500000" and "Scale 2.000000".
    void Scale(float v) { calls.push_back("Scale " + std::to_string(v)); }
    void Toggle(bool v) { calls.push_back(v ? "Toggle true" : "Toggle false"); }
    void Say(const std::string& v) { calls.push_back("Say " + v); }

    // Holds -1 until Awake has run, so tests read -1 as "never awoken". A scene that checks this
    // must therefore not set count to -1.
    int awakeCount = -1;
    bool awakeSawTarget = false;
    // Here -1 has two meanings: Awake has not run, or it ran while part was empty.
    int awakePartValue = -1;
    // Copies the fields as they are at this moment. Tests compare the copies with the scene file
    // to learn what was bound before Awake, which the fields themselves could no longer tell after
    // the load.
    void Awake() override {
        awakeCount = count;
        awakeSawTarget = static_cast<bool>(target);
        awakePartValue = part ? part->value : -1;
    }

    // Together the five handlers cover no argument, int, float, bool and string. The call record
    // and the awake members are not listed, so content cannot forge what a test later reads.
    static void Reflect(TypeBuilder<DataProbe>& t) {
        t.Field("count", &DataProbe::count)
            .Field("speed", &DataProbe::speed)
            .Field("flag", &DataProbe::flag)
            .Field("label", &DataProbe::label)
            .Field("size2", &DataProbe::size2)
            .Field("offset", &DataProbe::offset)
            .Field("tint", &DataProbe::tint)
            .Field("mood", &DataProbe::mood)
            .Field("sprite", &DataProbe::sprite)
            .Field("sound", &DataProbe::sound)
            .Field("target", &DataProbe::target)
            .Field("part", &DataProbe::part)
            .Field("anyComponent", &DataProbe::anyComponent)
            .Field("place", &DataProbe::place)
            .Field("numbers", &DataProbe::numbers)
            .Field("items", &DataProbe::items)
            .Field("parts", &DataProbe::parts)
            .Field("untouched", &DataProbe::untouched)
            .Field("onTap", &DataProbe::onTap)
            .Handler("Ping", &DataProbe::Ping)
            .Handler("Take", &DataProbe::Take)
            .Handler("Scale", &DataProbe::Scale)
            .Handler("Toggle", &DataProbe::Toggle)
            .Handler("Say", &DataProbe::Say);
    }
};
TV_REGISTER(DataProbe)

// Stands in for the UI's RectTransform: a plain component without an enabled flag.
class DataRect : public Component {
    // The defaults below differ from the values the rect tests set, so a value that failed to
    // arrive is noticed.
    TV_CLASS(DataRect, Component)
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    // The "rect" key of an object is checked against these names too: "pivot" is not among them
    // and is reported as "rect.pivot".
    static void Reflect(TypeBuilder<DataRect>& t) {
        t.Field("anchorMin", &DataRect::anchorMin).Field("anchorMax", &DataRect::anchorMax).Field("sizeDelta", &DataRect::sizeDelta);
    }
};
TV_REGISTER(DataRect)

class DataLoadTest : public TempDirTest {
protected:
    DataLoadTest() : TempDirTest("tinyvet-data") {}
    void SetUp() override {
        TempDirTest::SetUp();
        // Prefabs, scenes, art and build.json are all looked up below this directory, so tests
        // write their files with paths relative to it.
        content.dir = dir;
        // Names the component type that the "rect" key of an object adds and fills. The loader
        // takes it as a string, so this test can use DataRect.
        content.rectType = "DataRect";
        // Plays the part of the sound bank. Just these two names exist, so "Clik" and "Nope" in
        // the cases below are refused.
        content.soundExists = [](const std::string& n) { return n == "Click" || n == "Task Complete"; };
        // Sprite paths are relative to art, so a field says "ui/next.svg" for this file. It has to
        // exist, because a sprite without a file stops the load.
        write("art/ui/next.svg", "<svg/>");
    }

    // A scene file whose objects array is objectsJson.
    void scene(const std::string& name, const std::string& objectsJson) {
        write("scenes/" + name + ".json", "{\"name\": \"" + name + "\", \"objects\": [" + objectsJson + "]}");
    }
    // The file name is the prefab's name: prefab("Car", ...) is what {"prefab": "Car"} and
    // "prefab:Car" refer to.
    void prefab(const std::string& name, const std::string& json) { write("prefabs/" + name + ".json", json); }
    // The file as error lines name it.
    std::string file(const std::string& rel) const { return content.File(rel); }

    // A new runtime for the next case of a table (the old one goes first: runtimes nest).
    void fresh() {
        // Assigning straight away would build the new runtime while the old one is still alive,
        // and break that nesting.
        rt.reset();
        rt = std::make_unique<Runtime>();
    }
    // The loader is kept in a member so that its error and roots can still be read after the call.
    // It is new each time, while the runtime stays the same, so two calls in a row add their
    // objects to one runtime.
    bool load(const std::string& name) {
        loader = std::make_unique<SceneLoader>(content);
        return loader->Load(*rt, "scenes/" + name + ".json");
    }
    // Finds an object by a path from a root, or returns null. For "Canvas/Popup/Ok" it looks among
    // the live roots for "Canvas" and lets that root's transform find "Popup/Ok". If a root has
    // the right name but not the rest, the search goes on with the next root. Templates are not
    // live objects, so they are not found here.
    GameObject* find(std::string_view path) const {
        for (GameObject* go : rt->LiveObjects()) {
            if (go->transform().parent()) continue;
            std::string_view rest = path;
            std::size_t slash = rest.find('/');
            // Without a slash the position is npos, and substr(0, npos) is the whole path, so a
            // single name needs no branch of its own.
            if (go->name != rest.substr(0, slash)) continue;
            if (slash == std::string_view::npos) return go;
            if (Transform* t = go->transform().Find(rest.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    template <class T>
    T& component(std::string_view path) const {
        // Throws when the object or the component is missing, so the test fails with the path in
        // its message and the caller can use the reference without a null check.
        GameObject* go = find(path);
        if (!go) throw std::runtime_error("no object " + std::string(path));
        T* c = go->GetComponent<T>().get();
        if (!c) throw std::runtime_error("no component on " + std::string(path));
        return *c;
    }

    ContentRoot content;
    std::unique_ptr<SceneLoader> loader;
};

// The objects every binding case can point at: Canvas/Popup/Ok carries a
// DataPart; Later comes after the probe, so reaching it is a forward reference.
const char* kTargets = R"(
    {"name": "Canvas", "children": [
        {"name": "Popup", "children": [
            {"name": "Ok", "components": [{"type": "DataPart", "value": 9}]} ]} ]},
    {"name": "Probe", "components": [{"type": "DataProbe", FIELDS}]},
    {"name": "Later", "components": [{"type": "DataPart", "value": 4}]}
)";

// Puts the given JSON members in the place of FIELDS: passing "count": 7 makes the probe {"type":
// "DataProbe", "count": 7}. The text must hold at least one member, because a comma already stands
// before the placeholder.
std::string withFields(const std::string& fields) {
    std::string s = kTargets;
    s.replace(s.find("FIELDS"), 6, fields);
    return s;
}

// One step of a colour byte is 1/255, about 0.004, so this tolerance forgives float rounding and
// still tells neighbouring byte values apart.
bool near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

std::string showColor(Color c) {
    std::ostringstream s;
    s << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    return s.str();
}

// One row of the binding table: the members to put on the probe and a check that reads the probe
// back after the load.
struct BindCase {
    const char* what;
    const char* fields;
    // "" when the probe holds what the case expects, else what it holds instead.
    std::function<std::string(DataProbe&)> check;
};

}  // namespace

// ---- every field kind ----------------------------------------------------------

TEST_F(DataLoadTest, EveryFieldKindBinds) {
    prefab("Car", R"({"components": [{"type": "DataPart", "value": 1}]})");
    // Dereferences at once, so the path must exist. It calls find when a check runs and so sees
    // the runtime of the current case, although the lambda is made before any case is loaded.
    auto o = [this](const char* path) -> GameObject& { return *find(path); };
    // Turns a comparison into the table's convention, an empty string for success. Both arguments
    // are worked out before the call, so the text of what was found must be printable even when
    // the check passes.
    auto expect = [](bool ok, const std::string& got) { return ok ? std::string() : got; };

    // Rows that contain a closing parenthesis followed by a quote, such as "Bandage (1)", need the
    // R"j(...)j" form, since a plain raw string would end there. Numbers, vectors and colours are
    // tried in their short forms too: a missing z becomes 0 and a missing alpha becomes 1.
    const std::vector<BindCase> cases = {
        {"int", R"("count": 7)", [&](DataProbe& p) { return expect(p.count == 7, std::to_string(p.count)); }},
        {"negative int", R"("count": -3)", [&](DataProbe& p) { return expect(p.count == -3, std::to_string(p.count)); }},
        {"float", R"("speed": 2.5)", [&](DataProbe& p) { return expect(near(p.speed, 2.5f), std::to_string(p.speed)); }},
        {"float from a whole number", R"("speed": 3)", [&](DataProbe& p) { return expect(near(p.speed, 3), std::to_string(p.speed)); }},
        {"bool", R"("flag": true)", [&](DataProbe& p) { return expect(p.flag, "false"); }},
        {"string", R"j("label": "Bandage (1)")j", [&](DataProbe& p) { return expect(p.label == "Bandage (1)", p.label); }},
        {"Vector2", R"("size2": [1.5, -2])",
         [&](DataProbe& p) { return expect(p.size2 == Vector2(1.5f, -2), std::to_string(p.size2.x) + "," + std::to_string(p.size2.y)); }},
        {"Vector3", R"("offset": [1, 2, 3])", [&](DataProbe& p) { return expect(p.offset == Vector3(1, 2, 3), "other"); }},
        {"Vector3 without z", R"("offset": [1, 2])", [&](DataProbe& p) { return expect(p.offset == Vector3(1, 2, 0), "other"); }},
        {"Color #rrggbb", R"("tint": "#ff8000")",
         [&](DataProbe& p) {
             // Hex 80 is 128, so green is expected as 128/255, about 0.502, and not as exactly one
             // half. Alpha is not written and has to come out as 1.
             return expect(near(p.tint.r, 1) && near(p.tint.g, 128 / 255.0f) && near(p.tint.b, 0) && near(p.tint.a, 1), showColor(p.tint));
         }},
        {"Color #rrggbbaa", R"("tint": "#00FF0080")",
         [&](DataProbe& p) {
             // The letters are upper case here and lower case in the row before, so both are
             // accepted. The last pair, 80, is the alpha.
             return expect(near(p.tint.r, 0) && near(p.tint.g, 1) && near(p.tint.a, 128 / 255.0f), showColor(p.tint));
         }},
        {"Color array", R"("tint": [0.1, 0.2, 0.3, 0.4])",
         [&](DataProbe& p) { return expect(p.tint == Color(0.1f, 0.2f, 0.3f, 0.4f), showColor(p.tint)); }},
        {"Color array without alpha", R"("tint": [0, 0, 1])",
         [&](DataProbe& p) { return expect(p.tint == Color(0, 0, 1, 1), showColor(p.tint)); }},
        {"enum with a set value", R"("mood": "Happy")", [&](DataProbe& p) { return expect(p.mood == ProbeMood::Happy, EnumName(p.mood)); }},
        {"enum after a set value", R"("mood": "Grumpy")", [&](DataProbe& p) { return expect(p.mood == ProbeMood::Grumpy, EnumName(p.mood)); }},
        {"sprite", R"("sprite": "ui/next.svg")", [&](DataProbe& p) { return expect(p.sprite.path == "ui/next.svg", p.sprite.path); }},
        {"sprite none", R"("sprite": null)", [&](DataProbe& p) { return expect(p.sprite.empty(), p.sprite.path); }},
        {"sound", R"("sound": "Task Complete")", [&](DataProbe& p) { return expect(p.sound.name == "Task Complete", p.sound.name); }},
        {"Ref<GameObject>", R"("target": "Canvas/Popup/Ok")",
         [&](DataProbe& p) { return expect(p.target.get() == &o("Canvas/Popup/Ok"), p.target ? p.target->name : "none"); }},
        {"Ref<GameObject> none", R"("target": null)", [&](DataProbe& p) { return expect(!p.target, "an object"); }},
        {"Ref<GameObject> forward", R"("target": "Later")",
         [&](DataProbe& p) { return expect(p.target.get() == &o("Later"), p.target ? p.target->name : "none"); }},
        {"Ref<Component> by plain path takes the component", R"("part": "Canvas/Popup/Ok")",
         [&](DataProbe& p) {
             // The text names an object, but the field takes a DataPart, so the loader picks the
             // part on that object. Comparing addresses tells it from the part on Later.
             return expect(p.part.get() == o("Canvas/Popup/Ok").GetComponent<DataPart>().get(), p.part ? "another part" : "none");
         }},
        {"Ref<Component> by @", R"("anyComponent": "Canvas/Popup/Ok@DataPart")",
         [&](DataProbe& p) {
             // A field of the base type could hold any component of the object, so the text after
             // the @ decides which one it gets.
             return expect(p.anyComponent.get() == o("Canvas/Popup/Ok").GetComponent<DataPart>().get(),
                           p.anyComponent ? p.anyComponent->type().name : "none");
         }},
        {"Ref<Component> forward by @", R"("part": "Later@DataPart")",
         [&](DataProbe& p) { return expect(p.part && p.part->value == 4, p.part ? std::to_string(p.part->value) : "none"); }},
        {"Ref<Transform>", R"("place": "Canvas/Popup")",
         [&](DataProbe& p) { return expect(p.place.get() == &o("Canvas/Popup").transform(), p.place ? p.place->gameObject().name : "none"); }},
        {"prefab template", R"("target": "prefab:Car")",
         [&](DataProbe& p) {
             // A "prefab:" reference yields the prefab as a template. The value 1 comes from
             // Car.json, which shows that its components were built and filled as well.
             return expect(p.target && p.target->isTemplate() && p.target->name == "Car" && p.target->GetComponent<DataPart>()->value == 1,
                           p.target ? p.target->name : "none");
         }},
        {"List<int>", R"("numbers": [3, 1, 2])",
         [&](DataProbe& p) {
             // Order is kept as written, not sorted. The binding also gives the list the name of
             // its field.
             return expect(p.numbers == List<int>{3, 1, 2} && std::string(p.numbers.listName) == "numbers",
                           std::to_string(p.numbers.size()) + " items named " + p.numbers.listName);
         }},
        {"List<Ref<GameObject>>", R"("items": ["Later", null, "Canvas"])",
         [&](DataProbe& p) {
             // null takes a slot of its own and stays empty, so the list has three items and
             // "Canvas" keeps position 2.
             return expect(p.items.size() == 3 && p.items[0].get() == &o("Later") && !p.items[1] && p.items[2].get() == &o("Canvas") &&
                               std::string(p.items.listName) == "items",
                           std::to_string(p.items.size()) + " items");
         }},
        {"List<Ref<Component>>", R"("parts": ["Later", "Canvas/Popup/Ok@DataPart"])",
         [&](DataProbe& p) {
             // Both ways to name a component work inside a list. Later holds 4 and Ok holds 9, so
             // the values also show the order.
             return expect(p.parts.size() == 2 && p.parts[0]->value == 4 && p.parts[1]->value == 9, std::to_string(p.parts.size()) + " parts");
         }},
        {"a list the file leaves out is still named", R"("count": 1)",
         [&](DataProbe& p) { return expect(std::string(p.untouched.listName) == "untouched", p.untouched.listName); }},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new runtime per row matters because all rows use the same object names; with the old
        // objects still there, find could return the previous row's probe.
        fresh();
        scene("Bind", withFields(c.fields));
        // Stops the test when a load fails, since there would be no probe left to check.
        ASSERT_TRUE(load("Bind")) << loader->error();
        std::string wrong = c.check(component<DataProbe>("Probe"));
        EXPECT_EQ(wrong, "") << c.what << ": expected the field to hold what " << c.fields << " says, got " << wrong;
    }
}

TEST_F(DataLoadTest, HandlerBindingsLongAndShortCallWithTheirArgument) {
    struct Case {
        const char* binding;
        const char* expectedCall;
    };
    // The short form puts the argument in parentheses, without quotes even for text, and the long
    // form puts it in "arg" with a JSON type. A whole number is accepted for a float handler. The
    // last row gives no "arg" to a handler that takes an int, and the call is made with 0.
    const std::vector<Case> cases = {
        {R"("DataProbe.Ping")", "Ping"},
        {R"({"call": "DataProbe.Ping"})", "Ping"},
        {R"j("DataProbe.Take(3)")j", "Take 3"},
        {R"({"call": "DataProbe.Take", "arg": 3})", "Take 3"},
        {R"j("DataProbe.Scale(0.5)")j", "Scale 0.500000"},
        {R"({"call": "DataProbe.Scale", "arg": 2})", "Scale 2.000000"},
        {R"j("DataProbe.Toggle(true)")j", "Toggle true"},
        {R"({"call": "DataProbe.Toggle", "arg": false})", "Toggle false"},
        {R"j("DataProbe.Say(Lion)")j", "Say Lion"},
        {R"({"call": "DataProbe.Say", "arg": "Hippo Scene"})", "Say Hippo Scene"},
        {R"({"call": "DataProbe.Take", "target": "Probe"})", "Take 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        fresh();
        scene("Bind", withFields(std::string("\"onTap\": ") + c.binding));
        ASSERT_TRUE(load("Bind")) << loader->error();
        DataProbe& p = component<DataProbe>("Probe");
        // Loading only stores the binding; the handler runs here. Invoke reports whether there was
        // something to call.
        ASSERT_TRUE(p.onTap.Invoke()) << "binding " << p.onTap.text();
        // Exactly one entry: the load itself must not have called the handler, and one Invoke must
        // not call it twice.
        ASSERT_EQ(p.calls.size(), 1u);
        EXPECT_EQ(p.calls[0], c.expectedCall) << "expected " << c.expectedCall << " from " << c.binding << ", got " << p.calls[0];
    }
}

TEST_F(DataLoadTest, HandlerBindingTargetPicksThatObjectsBehaviour) {
    // Two objects carry a DataPart, Ok early in the scene and Later at its end. Without the target
    // the class name alone would not tell them apart, so the test names the later one.
    scene("Bind", withFields(R"("onTap": {"call": "DataPart.Poke", "target": "Later"})"));
    ASSERT_TRUE(load("Bind")) << loader->error();
    DataProbe& p = component<DataProbe>("Probe");
    EXPECT_EQ(p.onTap.target.get(), find("Later"));
    ASSERT_TRUE(p.onTap.Invoke());
    EXPECT_EQ(component<DataPart>("Later").pokes, 1) << "the target's part gets the call";
    EXPECT_EQ(component<DataPart>("Canvas/Popup/Ok").pokes, 0) << "the first part in the scene does not";
}

// ---- objects ---------------------------------------------------------------------

TEST_F(DataLoadTest, ObjectKeysSetNameTagActiveAndTransform) {
    // Covers the forms an object can take: a single number as scale, a two-part scale, an inactive
    // child, a disabled component and an object with neither name nor children.
    scene("Keys", R"(
        {"name": "Root", "tag": "MainCamera", "position": [1, 2, -10], "rotation": 45, "scale": 2, "children": [
            {"name": "A", "scale": [2, 3]},
            {"name": "B", "active": false, "components": [{"type": "DataProbe", "enabled": false}]},
            {"name": "C"} ]},
        {"components": [{"type": "DataPart"}]}
    )");
    ASSERT_TRUE(load("Keys")) << loader->error();
    GameObject* root = find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag, "MainCamera");
    EXPECT_EQ(root->transform().localPosition(), Vector3(1, 2, -10));
    EXPECT_FLOAT_EQ(root->transform().localEulerZ(), 45);
    // A plain number scales all axes alike, so 2 becomes (2, 2, 2).
    EXPECT_EQ(root->transform().localScale(), Vector3(2, 2, 2));
    ASSERT_EQ(root->transform().childCount(), 3);
    // Children keep the order of the file, which code that goes by child index depends on.
    EXPECT_EQ(root->transform().GetChild(0).gameObject().name, "A");
    EXPECT_EQ(root->transform().GetChild(1).gameObject().name, "B");
    EXPECT_EQ(root->transform().GetChild(2).gameObject().name, "C");
    EXPECT_EQ(find("Root/A")->transform().localScale(), Vector3(2, 3, 1)) << "[x, y] scale keeps z at 1";
    GameObject& b = *find("Root/B");
    EXPECT_FALSE(b.activeSelf());
    // The component exists and has its fields although its object is inactive; what does not
    // happen is the call to Awake.
    DataProbe& probe = *b.GetComponent<DataProbe>();
    EXPECT_FALSE(probe.enabled());
    EXPECT_EQ(probe.awakeCount, -1) << "an inactive object is not awoken";
    // The nameless object is written last and is also the last live object, so its name can be
    // read from the back of the list.
    EXPECT_EQ(rt->LiveObjects().back()->name, "GameObject") << "an object without a name";
    // Objects without a parent are counted here: Root and the nameless one, but not A, B or C.
    ASSERT_EQ(loader->roots().size(), 2u);
    EXPECT_EQ(loader->roots()[0].get(), root);
}

TEST_F(DataLoadTest, DisabledBehaviourIsAwokenButNotEnabled) {
    scene("Off", R"({"name": "P", "components": [{"type": "DataProbe", "count": 2, "enabled": false}]})");
    ASSERT_TRUE(load("Off")) << loader->error();
    // Two frames go by before the checks, so the flag is shown to stay off after the load as well.
    Frames(2);
    DataProbe& p = component<DataProbe>("P");
    EXPECT_FALSE(p.enabled());
    EXPECT_EQ(p.awakeCount, 2) << "Awake runs for a disabled behaviour of an active object";
}

TEST_F(DataLoadTest, RectShorthandAddsAndFillsTheRectComponent) {
    // Next has no component list and gets its DataRect from "rect" alone, while Listed already has
    // one. Next also gives two positions, to show how they are combined.
    scene("Rect", R"(
        {"name": "Next", "position": [0, 0, 3],
         "rect": {"anchorMin": [0.5, 0], "size": [200, 80], "position": [10, 60]}},
        {"name": "Listed", "components": [{"type": "DataRect", "anchorMax": [1, 1]}], "rect": {"sizeDelta": [5, 6]}}
    )");
    ASSERT_TRUE(load("Rect")) << loader->error();
    GameObject& next = *find("Next");
    ASSERT_EQ(next.GetComponents<DataRect>().size(), 1u);
    DataRect& r = component<DataRect>("Next");
    EXPECT_EQ(r.anchorMin, Vector2(0.5f, 0));
    EXPECT_EQ(r.sizeDelta, Vector2(200, 80)) << "size is the sizeDelta";
    // The rect's [10, 60] replaces x and y of the object's [0, 0, 3], and z stays 3, since the
    // rect's position has two parts.
    EXPECT_EQ(next.transform().localPosition(), Vector3(10, 60, 3)) << "the anchored position is the local x, y";
    GameObject& listed = *find("Listed");
    ASSERT_EQ(listed.GetComponents<DataRect>().size(), 1u) << "a listed rect component is used, not doubled";
    // Fields from the component list and from "rect" end up on the same component, neither undoing
    // the other.
    EXPECT_EQ(component<DataRect>("Listed").anchorMax, Vector2(1, 1));
    EXPECT_EQ(component<DataRect>("Listed").sizeDelta, Vector2(5, 6));
}

TEST_F(DataLoadTest, FieldsAreSetBeforeAwakeEvenPointingForward) {
    // Later comes after Probe in the file, so a loader that woke objects one by one as it made
    // them would show the probe an empty target and a part without its value.
    scene("Awake", withFields(R"("count": 5, "target": "Later", "part": "Later")"));
    ASSERT_TRUE(load("Awake")) << loader->error();
    DataProbe& p = component<DataProbe>("Probe");
    EXPECT_EQ(p.awakeCount, 5) << "Awake saw the count";
    EXPECT_TRUE(p.awakeSawTarget) << "Awake saw the forward reference";
    // The part on Later has value 4. Reading it in Awake works only if the fields of all objects
    // are filled before the first Awake runs.
    EXPECT_EQ(p.awakePartValue, 4) << "Awake saw a field of an object made after it";
}

// ---- prefabs ---------------------------------------------------------------------

TEST_F(DataLoadTest, PrefabInstancesTakeOverridesAndKeepReferencesInside) {
    // Paths inside a prefab start at its root: "Box/Close" is a descendant and "." is the root
    // itself. They must hold for any instance, whatever that instance is called in a scene.
    prefab("Panel", R"({
        "components": [{"type": "DataProbe", "count": 1, "target": "Box/Close", "items": [".", "Box"]}],
        "children": [{"name": "Box", "children": [
            {"name": "Close", "components": [{"type": "DataPart", "value": 1, "owner": "."}]} ]}]})");
    // P1 uses everything an instance can change, and the second instance changes nothing. It
    // therefore keeps the prefab's name, Panel, and serves to show that P1's changes stay with P1.
    scene("Inst", R"(
        {"prefab": "Panel", "name": "P1", "position": [3, 0],
         "components": [{"type": "DataProbe", "flag": true}, {"type": "DataPart", "value": 8}],
         "children": [{"name": "Extra"}],
         "overrides": {"Box/Close": {"DataPart.value": 5, "name": "Shut", "DataPart.enabled": false},
                       ".": {"DataProbe.label": "first"}}},
        {"prefab": "Panel"},
        {"name": "User", "components": [{"type": "DataProbe", "target": "P1/Box/Shut", "part": "Panel/Box/Close"}]}
    )");
    ASSERT_TRUE(load("Inst")) << loader->error();

    GameObject& p1 = *find("P1");
    GameObject& p2 = *find("Panel");
    EXPECT_EQ(p1.transform().localPosition(), Vector3(3, 0, 0));
    DataProbe& probe1 = *p1.GetComponent<DataProbe>();
    // Merging is by field: the instance sets flag on the prefab's probe and leaves count as the
    // prefab had it.
    EXPECT_EQ(probe1.count, 1) << "the prefab's field stays";
    EXPECT_TRUE(probe1.flag) << "the instance's component sets fields on the prefab's";
    EXPECT_EQ(probe1.label, "first") << "an override on \".\" reaches the root";
    EXPECT_EQ(p1.GetComponents<DataProbe>().size(), 1u) << "a component type the root has is merged, not added";
    // The prefab's root has no DataPart, so this entry adds one, where the DataProbe entry beside
    // it was merged.
    ASSERT_TRUE(p1.GetComponent<DataPart>()) << "a new component type is added";
    EXPECT_EQ(p1.GetComponent<DataPart>()->value, 8);
    ASSERT_EQ(p1.transform().childCount(), 2);
    EXPECT_EQ(p1.transform().GetChild(1).gameObject().name, "Extra") << "instance children come after the prefab's";

    // The override's key is the prefab's own path, "Box/Close", and the new name applies to the
    // finished object, so the lookup here uses "Shut".
    GameObject* shut = find("P1/Box/Shut");
    ASSERT_NE(shut, nullptr) << "the override renamed Close";
    EXPECT_EQ(shut->GetComponent<DataPart>()->value, 5);
    EXPECT_FALSE(shut->GetComponent<DataPart>()->enabled());
    // The prefab wrote "Box/Close" and still reaches the renamed object. Its references go by the
    // names inside the prefab, so a rename in an instance does not break them.
    EXPECT_EQ(probe1.target.get(), shut) << "the prefab's reference points inside its own instance";
    EXPECT_EQ(shut->GetComponent<DataPart>()->owner.get(), &p1) << "\".\" is the instance's root";
    ASSERT_EQ(probe1.items.size(), 2u);
    EXPECT_EQ(probe1.items[0].get(), &p1);
    EXPECT_EQ(probe1.items[1].get(), find("P1/Box"));

    // Were prefab data changed in place by an instance, this object would show P1's value 5, its
    // new name or its cleared enabled flag.
    GameObject* close2 = find("Panel/Box/Close");
    ASSERT_NE(close2, nullptr);
    EXPECT_EQ(close2->GetComponent<DataPart>()->value, 1) << "the other instance keeps the prefab's values";
    EXPECT_TRUE(close2->GetComponent<DataPart>()->enabled());
    EXPECT_EQ(p2.GetComponent<DataProbe>()->target.get(), close2);
    EXPECT_EQ(p2.GetComponent<DataProbe>()->label, "");

    DataProbe& user = component<DataProbe>("User");
    // Unlike the prefab's own paths, this one is written in the scene, so it has to say
    // "P1/Box/Shut" and not "Close".
    EXPECT_EQ(user.target.get(), shut) << "the scene names instance objects by their final names";
    EXPECT_EQ(user.part.get(), close2->GetComponent<DataPart>().get());
}

TEST_F(DataLoadTest, NestedPrefabsAndVariants) {
    // One value is followed through three files. Wheel says 2, Car overrides it with 3 for Back
    // alone, and Truck overrides that with 7. Front is left alone by both and stays at 2.
    prefab("Wheel", R"({"components": [{"type": "DataPart", "value": 2}]})");
    prefab("Car", R"({"components": [{"type": "DataProbe", "target": "Front"}], "children": [
        {"prefab": "Wheel", "name": "Front"}, {"prefab": "Wheel", "name": "Back", "overrides": {".": {"DataPart.value": 3}}} ]})");
    // A variant: a prefab whose root is an instance of another.
    prefab("Truck", R"({"prefab": "Car", "name": "Truck", "overrides": {"Back": {"DataPart.value": 7}},
                        "components": [{"type": "DataProbe", "count": 4}]})");
    // Both are placed in one scene, so a variant that altered the prefab it is based on would show
    // in Car/Back.
    scene("Nest", R"({"prefab": "Truck"}, {"prefab": "Car"})");
    ASSERT_TRUE(load("Nest")) << loader->error();
    EXPECT_EQ(component<DataPart>("Truck/Front").value, 2);
    EXPECT_EQ(component<DataPart>("Truck/Back").value, 7) << "the variant's override wins over the prefab's";
    EXPECT_EQ(component<DataPart>("Car/Back").value, 3);
    // Truck's own probe entry is merged into the one from Car: count comes from Truck, and target,
    // checked next, still comes from Car.
    EXPECT_EQ(component<DataProbe>("Truck").count, 4);
    EXPECT_EQ(component<DataProbe>("Truck").target.get(), find("Truck/Front"));
    // The same text, "Front", leads to a different object in each of the two instances.
    EXPECT_EQ(component<DataProbe>("Car").target.get(), find("Car/Front"));
}

TEST_F(DataLoadTest, TemplatesAreSharedAndInstantiateRemapsTheirReferences) {
    // The prefab refers to its own objects through a single reference, a list, a component
    // reference and a reference from the child back to the root, so all of these must be
    // redirected in a copy.
    prefab("Car", R"({"components": [{"type": "DataProbe", "target": "Wheel", "items": ["Wheel", "."], "part": "Wheel"}],
                      "children": [{"name": "Wheel", "components": [{"type": "DataPart", "value": 6, "owner": "."}]}]})");
    scene("Tmpl", R"({"name": "Manager", "components": [{"type": "DataProbe", "target": "prefab:Car",
                                                           "items": ["prefab:Car", "prefab:Car"]}]})");
    // Taken before the load so that the difference counts what the scene adds.
    std::size_t before = rt->objectCount();
    ASSERT_TRUE(load("Tmpl")) << loader->error();
    // The scene has one object, Manager. Car and its Wheel are built too, but as a template they
    // do not add to the count.
    EXPECT_EQ(rt->objectCount(), before + 1) << "a template is not a live object";
    DataProbe& m = component<DataProbe>("Manager");
    ASSERT_TRUE(m.target);
    GameObject& tmpl = *m.target;
    EXPECT_TRUE(tmpl.isTemplate());
    // The scene writes "prefab:Car" three times, and all three lead to the same address, so a
    // change to the template would be seen through each of them.
    EXPECT_EQ(m.items[0].get(), &tmpl) << "one template per prefab per load";
    EXPECT_EQ(m.items[1].get(), &tmpl);
    EXPECT_EQ(tmpl.GetComponent<DataProbe>()->awakeCount, -1) << "a template is never awoken";

    // Making the copy is what turns the template into live objects. The checks below go through
    // the copy's own child, since an unchanged reference would still point into the template and
    // look plausible by name or value.
    GameObject& copy = rt->Instantiate(tmpl, Vector3{1, 0, 0});
    GameObject& wheel = copy.transform().GetChild(0).gameObject();
    DataProbe& cp = *copy.GetComponent<DataProbe>();
    EXPECT_EQ(cp.target.get(), &wheel) << "the copy's reference points at the copy's wheel";
    EXPECT_EQ(cp.part.get(), wheel.GetComponent<DataPart>().get());
    ASSERT_EQ(cp.items.size(), 2u);
    EXPECT_EQ(cp.items[0].get(), &wheel);
    // "." in the prefab is the template's root and has to become the root of the copy.
    EXPECT_EQ(cp.items[1].get(), &copy);
    EXPECT_EQ(wheel.GetComponent<DataPart>()->owner.get(), &copy);
    EXPECT_EQ(wheel.GetComponent<DataPart>()->value, 6);
    // The part sits on a child of the copied object. Seeing its 6 in Awake means that references
    // were redirected and the child was filled before the parent awoke.
    EXPECT_EQ(cp.awakePartValue, 6) << "the copy's fields are set before its Awake";
}

TEST_F(DataLoadTest, LoadTemplateBuildsAPrefabForInstantiate) {
    prefab("Car", R"({"components": [{"type": "DataProbe", "count": 3}]})");
    // Uses a loader of its own, with no scene loaded, so the template is built from the prefab
    // file alone.
    SceneLoader l(content);
    Ref<GameObject> t = l.LoadTemplate(*rt, "Car");
    ASSERT_TRUE(t) << l.error();
    EXPECT_TRUE(t->isTemplate());
    EXPECT_EQ(rt->objectCount(), 0u);
    // Awake runs for the copy, with the count from the prefab already in place.
    GameObject& copy = rt->Instantiate(*t);
    EXPECT_EQ(copy.GetComponent<DataProbe>()->awakeCount, 3);
}

// ---- the parse cache and the build table ----------------------------------------------

TEST_F(DataLoadTest, SceneOpenedTwiceBuildsTwiceFromOneParse) {
    prefab("Wheel", R"({"components": [{"type": "DataPart"}]})");
    scene("Twice", R"({"name": "A", "children": [{"prefab": "Wheel"}]})");
    // Starts from an empty cache, because a file that was already parsed would not be counted and
    // the expected 2 would be too high.
    SceneFile::ClearCache();
    auto parsed = SceneFile::parseCount();
    ASSERT_TRUE(load("Twice")) << loader->error();
    // A new loader but the same runtime. The parsed files are shared between loaders, and the
    // objects are not.
    ASSERT_TRUE(load("Twice")) << loader->error();
    EXPECT_EQ(SceneFile::parseCount() - parsed, 2) << "expected one parse of the scene and one of the prefab";
    // The second load leaves the objects of the first in place, so there are two wheels, one under
    // each A.
    EXPECT_EQ(rt->FindObjectsOfType<DataPart>().size(), 2u) << "each open builds its own objects";
}

TEST_F(DataLoadTest, InstalledBuilderOpensTheChainsScenes) {
    scene("Menu", R"({"name": "MenuRoot", "components": [{"type": "DataProbe", "count": 1}]})");
    scene("Level", R"({"name": "LevelRoot"})");
    scene("Broken", R"({"name": "X", "components": [{"type": "NoSuchThing"}]})");
    // The clinic chain has a good scene with a controller, a plain one and one that cannot load.
    // Broken is a valid table entry because its file exists; its mistake comes to light only when
    // the scene is opened. The farm chain must not add to the installed table.
    write("build.json", R"({"clinic": [
        {"index": 0, "name": "Menu", "controller": "DataProbe", "file": "scenes/Menu.json"},
        {"index": 1, "name": "Level"},
        {"index": 2, "name": "Broken"} ],
        "farm": [{"index": 0, "name": "Level"}]})");
    std::string error;
    // From here on the runtime opens scenes by build index or name, and uses the loader for it,
    // without the test calling Load.
    ASSERT_TRUE(SceneLoader::Install(*rt, content, "clinic", error)) << error;
    ASSERT_EQ(rt->buildTable().size(), 3u);
    rt->LoadNow(0);
    EXPECT_EQ(rt->activeSceneName(), "Menu");
    ASSERT_NE(find("MenuRoot"), nullptr);
    EXPECT_EQ(component<DataProbe>("MenuRoot").awakeCount, 1);

    // A request does not switch scenes by itself; the frame that follows carries it out.
    rt->RequestLoad("Level");
    Frames(1);
    EXPECT_EQ(find("MenuRoot"), nullptr) << "the old scene is gone";
    EXPECT_NE(find("LevelRoot"), nullptr);

    // Empties the log so that the search below cannot match a line from an earlier load.
    Log::ClearLines();
    rt->LoadNow(2);
    // LevelRoot is gone as well: the old scene has been closed by the time the new one fails, so
    // the runtime is left empty and not on the scene before.
    EXPECT_EQ(rt->objectCount(), 0u) << "a bad scene opens nothing";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, file("scenes/Broken.json") + ":1: object \"X\", component \"NoSuchThing\": unknown component type"))
        << "the loader's line is logged";
    // The chain ends at index 2, so this index is unknown to the table, and that is logged as an
    // error too.
    rt->LoadNow(7);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no scene with build index 7"));
}

// ---- mistakes ----------------------------------------------------------------------

namespace {

// A row holds the files to write and the exact line expected. Rows about prefabs write two or
// three files, and the load starts from scenes/Bad.json in all of them.
struct BadCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // relative path → text
    std::string error;  // the whole line, with DIR for the content directory
};

}  // namespace

TEST_F(DataLoadTest, EveryMistakeStopsTheLoadWithOneLineAndCreatesNothing) {
    // A valid tree comes before the mistake in the scenes built with sceneOf. It gives references
    // something to reach, and it means a loader that created objects while still checking would
    // leave Canvas behind.
    const std::string ok = R"({"name": "Canvas", "children": [{"name": "Popup", "children": [{"name": "Ok", "components": [{"type": "DataPart"}]}]}]})";
    auto sceneOf = [&](const std::string& objects) { return "{\"name\": \"Bad\", \"objects\": [" + ok + ", " + objects + "]}"; };
    // Puts the faulty member on a DataProbe of the object P, so these rows expect a message that
    // starts with object "P".
    auto probe = [&](const std::string& fields) {
        return sceneOf(R"({"name": "P", "components": [{"type": "DataProbe", )" + fields + "}]}");
    };
    // The rows write DIR where the content directory goes, and the loop below fills it in, since
    // the path differs from run to run.
    const std::string s = "DIR/scenes/Bad.json";
    // Most rows are a single line of JSON and expect ":1:". Syntax errors, a repeated key and an
    // unknown key of the scene file itself have no line after the file name. A mistake within a
    // prefab names the prefab's file and a path from its root, wherever the scene placed it, while
    // a mistake in an override names the scene. The cycle row lists the whole way round, A > B >
    // A.
    const std::vector<BadCase> cases = {
        {"JSON syntax", {{"scenes/Bad.json", "{\"name\": \"Bad\",\n  \"objects\": [\n    {\"name\": }\n]}"}},
         s + ": JSON syntax error at line 3, column 14: unexpected '}'; expected '[', '{', or a literal"},
        {"key given twice", {{"scenes/Bad.json", sceneOf(R"({"name": "A", "name": "B"})")}},
         s + ": key \"name\" is given twice in one object"},
        {"unknown scene key", {{"scenes/Bad.json", R"({"objects": [], "objcts": []})"}},
         s + ": \"objcts\": unknown key (a scene file takes name, objects)"},
        {"unknown object key", {{"scenes/Bad.json", sceneOf(R"({"name": "Next", "actve": false})")}},
         s + ":1: object \"Next\", \"actve\": unknown key (an object takes name, tag, active, position, rotation, scale, rect, "
             "components, children, prefab, overrides)"},
        {"unknown key deep down",
         {{"scenes/Bad.json", sceneOf(R"({"name": "A", "children": [{"name": "B", "children": [{"name": "C", "colour": 1}]}]})")}},
         s + ":1: object \"A/B/C\", \"colour\": unknown key (an object takes name, tag, active, position, rotation, scale, rect, "
             "components, children, prefab, overrides)"},
        {"unknown component type", {{"scenes/Bad.json", sceneOf(R"({"name": "N", "components": [{"type": "Imagee"}]})")}},
         s + ":1: object \"N\", component \"Imagee\": unknown component type"},
        {"component without type", {{"scenes/Bad.json", sceneOf(R"({"name": "N", "components": [{"count": 1}]})")}},
         s + ":1: object \"N\", components[0]: needs \"type\": the component's class"},
        {"Transform as a component", {{"scenes/Bad.json", sceneOf(R"({"name": "N", "components": [{"type": "Transform"}]})")}},
         s + ":1: object \"N\", component \"Transform\": every object has its Transform; set it with position, rotation and scale"},
        {"unknown field", {{"scenes/Bad.json", probe(R"("cuont": 1)")}}, s + ":1: object \"P\", DataProbe.cuont: no field \"cuont\" on DataProbe"},
        {"string for an int", {{"scenes/Bad.json", probe(R"("count": "3")")}}, s + ":1: object \"P\", DataProbe.count: expected an integer, got \"3\""},
        {"fraction for an int", {{"scenes/Bad.json", probe(R"("count": 2.5)")}}, s + ":1: object \"P\", DataProbe.count: expected an integer, got 2.5"},
        {"number for a bool", {{"scenes/Bad.json", probe(R"("flag": 1)")}}, s + ":1: object \"P\", DataProbe.flag: expected true or false, got 1"},
        {"short Vector2", {{"scenes/Bad.json", probe(R"("size2": [1])")}}, s + ":1: object \"P\", DataProbe.size2: expected [x, y], got [1]"},
        {"colour out of range", {{"scenes/Bad.json", probe(R"("tint": [2, 0, 0])")}},
         s + ":1: object \"P\", DataProbe.tint: expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] in 0..1, got [2,0,0]"},
        {"colour not hex", {{"scenes/Bad.json", probe(R"("tint": "#ff80zz")")}},
         s + ":1: object \"P\", DataProbe.tint: expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] in 0..1, got \"#ff80zz\""},
        {"enum member", {{"scenes/Bad.json", probe(R"("mood": "Sad")")}},
         s + ":1: object \"P\", DataProbe.mood: no member \"Sad\" in ProbeMood (Calm, Happy, Grumpy)"},
        {"reference to nothing", {{"scenes/Bad.json", probe(R"("target": "Canvas/Popup/Okk")")}},
         s + ":1: object \"P\", DataProbe.target: no object \"Canvas/Popup/Okk\""},
        {"reference in a list", {{"scenes/Bad.json", probe(R"("items": ["Canvas", "Nowhere"])")}},
         s + ":1: object \"P\", DataProbe.items[1]: no object \"Nowhere\""},
        {"object without the component", {{"scenes/Bad.json", probe(R"("part": "Canvas/Popup")")}},
         s + ":1: object \"P\", DataProbe.part: object \"Canvas/Popup\" has no DataPart"},
        {"@ component missing", {{"scenes/Bad.json", probe(R"("anyComponent": "Canvas@DataPart")")}},
         s + ":1: object \"P\", DataProbe.anyComponent: object \"Canvas\" has no DataPart"},
        {"@ component of the wrong type", {{"scenes/Bad.json", probe(R"("part": "P@DataProbe")")}},
         s + ":1: object \"P\", DataProbe.part: the field takes a DataPart, and DataProbe is not one"},
        {"sprite missing", {{"scenes/Bad.json", probe(R"("sprite": "ui/nxt.svg")")}},
         s + ":1: object \"P\", DataProbe.sprite: no file DIR/art/ui/nxt.svg"},
        {"sound unknown", {{"scenes/Bad.json", probe(R"("sound": "Clik")")}},
         s + ":1: object \"P\", DataProbe.sound: no sound \"Clik\" in the sound bank"},
        {"handler class missing", {{"scenes/Bad.json", probe(R"("onTap": "BagPackManager.Next")")}},
         s + ":1: object \"P\", DataProbe.onTap: no class \"BagPackManager\""},
        {"handler missing", {{"scenes/Bad.json", probe(R"("onTap": {"call": "DataProbe.Pnig", "arg": 3})")}},
         s + ":1: object \"P\", DataProbe.onTap: no handler \"Pnig\" on DataProbe"},
        {"handler argument of the wrong kind", {{"scenes/Bad.json", probe(R"j("onTap": "DataProbe.Take(abc)")j")}},
         s + ":1: object \"P\", DataProbe.onTap: DataProbe.Take takes an int, got \"abc\""},
        {"handler argument of the wrong JSON kind", {{"scenes/Bad.json", probe(R"("onTap": {"call": "DataProbe.Toggle", "arg": "yes"})")}},
         s + ":1: object \"P\", DataProbe.onTap: DataProbe.Toggle takes a bool, got \"yes\""},
        {"argument to a handler that takes none", {{"scenes/Bad.json", probe(R"j("onTap": "DataProbe.Ping(1)")j")}},
         s + ":1: object \"P\", DataProbe.onTap: DataProbe.Ping takes no argument"},
        {"handler target without the class", {{"scenes/Bad.json", probe(R"("onTap": {"call": "DataProbe.Ping", "target": "Canvas"})")}},
         s + ":1: object \"P\", DataProbe.onTap: object \"Canvas\" has no DataProbe"},
        {"handler class that is not a behaviour", {{"scenes/Bad.json", probe(R"("onTap": "DataRect.Ping")")}},
         s + ":1: object \"P\", DataProbe.onTap: DataRect is not a behaviour"},
        {"enabled on a plain component", {{"scenes/Bad.json", sceneOf(R"({"name": "R", "components": [{"type": "DataRect", "enabled": false}]})")}},
         s + ":1: object \"R\", DataRect.enabled: DataRect has no enabled flag"},
        {"unknown rect field", {{"scenes/Bad.json", sceneOf(R"({"name": "R", "rect": {"pivot": [0, 0]}})")}},
         s + ":1: object \"R\", rect.pivot: no field \"pivot\" on DataRect"},
        {"overrides without prefab", {{"scenes/Bad.json", sceneOf(R"({"name": "R", "overrides": {}})")}},
         s + ":1: object \"R\", overrides: overrides go with \"prefab\""},
        {"unknown prefab", {{"scenes/Bad.json", sceneOf(R"({"prefab": "SettingPanel", "name": "Settings"})")}},
         s + ":1: object \"Settings\", prefab: no prefab \"SettingPanel\" (no file DIR/prefabs/SettingPanel.json)"},
        {"unknown template", {{"scenes/Bad.json", probe(R"("target": "prefab:Nope")")}},
         s + ":1: object \"P\", DataProbe.target: no prefab \"Nope\" (no file DIR/prefabs/Nope.json)"},
        {"override path missing",
         {{"prefabs/Panel.json", R"({"children": [{"name": "Close"}]})"},
          {"scenes/Bad.json", sceneOf(R"({"prefab": "Panel", "name": "Settings", "overrides": {"Clsoe": {"name": "X"}}})")}},
         s + ":1: object \"Settings\", overrides \"Clsoe\": no object \"Clsoe\" in prefab Panel"},
        {"override field missing",
         {{"prefabs/Panel.json", R"({"children": [{"name": "Close", "components": [{"type": "DataPart"}]}]})"},
          {"scenes/Bad.json", sceneOf(R"({"prefab": "Panel", "name": "Settings", "overrides": {"Close": {"DataPart.valeu": 1}}})")}},
         s + ":1: object \"Settings/Close\", DataPart.valeu: no field \"valeu\" on DataPart"},
        {"override of a component the object lacks",
         {{"prefabs/Panel.json", R"({"children": [{"name": "Close"}]})"},
          {"scenes/Bad.json", sceneOf(R"({"prefab": "Panel", "name": "Settings", "overrides": {"Close": {"DataPart.value": 1}}})")}},
         s + ":1: object \"Settings/Close\", DataPart.value: object \"Settings/Close\" has no DataPart"},
        {"bad value in an override",
         {{"prefabs/Panel.json", R"({"children": [{"name": "Close", "components": [{"type": "DataPart"}]}]})"},
          {"scenes/Bad.json", sceneOf(R"({"prefab": "Panel", "name": "Settings", "overrides": {"Close": {"DataPart.owner": "Nowhere"}}})")}},
         s + ":1: object \"Settings/Close\", DataPart.owner: no object \"Nowhere\""},
        {"mistake inside a prefab names the prefab file",
         {{"prefabs/Panel.json", R"({"children": [{"name": "Close", "components": [{"type": "DataPart", "owner": "Clos"}]}]})"},
          {"scenes/Bad.json", sceneOf(R"({"prefab": "Panel", "name": "Settings"})")}},
         "DIR/prefabs/Panel.json:1: object \"Panel/Close\", DataPart.owner: no object \"Clos\""},
        {"mistake at the root of a prefab placed deep in the scene",
         {{"prefabs/Panel.json", R"({"colr": 1})"},
          {"scenes/Bad.json", sceneOf(R"({"name": "Holder", "children": [{"prefab": "Panel"}]})")}},
         "DIR/prefabs/Panel.json:1: object \"Panel\", \"colr\": unknown key (an object takes name, tag, active, position, "
         "rotation, scale, rect, components, children, prefab, overrides)"},
        {"prefab that includes itself",
         {{"prefabs/A.json", R"({"children": [{"prefab": "B"}]})"},
          {"prefabs/B.json", R"({"children": [{"name": "Deep", "children": [{"prefab": "A", "name": "Again"}]}]})"},
          {"scenes/Bad.json", sceneOf(R"({"prefab": "A"})")}},
         "DIR/prefabs/B.json:1: object \"B/Deep/Again\", prefab: prefab \"A\" includes itself (A > B > A)"},
        {"syntax error in a prefab",
         {{"prefabs/A.json", "{\"name\": \"A\" \"x\": 1}"}, {"scenes/Bad.json", sceneOf(R"({"prefab": "A"})")}},
         "DIR/prefabs/A.json: JSON syntax error at line 1, column 16: unexpected string literal; expected '}'"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders go, so a prefab left by one row cannot make an "unknown prefab" row succeed
        // or lend its mistake to the next.
        std::filesystem::remove_all(std::filesystem::path(dir) / "scenes");
        std::filesystem::remove_all(std::filesystem::path(dir) / "prefabs");
        for (auto& [path, text] : c.files) write(path, text);
        fresh();
        // Puts one object in the runtime first, so the check below also notices a failed load that
        // clears what was there.
        Make("Existing");
        const std::size_t objects = rt->objectCount();
        // Read after the runtime and its object are made, since both readings must differ by the
        // load alone. Templates do not appear in objectCount, and this second count is what would
        // reveal one that was left behind.
        const std::size_t handles = HandleTable::LiveCount();
        Log::ClearLines();

        EXPECT_FALSE(load("Bad")) << c.what << ": expected the load to fail";
        std::string expected = c.error;
        // Replaces all places, as some messages name the directory twice: once for the scene and
        // once for the missing file.
        for (std::size_t p; (p = expected.find("DIR")) != std::string::npos;) expected.replace(p, 3, dir);
        EXPECT_EQ(loader->error(), expected) << c.what;
        EXPECT_EQ(loader->error().find('\n'), std::string::npos) << "one line";
        EXPECT_TRUE(Log::Contains(LogLevel::Error, loader->error())) << "the line is logged";
        EXPECT_EQ(rt->objectCount(), objects) << c.what << ": expected nothing created";
        EXPECT_EQ(HandleTable::LiveCount(), handles) << c.what << ": expected no object, component or template made";
        // Validate runs on the same loader after the failed load and must give the identical line,
        // so content can be checked without opening it.
        EXPECT_FALSE(loader->Validate("scenes/Bad.json")) << "Validate finds the same mistake";
        EXPECT_EQ(loader->error(), expected);
    }
}

// A mistake of meaning (not of syntax) names the line of the value it is
// about, in a file laid out over many lines as people write them.
TEST_F(DataLoadTest, AMistakeOfMeaningNamesItsLine) {
    auto scene = [](const std::string& probeFields) {
        return "{\"name\": \"Bad\",\n"                      // 1
               " \"objects\": [\n"                           // 2
               "  {\"name\": \"A\"},\n"                      // 3
               "  {\"name\": \"P\",\n"                       // 4
               "   \"components\": [\n"                      // 5
               "     {\"type\": \"DataProbe\",\n"            // 6
               "      \"count\": 1,\n"                       // 7
               "      " + probeFields + "}\n"                // 8...
               "   ]}\n"
               " ]}\n";
    };
    struct Case {
        const char* what;
        std::string text;
        int line;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"wrong type", scene("\"flag\": 3"), 8, "DataProbe.flag: expected true or false, got 3"},
        {"integer too large", scene("\"label\": \"x\",\n      \"numbers\": [1,\n  2,\n  99999999999]"), 11,
         "expected an integer, got 99999999999"},
        {"unknown field", scene("\n\n\"cuont\": 2"), 10, "no field \"cuont\" on DataProbe"},
        {"unknown object in a path", scene("\"target\":\n \"Nowhere\""), 9, "no object \"Nowhere\""},
        {"unknown component",
         "{\"objects\": [\n  {\"name\": \"N\",\n   \"components\": [\n     {\n      \"type\": \"Imagee\"}]}]}", 5,
         "unknown component type"},
        {"missing type", "{\"objects\": [\n  {\"name\": \"N\",\n   \"components\": [\n     {\"count\": 1}]}]}", 4,
         "needs \"type\""},
        {"number beyond a double", "{\"objects\": [\n\n  {\"name\": \"N\", \"scale\": 1E400}]}", 3, "JSON number too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(std::filesystem::path(dir) / "scenes");
        write("scenes/Bad.json", c.text);
        // A fresh runtime per row, so nothing from the row before takes part in the next load.
        fresh();
        EXPECT_FALSE(load("Bad"));
        const std::string prefix = dir + "/scenes/Bad.json:" + std::to_string(c.line) + ": ";
        // rfind with position 0 looks at the very start of the text, so the result is 0 exactly
        // when the message begins with the prefix.
        EXPECT_EQ(loader->error().rfind(prefix, 0), 0u) << "want it to start " << prefix << "\n got " << loader->error();
        // The rest of the message is checked in part, since its full wording is covered by the
        // table in the test above.
        EXPECT_NE(loader->error().find(c.says), std::string::npos) << loader->error();
    }
}

TEST_F(DataLoadTest, ValidateAllReportsEveryBadFileAndPassesGoodOnes) {
    prefab("Good", R"({"components": [{"type": "DataPart", "owner": "."}]})");
    // No scene uses this prefab, and it is still reported: prefabs are checked on their own, not
    // just where a scene includes them.
    prefab("BadPrefab", R"({"components": [{"type": "DataPart", "value": true}]})");
    scene("Fine", R"({"prefab": "Good"}, {"name": "M", "components": [{"type": "DataProbe", "target": "prefab:Good"}]})");
    scene("Wrong", R"({"name": "M", "components": [{"type": "DataProbe", "sound": "Nope"}]})");
    // Wrong is listed here under an index that is already taken. Its scene file has a mistake as
    // well, and the two are reported separately.
    write("build.json", R"({"clinic": [{"index": 0, "name": "Fine"}, {"index": 0, "name": "Wrong"}],
                            "farm": [{"index": 0, "name": "Fine"}]})");
    std::vector<std::string> errors = SceneLoader::ValidateAll(content);
    // The order is part of what is checked: scenes first, then prefabs, then the build table. The
    // good files, Fine and Good, and the farm chain add no lines.
    std::vector<std::string> expected = {
        dir + "/scenes/Wrong.json:1: object \"M\", DataProbe.sound: no sound \"Nope\" in the sound bank",
        dir + "/prefabs/BadPrefab.json:1: object \"BadPrefab\", DataPart.value: expected an integer, got true",
        dir + "/build.json:1: chain \"clinic\", entry 1 (\"Wrong\"), index: build index 0 is also \"Fine\"",
    };
    EXPECT_EQ(errors, expected);

    // With the two bad files gone, the table must drop Wrong as well, or its entry would now name
    // a missing file.
    std::filesystem::remove(std::filesystem::path(dir) / "prefabs/BadPrefab.json");
    std::filesystem::remove(std::filesystem::path(dir) / "scenes/Wrong.json");
    write("build.json", R"([{"index": 0, "name": "Fine"}])");
    EXPECT_EQ(SceneLoader::ValidateAll(content), std::vector<std::string>{});
    EXPECT_EQ(rt->objectCount(), 0u) << "validation creates nothing";
}

TEST_F(DataLoadTest, ValidateAllSharesManyFilesOutAndStillReportsThemInFileOrder) {
    // Enough files for the check to use several threads, all including one prefab.
    prefab("Shared", R"({"components": [{"type": "DataPart", "owner": "."}]})");
    // Filled in the order of the loop, which is also the order of the file names, so it can be
    // compared with the result as it stands.
    std::vector<std::string> expected;
    for (int i = 0; i < 24; ++i) {
        char name[16];
        // The number is padded to two digits, so sorting by name and counting agree: S02 comes
        // before S10, where S2 would come after it.
        std::snprintf(name, sizeof name, "S%02d", i);
        // Picks i = 2, 7, 12, 17 and 22, five bad scenes spread among 24, so errors gathered in
        // the order threads finish could come out mixed up.
        if (i % 5 == 2) {
            scene(name, R"({"prefab": "Shared"}, {"name": "M", "components": [{"type": "DataProbe", "sound": "Nope"}]})");
            expected.push_back(dir + "/scenes/" + name + ".json:1: object \"M\", DataProbe.sound: no sound \"Nope\" in the sound bank");
        } else {
            // The good scenes use Shared twice, as an instance and as a template, so the one
            // prefab is wanted by many files at once.
            scene(name, R"({"prefab": "Shared"}, {"name": "M", "components": [{"type": "DataProbe", "target": "prefab:Shared"}]})");
        }
    }
    for (int round = 0; round < 3; ++round) {
        // With the cache emptied, each round parses the files anew, including the shared prefab.
        // Repeating the check gives a wrong order that depends on timing more chances to appear.
        SceneFile::ClearCache();
        EXPECT_EQ(SceneLoader::ValidateAll(content), expected) << "round " << round;
    }
}

// The example content beside this test: what the format looks like written by hand.
TEST_F(DataLoadTest, ExampleContentValidatesAndOpens) {
    // The content is found from the path of this source file as the compiler was given it, so the
    // source tree must still be there when the test runs.
    ContentRoot example = (std::filesystem::path(__FILE__).parent_path() / "data/scenes/content").string();
    example.rectType = "DataRect";
    example.soundExists = [](const std::string& n) { return n == "Click"; };
    // Validated before it is opened, so a mistake in the example shows up as its full list of
    // errors and not just the first.
    EXPECT_EQ(SceneLoader::ValidateAll(example), std::vector<std::string>{});
    SceneLoader l(example);
    ASSERT_TRUE(l.Load(*rt, "scenes/Selection.json")) << l.error();
    content = example;
    DataProbe& manager = component<DataProbe>("Manager");
    EXPECT_EQ(manager.target.get(), find("Canvas/Next"));
    // The probe's part is a component on an object deep inside Settings, reached from another root
    // of the scene.
    EXPECT_EQ(manager.part.get(), find("Settings/Panel/Close")->GetComponent<DataPart>().get());
    EXPECT_EQ(find("Settings/Panel/Close")->GetComponent<DataPart>()->value, 3);
    ASSERT_EQ(manager.items.size(), 2u);
    // The first item is a template, so it cannot be found by path among the live objects.
    EXPECT_TRUE(manager.items[0]->isTemplate());
    EXPECT_FALSE(find("Canvas/Next")->activeSelf());
    // Next is inactive, yet its binding is filled in, and text() gives it back in the short form
    // with its argument.
    EXPECT_EQ(component<DataProbe>("Canvas/Next").onTap.text(), "DataProbe.Take(3)");
}
