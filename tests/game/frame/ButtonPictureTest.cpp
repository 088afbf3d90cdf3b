// A child who cannot read plays by pictures: no button a child presses says
// what it does with a word alone. Read straight from the scene and prefab
// files: every object with a Button or a MyButton whose shown content has a
// word must also show a picture, either an image among its children or its
// own sprite when that is a picture (the shared buttons/ art, an arrow, a
// card) rather than a plain plate (a pill, a board, a coloured button). A
// word under a picture stays welcome. The grown-ups' screens are text on
// purpose and are left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/SceneFile.h"

namespace {

namespace fs = std::filesystem;
const std::string kContent = TINYVET_SOURCE_CONTENT;

// Plain plates a word is written on: these say nothing by themselves.
const std::regex kPlate(R"((^|/)(pill_\w+|btn_(green|orange|red|blue)|button_(green|orange|red|blue)|board\w*|panel)\.svg$)");

// Grown-up screens (privacy, consent, the gate, rating) and the engine's demo
// scene: text stays text there.
bool grownUps(const std::string& file, const std::string& path) {
    static const std::regex area(R"((Privacy|Policy|Consent|Gate|Rate))");
    return file == "Demo.json" || file == "ParentalGate.json" || std::regex_search(path, area);
}

// A string field, or "" when it is missing or not a string.
std::string str(const engine::Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

struct Found {
    std::vector<std::string> wordOnly;
};

bool hasComponent(const engine::Json& o, const char* type, const engine::Json** out = nullptr) {
    if (!o.contains("components")) return false;
    for (auto& c : o["components"])
        if (str(c, "type") == type) {
            if (out) *out = &c;
            return true;
        }
    return false;
}

// Shown words and pictures under (and not including) an object.
void content(const engine::Json& o, std::vector<std::string>& words, int& pictures) {
    if (!o.contains("children")) return;
    for (auto& k : o["children"]) {
        if (!k.value("active", true)) continue;
        if (k.contains("components"))
            for (auto& c : k["components"]) {
                std::string type = str(c, "type");
                if (type == "Text" && !str(c, "text").empty()) words.push_back(str(c, "text"));
                if ((type == "Image" || type == "SpriteRenderer") && !str(c, "sprite").empty()) ++pictures;
            }
        content(k, words, pictures);
    }
}

void walk(const std::string& file, const engine::Json& o, const std::string& parent, Found& found) {
    std::string path = parent + "/" + (str(o, "name").empty() ? (str(o, "prefab").empty() ? std::string("?") : str(o, "prefab")) : str(o, "name"));
    if (hasComponent(o, "Button") || hasComponent(o, "MyButton")) {
        std::vector<std::string> words;
        int pictures = 0;
        content(o, words, pictures);
        const engine::Json* own = nullptr;
        if ((hasComponent(o, "Image", &own) || hasComponent(o, "SpriteRenderer", &own)) &&
            !str(*own, "sprite").empty() && !std::regex_search(str(*own, "sprite"), kPlate))
            ++pictures;
        if (!words.empty() && pictures == 0 && !grownUps(file, path))
            found.wordOnly.push_back(file + " " + path + ": \"" + words.front() + "\"");
    }
    if (o.contains("children"))
        for (auto& k : o["children"]) walk(file, k, path, found);
}

}  // namespace

TEST(ButtonPictureTest, NoButtonForChildrenIsOnlyAWord) {
    Found found;
    int files = 0;
    for (const char* dir : {"scenes", "prefabs"})
        for (auto& entry : fs::directory_iterator(kContent + "/" + dir)) {
            if (entry.path().extension() != ".json") continue;
            std::string error;
            auto file = engine::SceneFile::Open(entry.path().string(), error);
            ASSERT_TRUE(file) << error;
            ++files;
            const engine::Json& root = file->root();
            std::string name = entry.path().filename().string();
            if (root.contains("objects"))
                for (auto& o : root["objects"]) walk(name, o, "", found);
            else
                walk(name, root, "", found);
        }
    EXPECT_GT(files, 30);
    std::string all;
    for (auto& w : found.wordOnly) all += "\n  " + w;
    EXPECT_TRUE(found.wordOnly.empty()) << "buttons with only a word:" << all;
}

// The rule itself, on a few buttons made up for it.
TEST(ButtonPictureTest, APlateWithAWordIsNotAPicture) {
    EXPECT_TRUE(std::regex_search(std::string("settings/pill_green.svg"), kPlate));
    EXPECT_TRUE(std::regex_search(std::string("clinic/btn_green.svg"), kPlate));
    EXPECT_FALSE(std::regex_search(std::string("buttons/next.svg"), kPlate));
    EXPECT_FALSE(std::regex_search(std::string("patients/arrow_right.svg"), kPlate));
    auto parse = [](const char* text) { return engine::Json::parse(text); };
    Found f;
    walk("t.json", parse(R"({"name": "Word", "components": [{"type": "Image", "sprite": "a/pill_green.svg"}, {"type": "Button"}],
                             "children": [{"name": "Label", "components": [{"type": "Text", "text": "Next"}]}]})"), "", f);
    walk("t.json", parse(R"({"name": "Hidden", "components": [{"type": "Image", "sprite": "buttons/next.svg"}, {"type": "Button"}],
                             "children": [{"name": "Label", "active": false, "components": [{"type": "Text", "text": "Next"}]}]})"), "", f);
    walk("t.json", parse(R"({"name": "Icon", "components": [{"type": "Image", "sprite": "a/pill_green.svg"}, {"type": "Button"}],
                             "children": [{"name": "I", "components": [{"type": "Image", "sprite": "buttons/yes.svg"}]},
                                          {"name": "L", "components": [{"type": "Text", "text": "Yes"}]}]})"), "", f);
    ASSERT_EQ(f.wordOnly.size(), 1u);
    EXPECT_EQ(f.wordOnly[0], "t.json /Word: \"Next\"");
}
