/*
 * Turns the live scene into a list of screen boxes a press can reach, and appends that list to a
 * text file when it differs from the one last written. A policy must be loaded first, since it
 * says which classes and fields make a collider count. Observe then runs after a frame, calls
 * Collect and compares the result with the last one kept. Collect makes one pass over UI controls
 * and one over colliders, both in hierarchy order, and tests the centre of each box for reach.
 */
#include "engine/app/TargetReport.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/TouchArea.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UI.h"

namespace engine {

// Fills a local policy and moves it to out only at the end, so out keeps its old value on every
// failure.
bool TouchTargetPolicy::Load(const std::string& path, TouchTargetPolicy& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the touch-target policy";
        return false;
    }
    TouchTargetPolicy p;
    // All four keys are required: at() throws on a missing key and get() on a wrong type, and both
    // end in the catch along with syntax errors.
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        p.minSide = j.at("minSide").get<float>();
        p.pointerClasses = j.at("pointerClasses").get<std::vector<std::string>>();
        p.picked = j.at("picked").get<std::map<std::string, std::vector<std::string>>>();
        for (auto& name : j.at("grownUp").get<std::vector<std::string>>()) p.grownUp.insert(name);
    } catch (const nlohmann::json::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    // The upper bound is exclusive: 9.9 passes, 10 is refused.
    if (!(p.minSide >= 0 && p.minSide < 10)) {
        error = path + ": minSide is a size in play-area units, from 0 to 10";
        return false;
    }
    out = std::move(p);
    return true;
}

namespace {

std::string pathOf(const GameObject& o) {
    std::string path;
    // Walks from the object up to its root and puts each name in front, so Play under Menu gives
    // "/Menu/Play".
    for (const Transform* t = &o.transform(); t; t = t->parent()) path = "/" + t->gameObject().name + path;
    return path;
}

// Follows the base types too, so a policy entry that names a base class matches objects carrying a
// derived one. The grown-up and picked lists compare the exact type name instead.
bool hasClass(const GameObject& o, const std::string& name) {
    for (auto& c : o.components())
        if (!c->isDestroying())
            for (const TypeInfo* t = &c->type(); t; t = t->base)
                if (t->name == name) return true;
    return false;
}

// The projected corners are sorted on each axis, so the box has no negative side whichever way
// round they land.
Rect worldToScreen(const Bounds& b) {
    Vector3 lo = Camera::WorldToScreen(b.min()), hi = Camera::WorldToScreen(b.max());
    return Rect::MinMax({std::min(lo.x, hi.x), std::min(lo.y, hi.y)}, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)});
}

// Half-open like pixel indices: on a screen 1280 wide, x = 1279.5 is on it and 1280 is not.
bool onScreen(Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x < Screen::width && p.y < Screen::height; }

}  // namespace

std::vector<TargetReport::Target> TargetReport::Collect(Runtime& rt) const {
    std::vector<GameObject*> order = rt.HierarchyOrder();
    // One match on the object or on an ancestor is enough, so naming a panel's root marks
    // everything beneath it.
    auto grownUp = [&](const GameObject& o) {
        for (const Transform* t = &o.transform(); t; t = t->parent()) {
            const GameObject& g = t->gameObject();
            if (policy_.grownUp.count(g.name)) return true;
            for (auto& c : g.components())
                if (policy_.grownUp.count(c->type().name)) return true;
        }
        return false;
    };
    std::vector<Target> out;
    auto add = [&](const GameObject& o, const char* what, Rect box) {
        Target t{rt.activeSceneName(), pathOf(o), grownUp(o) ? "grown-up" : "child", what};
        // Position and size are rounded separately: x 10.4 with width 20.4 is written as 10 and
        // 20. Whole pixels also keep many tiny movements from counting as a change.
        t.x = static_cast<int>(std::lround(box.x));
        t.y = static_cast<int>(std::lround(box.y));
        t.w = static_cast<int>(std::lround(box.width));
        t.h = static_cast<int>(std::lround(box.height));
        out.push_back(std::move(t));
    };

    // UI controls: the box of what leads to each, then padded.
    std::map<const Selectable*, Rect> boxes;
    // Keeps the controls in the order they were first met. The map is sorted by address, which
    // would make the output order arbitrary, and Observe's comparison depends on order.
    std::vector<const Selectable*> controls;
    for (GameObject* o : order) {
        if (!o->activeInHierarchy()) continue;
        bool drawn = false;
        for (auto& c : o->components())
            if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && !g->isDestroying() && g->enabled() && g->raycastTarget)
                drawn = true;
        if (!drawn) continue;
        const Selectable* s = UI::ControlFor(*o);
        if (!s || dynamic_cast<const ScrollRect*>(s) || !s->IsInteractable()) continue;
        Rect box = RectTransform::ScreenBox(RectTransform::LayoutOf(*o));
        if (box.width < 1 || box.height < 1) continue;
        // Several graphics can lead to one control. The first stores its box and later ones widen
        // it: spans 10..50 and 40..90 on x become 10..90.
        auto [it, fresh] = boxes.emplace(s, box);
        if (fresh) controls.push_back(s);
        else
            it->second = Rect::MinMax({std::min(it->second.xMin(), box.xMin()), std::min(it->second.yMin(), box.yMin())},
                                      {std::max(it->second.xMax(), box.xMax()), std::max(it->second.yMax(), box.yMax())});
    }
    for (const Selectable* s : controls) {
        // Growing waits until the union is complete, so the padding applies once to the whole
        // control. The centre tested next is that of the grown box.
        Rect box = TouchArea::Grow(boxes[s]);
        Vector2 centre = box.center();
        if (!onScreen(centre) || UI::ControlAt(centre) != s) continue;
        add(s->gameObject(), s->type().name.c_str(), box);
    }

    // Colliders that take the pointer, and those a controller picks by their bounds.
    std::set<const GameObject*> picked;
    for (GameObject* o : order) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || !b->isActiveAndEnabled()) continue;
            auto fields = policy_.picked.find(c->type().name);
            if (fields == policy_.picked.end()) continue;
            for (const std::string& name : fields->second)
                if (const FieldInfo* f = c->type().FindField(name))
                    ForEachRef(*f->type, f->address(*c), [&](RefBase& r) {
                        Object* held = r.getObject();
                        if (auto* g = dynamic_cast<GameObject*>(held)) picked.insert(g);
                        else if (auto* k = dynamic_cast<Component*>(held)) picked.insert(&k->gameObject());
                    });
        }
    }
    for (GameObject* o : order) {
        if (!o->activeInHierarchy()) continue;
        auto col = o->GetComponent<Collider2D>();
        if (!col || !col->isTakingPart()) continue;
        bool byPointer = std::any_of(policy_.pointerClasses.begin(), policy_.pointerClasses.end(),
                                     [&](const std::string& name) { return hasClass(*o, name); });
        bool byPick = picked.count(o) > 0;
        if (!byPointer && !byPick) continue;
        Rect box = worldToScreen(col->hitBounds());
        Vector2 centre = box.center();
        // A raycast hit on UI at the centre means the press would go there, so the collider is
        // left out.
        if (!onScreen(centre) || UI::RaycastTop(centre)) continue;
        // An object that qualifies both ways is listed once, as "collider".
        add(*o, byPointer ? "collider" : "picked collider", box);
    }
    return out;
}

// Replaces an existing file. If opening fails, the stream stays in its failed state and Observe
// returns at its first test.
bool TargetReport::Open(const std::string& path, int screenWidth, int screenHeight) {
    out_.open(path, std::ios::trunc);
    if (!out_) return false;
    out_ << "# screen " << screenWidth << " " << screenHeight << "\n";
    out_.flush();
    return true;
}

void TargetReport::Observe(Runtime& rt, long long frame) {
    // The frame of the release is skipped as well, so the next block shows the scene after the
    // press has ended.
    if (!out_ || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) return;
    std::vector<Target> now = Collect(rt);
    // last_ starts empty, so without wrote_ a first set with no targets would look unchanged and
    // get no block.
    if (wrote_ && now == last_) return;
    wrote_ = true;
    out_ << "# frame " << frame << "\n";
    for (const Target& t : now)
        out_ << t.scene << '\t' << t.path << '\t' << t.kind << '\t' << t.what << '\t' << t.x << '\t' << t.y << '\t'
             << t.w << '\t' << t.h << '\n';
    out_.flush();
    last_ = std::move(now);
}

}  // namespace engine
