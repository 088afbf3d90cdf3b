// Every place a child's finger has to land, in every scene of both chains, is
// at least kMinSide world units (about 9 mm on a phone) in both directions.
//
// What counts as a target:
//   - every UI control (Button, Slider, Scrollbar, ScrollRect), interactable
//     or not: its hit box is the box around the raycast-target graphics that
//     lead to it (its own image and those of children that have no control of
//     their own), in world units through the main camera;
//   - every 2D collider on an object with a pointer behaviour (a sprite button
//     or a drag: the classes in kPointerClasses and their subclasses);
//   - the collider a controller tests the pointer against itself (the tools
//     of the treatment managers, the bag's shelf items, the decoration's
//     dragged copies): kPickedFields.
// Not counted: the bar of a scroll rect that a child can drag anywhere (the
// rect is measured instead); drop zones and the spots a tool works on
// (teeth, germs, dirt, sockets, the room's places). Nothing touches them but
// the dragged item, and the item is measured as a target of its own.
//
// Each scene is opened after its chain's first scene, as in play, and
// measured as it opens and again after a few seconds, taking the larger of
// the two (a pop-up that grows in is judged at its full size). Inactive
// objects are measured too, from their placement in the file: pop-ups, tools
// that slide in, the next step's buttons. So are prefab templates that a
// component of the scene holds (what it copies at run time). A part scaled to
// kPopInScale or less grows in when shown and is measured at scale 1. A
// pointer behaviour whose object has no collider in the data (the bottling
// puzzle's pieces get theirs when the puzzle opens) is left to the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/TargetReport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/TypeInfo.h"
#include "engine/data/BuildTable.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "game/clinic/Drag.h"
#include "tests/game/frame/FrameTestSupport.h"

using namespace engine;

namespace {

constexpr float kMinSide = 1.2f;
// An object scaled this small or smaller is a pop-in that grows to its full size.
constexpr float kPopInScale = 0.2f;

// Behaviours that take the pointer through their object's collider: the
// game's own list, which the touch-target report reads too.
const std::vector<std::string>& pointerClasses() {
    static const std::vector<std::string> names = [] {
        TouchTargetPolicy policy;
        std::string error;
        EXPECT_TRUE(TouchTargetPolicy::Load(frametest::kContent + "/touch_targets.json", policy, error)) << error;
        return policy.pointerClasses;
    }();
    return names;
}

// Controllers that test the pointer against these objects' colliders themselves.
struct Picked {
    const char* controller;
    std::vector<const char*> fields;
};
const Picked kPickedFields[] = {
    {"LionManager", {"paste", "brush", "plier", "pin"}},
    {"PandaManager", {"paste", "brush", "plier", "pin", "scanner", "injection"}},
    {"MonkeyManager", {"tool1", "bud", "washing"}},
    {"ElephantManager", {"cotton", "dropper", "stick"}},
    {"DogManager", {"plucker", "coldy", "gun"}},
    {"GermsManager", {"welder"}},
    {"RoomDecoration", {"items"}},
    {"BagPackManager",
     {"register", "Bandages", "Role", "StethoScope", "Mask", "Thermometer", "DropBottle", "Machine", "Bottle",
      "Magnifier"}},
};

struct Target {
    std::string scene;
    std::string path;
    std::string kind;
    float width = 0, height = 0;
    bool kept = false;  // kept across loads: the same object in every scene after the first
    float smaller() const { return std::min(width, height); }
};

GameObject* objectOf(Object* o) {
    if (!o) return nullptr;
    if (auto* g = dynamic_cast<GameObject*>(o)) return g;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

std::string pathOf(const GameObject& o) {
    std::string path;
    for (const Transform* t = &o.transform(); t; t = t->parent()) path = "/" + t->gameObject().name + path;
    return o.isTemplate() ? "prefab " + path : path;
}

bool hasComponentOf(const GameObject& o, const TypeInfo& type) {
    for (auto& c : o.components())
        if (!c->isDestroying() && c->type().IsA(type)) return true;
    return false;
}

// The control a press on a graphic of this object would go to, whatever is active now.
const Selectable* controlOf(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && !s->isDestroying()) return s;
    return nullptr;
}

void forSubtree(GameObject& root, const std::function<void(GameObject&)>& fn) {
    fn(root);
    for (Transform* child : root.transform().children()) forSubtree(child->gameObject(), fn);
}

// World units per screen pixel through the main camera (the default view without one).
float worldPerPixel() {
    const Camera* cam = Camera::main();
    return 1.0f / (cam ? cam->pixelsPerUnit() : Camera::DefaultView(Screen::width, Screen::height).ppu);
}

// The hit box of a control, in world units; zero when no graphic leads to it.
Vector2 controlSize(const Selectable& control) {
    bool any = false;
    Vector2 lo, hi;
    forSubtree(control.gameObject(), [&](GameObject& o) {
        if (controlOf(o) != &control) return;
        for (auto& c : o.components()) {
            auto* g = dynamic_cast<const Graphic*>(c.get());
            if (!g || g->isDestroying() || !g->enabled() || !g->raycastTarget) continue;
            Rect box = RectTransform::ScreenBox(RectTransform::LayoutOf(o));
            if (!any) {
                lo = box.min();
                hi = box.max();
                any = true;
            }
            lo = {std::min(lo.x, box.xMin()), std::min(lo.y, box.yMin())};
            hi = {std::max(hi.x, box.xMax()), std::max(hi.y, box.yMax())};
        }
    });
    if (!any) return {0, 0};
    float k = worldPerPixel();
    return {(hi.x - lo.x) * k, (hi.y - lo.y) * k};
}

// The collider's own width and height in world units (its turn ignored), active or not.
Vector2 colliderSize(const Collider2D& c) {
    Vector3 s = c.transform().lossyScale();
    if (auto* box = dynamic_cast<const BoxCollider2D*>(&c))
        return {std::fabs(box->size.x * s.x), std::fabs(box->size.y * s.y)};
    if (auto* circle = dynamic_cast<const CircleCollider2D*>(&c)) {
        float d = 2 * std::fabs(circle->radius) * std::max(std::fabs(s.x), std::fabs(s.y));
        return {d, d};
    }
    return {0, 0};
}

// The targets of what is in the runtime now, by path (the larger size wins on a repeat).
class Survey {
public:
    explicit Survey(std::string scene) : scene_(std::move(scene)) {}

    void Measure(Runtime& rt) {
        std::vector<GameObject*> objects;
        std::set<GameObject*> seen;
        for (GameObject* o : rt.HierarchyOrder()) {
            objects.push_back(o);
            seen.insert(o);
        }
        // Templates held by the scene's components: what they copy at run time.
        for (GameObject* o : rt.HierarchyOrder())
            for (auto& c : o->components())
                c->type().ForEachField([&](const FieldInfo& f) {
                    ForEachRef(*f.type, f.address(*c), [&](RefBase& r) {
                        GameObject* g = objectOf(r.getObject());
                        if (!g || !g->isTemplate()) return;
                        GameObject& root = g->transform().root().gameObject();
                        if (!seen.insert(&root).second) return;
                        forSubtree(root, [&](GameObject& t) { objects.push_back(&t); });
                    });
                });

        // Pop-ins grow from (almost) nothing to their full size when shown:
        // measured at that size, then put back as they were.
        std::vector<std::pair<Transform*, Vector3>> shrunk;
        for (GameObject* o : objects) {
            Vector3 s = o->transform().localScale();
            if (std::fabs(s.x) > kPopInScale && std::fabs(s.y) > kPopInScale) continue;
            shrunk.emplace_back(&o->transform(), s);
            o->transform().SetLocalScale({std::fabs(s.x) > kPopInScale ? s.x : 1.0f,
                                          std::fabs(s.y) > kPopInScale ? s.y : 1.0f, 1.0f});
        }

        std::vector<const TypeInfo*> pointer;
        for (const std::string& name : pointerClasses()) {
            const TypeInfo* t = TypeInfo::Find(name);
            EXPECT_TRUE(t) << "touch_targets.json names an unknown class " << name;
            if (t) pointer.push_back(t);
        }
        std::set<GameObject*> picked = pickedObjects(objects);

        // A scroll rect's own bar: the same scroll is a drag anywhere on the list.
        std::set<const Scrollbar*> barsOfLists;
        for (GameObject* o : objects)
            if (auto list = o->GetComponent<ScrollRect>()) {
                Vector2 area = controlSize(*list);
                if (std::min(area.x, area.y) < kMinSide) continue;
                barsOfLists.insert(list->horizontalScrollbar.get());
                barsOfLists.insert(list->verticalScrollbar.get());
            }
        barsOfLists.erase(nullptr);

        for (GameObject* o : objects) {
            if (o->isDestroying()) continue;
            for (auto& c : o->components()) {
                if (c->isDestroying()) continue;
                auto* s = dynamic_cast<const Selectable*>(c.get());
                if (!s || barsOfLists.count(dynamic_cast<const Scrollbar*>(s))) continue;
                add(*o, c->type().name, controlSize(*s));
            }
            bool byPointer = std::any_of(pointer.begin(), pointer.end(),
                                         [&](const TypeInfo* t) { return hasComponentOf(*o, *t); });
            bool byPick = picked.count(o) > 0;
            if (!byPointer && !byPick) continue;
            // Without a collider in the data the object takes no press until
            // the game adds one (and sizes it) at run time.
            auto col = o->GetComponent<Collider2D>();
            if (col) add(*o, byPointer ? "collider" : "picked collider", colliderSize(*col));
            else if (byPick) add(*o, "picked object without a collider", {0, 0});
        }
        for (auto& [t, s] : shrunk) t->SetLocalScale(s);
    }

    std::vector<Target> targets() const {
        std::vector<Target> out;
        for (auto& [key, t] : targets_) out.push_back(t);
        return out;
    }

private:
    std::set<GameObject*> pickedObjects(const std::vector<GameObject*>& objects) const {
        std::set<GameObject*> out;
        for (GameObject* o : objects)
            for (auto& c : o->components())
                for (const Picked& p : kPickedFields) {
                    if (c->type().name != p.controller) continue;
                    for (const char* name : p.fields) {
                        const FieldInfo* f = c->type().FindField(name);
                        EXPECT_TRUE(f) << p.controller << " has no field " << name;
                        if (!f) continue;
                        ForEachRef(*f->type, f->address(*c), [&](RefBase& r) {
                            if (GameObject* g = objectOf(r.getObject())) out.insert(g);
                        });
                    }
                }
        return out;
    }

    void add(const GameObject& o, const std::string& kind, Vector2 size) {
        Target t{scene_, pathOf(o), kind, size.x, size.y, o.transform().root().gameObject().sceneHandle() == -1};
        auto [it, fresh] = targets_.emplace(t.path + " " + kind, t);
        if (!fresh) {
            it->second.width = std::max(it->second.width, t.width);
            it->second.height = std::max(it->second.height, t.height);
        }
    }

    std::string scene_;
    std::map<std::string, Target> targets_;
};

class TouchTargetTest : public frametest::FrameTest {
protected:
    // A fresh runtime holding the chain's scene index, opened after the chain's first scene.
    std::vector<Target> SurveyScene(const std::string& chain, const BuildTable::Entry& entry, int first) {
        rt.reset();
        ResetRunState();
        Screen::width = 1280;
        Screen::height = 720;
        Sprites::SetContentRoot(frametest::kContent);
        SortingLayers::Load(frametest::kContent + "/config.json");
        Random::InitState(1);
        rt = std::make_unique<Runtime>();
        std::string error;
        EXPECT_TRUE(SceneLoader::Install(*rt, frametest::Content(), chain, error)) << error;
        if (entry.index != first) {
            rt->LoadNow(first);
            rt->RunFrames(2);
        }
        rt->LoadNow(entry.index);
        Survey survey(chain + "/" + entry.name);
        survey.Measure(*rt);
        // A few seconds on: entry tweens done, pop-ups grown. A scene that
        // moves on by itself is judged as it was.
        for (int frame = 0; frame < 180 && rt->activeSceneIndex() == entry.index; ++frame) rt->RunFrames(1);
        if (rt->activeSceneIndex() == entry.index) survey.Measure(*rt);
        return survey.targets();
    }
};

std::string describe(const Target& t) {
    char size[64];
    std::snprintf(size, sizeof size, "%.2f x %.2f", t.width, t.height);
    return t.scene + " " + t.path + " (" + t.kind + "): " + size;
}

}  // namespace

// The measure itself, on a small hand-made scene: 720 pixels are 10 world
// units at the default camera, so 86.4 pixels make kMinSide.
TEST_F(TouchTargetTest, MeasuresWhatAFingerCanHit) {
    GameObject& cam = rt->CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>().orthographicSize = 5;
    GameObject& canvas = rt->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto button = [&](const char* name, Transform& parent, Vector2 size) -> GameObject& {
        GameObject& go = rt->CreateObject(name, &parent);
        go.AddComponent<RectTransform>().sizeDelta = size;
        go.AddComponent<Image>();
        go.AddComponent<Button>();
        return go;
    };
    button("Small", canvas.transform(), {80, 80});
    GameObject& padded = button("Padded", canvas.transform(), {64, 64});
    GameObject& pad = rt->CreateObject("HitArea", &padded.transform());
    pad.AddComponent<RectTransform>().sizeDelta = {130, 130};
    pad.AddComponent<Image>().color = Color{1, 1, 1, 0};
    button("Blind", canvas.transform(), {200, 200}).GetComponent<Image>()->raycastTarget = false;
    GameObject& popup = rt->CreateObject("Popup", &canvas.transform());
    popup.AddComponent<RectTransform>();
    popup.transform().SetLocalScale(0.0f);
    button("Ok", popup.transform(), {100, 100});
    popup.SetActive(false);

    GameObject& tool = rt->CreateObject("Tool");
    tool.transform().SetLocalScale(0.5f);
    tool.AddComponent<BoxCollider2D>().size = {2, 3};
    tool.AddComponent<game::Drag>();
    rt->CreateObject("Zone").AddComponent<BoxCollider2D>().size = {0.3f, 0.3f};

    Survey survey("test");
    survey.Measure(*rt);
    std::map<std::string, Target> found;
    for (const Target& t : survey.targets()) found[t.path] = t;

    struct Case {
        const char* path;
        const char* kind;
        float width, height;
    } cases[] = {
        {"/Canvas/Small", "Button", 80 / 72.0f, 80 / 72.0f},
        {"/Canvas/Padded", "Button", 130 / 72.0f, 130 / 72.0f},  // the pad leads to its button
        {"/Canvas/Blind", "Button", 0, 0},                      // nothing a finger can hit
        {"/Canvas/Popup/Ok", "Button", 100 / 72.0f, 100 / 72.0f},  // inactive, grown in
        {"/Tool", "collider", 1.0f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(found.count(c.path));
        EXPECT_EQ(found[c.path].kind, c.kind);
        EXPECT_NEAR(found[c.path].width, c.width, 1e-3f);
        EXPECT_NEAR(found[c.path].height, c.height, 1e-3f);
    }
    EXPECT_FALSE(found.count("/Zone")) << "a collider no finger reads is no target";
    EXPECT_FALSE(found.count("/Canvas/Padded/HitArea"));
    EXPECT_EQ(popup.transform().localScale().x, 0) << "the pop-in is put back as it was";
}

TEST_F(TouchTargetTest, EveryTargetInBothChainsIsBigEnoughForAFinger) {
    std::string error;
    const std::string build = frametest::kContent + "/build.json";
    std::vector<Target> all;
    for (const std::string& chain : {std::string("clinic"), std::string("farm")}) {
        auto table = BuildTable::Load(build, chain, error);
        ASSERT_TRUE(table) << error;
        int first = table->entries().front().index;
        for (auto& e : table->entries()) first = std::min(first, e.index);
        std::set<std::string> kept;  // what the chain keeps across loads is reported once
        for (auto& e : table->entries())
            for (Target& t : SurveyScene(chain, e, first))
                if (!t.kept || kept.insert(t.path + " " + t.kind).second) all.push_back(t);
    }
    ASSERT_FALSE(all.empty());

    std::stable_sort(all.begin(), all.end(), [](const Target& a, const Target& b) { return a.smaller() < b.smaller(); });
    // One line per object and size; a prefab that several scenes include names them all.
    std::vector<std::string> lines;
    std::map<std::string, std::size_t> lineOf;
    for (const Target& t : all) {
        if (t.smaller() >= kMinSide - 1e-4f) continue;
        Target anywhere = t;
        anywhere.scene = "";
        std::string key = describe(anywhere);
        auto [it, fresh] = lineOf.emplace(key, lines.size());
        if (fresh) lines.push_back(describe(t));
        else lines[it->second] += ", also " + t.scene;
    }
    std::string small;
    for (const std::string& line : lines) small += "\n  " + line;
    std::printf("[touch targets] %zu measured; the smallest: %s\n", all.size(), describe(all.front()).c_str());
    EXPECT_TRUE(small.empty()) << "targets under " << kMinSide << " world units:" << small;
}
