/*
 * Turns a scene or prefab JSON file into a flat ScenePlan of nodes, components and converted field
 * values. A compile runs in two phases per scope, a scope being the scene or one expansion of a
 * prefab file: expand builds nodes and records raw field values through assign, then resolveScope
 * converts them once the objects they may refer to exist. References to "prefab:Name" pull in
 * template trees during that second phase. Nodes are addressed by index because the node vector
 * grows throughout. The first mistake throws a Failure, which the two Compile methods turn into
 * one error line.
 */
#include "engine/data/SceneCompiler.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// A new key has to go into three places: this array, which decides what is accepted,
// kObjectKeyList, which the error lines print, and expand, which applies its keys from an explicit
// list and would silently ignore one missing there.
constexpr std::string_view kObjectKeys[] = {"name",     "tag",        "active",   "position", "rotation",
                                            "scale",    "rect",       "components", "children", "prefab",
                                            "overrides"};
constexpr const char* kObjectKeyList =
    "name, tag, active, position, rotation, scale, rect, components, children, prefab, overrides";

bool isObjectKey(std::string_view k) {
    return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k) != std::end(kObjectKeys);
}

std::string shown(const Json& v) { return SceneFile::Brief(v); }

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Runs compile, which throws a Failure at the first mistake: true when it got
// through, else false with that mistake's line in error.
template <class Failure, class Compile>
bool compiled(std::string& error, Compile&& compile) {
    // Just Failure is caught. Any other exception, such as one from the JSON library or from
    // memory running out, passes through to the caller.
    try {
        compile();
        return true;
    } catch (const Failure& f) {
        error = f.line;
        return false;
    }
}

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::Bool: return "a bool";
        case ArgKind::String: return "a string";
    }
    return "?";
}

bool readInt(const Json& v, int& out) {
    // Unsigned values are tested first because is_number_integer is true for them as well. Read as
    // a signed 64-bit number, 18446744073709551615 would come out as -1 and be accepted.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) return false;
        out = static_cast<int>(i);
        return true;
    }
    return false;
}

// Integers are accepted too, so 3 reads as 3.0. A number beyond the range of float, such as 1e39,
// turns into infinity and is refused. out may already be overwritten when the result is false.
bool readFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    out = v.get<float>();
    return std::isfinite(out);
}

// [x, y] or [x, y, z]; z is zDefault when left out.
bool readVector(const Json& v, std::size_t minN, std::size_t maxN, float zDefault, Vector3& out) {
    // maxN must not exceed 3, the size of the buffer below. With a zDefault of 5, [3, 4] gives (3,
    // 4, 5). out is written only when every element is a finite number.
    if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
    float c[3] = {0, 0, zDefault};
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!readFloat(v[i], c[i])) return false;
    out = {c[0], c[1], c[2]};
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] in 0..1.
bool readColor(const Json& v, Color& out) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {1, 1, 1, 1};
        // The allowed lengths are odd, so s[i + 1] stays inside the string. "#ff8000" gives
        // 255/255 = 1, 128/255 = about 0.5 and 0, and the alpha slot keeps its 1 because a
        // seven-character string fills just three slots.
        for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return false;
            c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    // The array form is already in 0..1 and is refused outside that range rather than clamped, so
    // [255, 0, 0] is an error. Alpha is 1 when left out.
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!readFloat(v[i], c[i]) || c[i] < 0 || c[i] > 1) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// "A/B" gives A and B. A trailing slash adds no part, so "A/" is the same as "A", while "A//B"
// keeps an empty part in the middle. The parts are views into path and must not outlive its text.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// The argument of a handler, from scene data text ("3", "true", "Lion").
bool parseArgText(std::string_view text, ArgKind kind, HandlerArg& out) {
    switch (kind) {
        case ArgKind::None: return false;
        case ArgKind::Int: {
            int v = 0;
            // from_chars takes no leading blank or plus sign, and the comparison with the end of
            // the text refuses leftovers: "12x" stops at the x and fails. Empty text fails as
            // well.
            auto r = std::from_chars(text.data(), text.data() + text.size(), v);
            if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) return false;
            out = HandlerArg::Int(v);
            return true;
        }
        case ArgKind::Float: {
            float v = 0;
            auto r = std::from_chars(text.data(), text.data() + text.size(), v);
            if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
            out = HandlerArg::Float(v);
            return true;
        }
        case ArgKind::Bool:
            if (text != "true" && text != "false") return false;
            out = HandlerArg::Bool(text == "true");
            return true;
        case ArgKind::String:
            // One matching pair of quotes is dropped, so 'Lion' and Lion pass the same string. The
            // size test keeps a lone quote character from being taken for both ends of a pair.
            if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
                text = text.substr(1, text.size() - 2);
            out = HandlerArg::String(std::string(text));
            return true;
    }
    return false;
}

// Stricter than parseArgText about types: the JSON string "3" is no argument for an Int handler,
// while the number 3 suits both Int and Float.
bool parseArgJson(const Json& v, ArgKind kind, HandlerArg& out) {
    switch (kind) {
        case ArgKind::None: return false;
        case ArgKind::Int: {
            int i = 0;
            if (!readInt(v, i)) return false;
            out = HandlerArg::Int(i);
            return true;
        }
        case ArgKind::Float: {
            float f = 0;
            if (!readFloat(v, f)) return false;
            out = HandlerArg::Float(f);
            return true;
        }
        case ArgKind::Bool:
            if (!v.is_boolean()) return false;
            out = HandlerArg::Bool(v.get<bool>());
            return true;
        case ArgKind::String:
            if (!v.is_string()) return false;
            out = HandlerArg::String(v.get<std::string>());
            return true;
    }
    return false;
}

}  // namespace

// ---- driver -------------------------------------------------------------------

void SceneCompiler::reset() {
    // The recorded assignments and at_ point into the JSON that files_ keeps alive, so everything
    // is dropped together. Indices from one compile mean nothing in the next.
    files_.clear();
    at_ = nullptr;
    nodes_.clear();
    roots_.clear();
    templateNames_.clear();
    templateRoots_.clear();
    pending_.clear();
}

// On failure out is left untouched and error holds one line. On success error is not cleared.
bool SceneCompiler::CompileScene(const std::string& file, ScenePlan& out, std::string& error) {
    reset();
    const std::string path = content_.File(file);
    bool ok = compiled<Failure>(error, [&] {
        auto scene = open(path);
        const Json& root = scene->root();
        const std::string* name = &scene->path();
        if (!root.is_object()) failFile(*name, "a scene file holds an object: {\"name\": ..., \"objects\": [...]}");
        // Unknown keys are errors, so a misspelled "objects" is reported by its own name instead
        // of as a missing array.
        for (auto& [key, value] : root.items()) {
            if (key == "name") {
                if (!value.is_string()) failFile(*name, "\"name\": expected a string, got " + shown(value));
            } else if (key != "objects") {
                failFile(*name, inQuotes(key) + ": unknown key (a scene file takes name, objects)");
            }
        }
        auto objects = root.find("objects");
        if (objects == root.end() || !objects->is_array())
            failFile(*name, "\"objects\": expected an array of objects");
        std::vector<std::string> stack;
        // Objects at the top of a scene share one scope and have no file root, hence the -1: their
        // paths are shown from the topmost object down.
        Ctx ctx{name, kSceneScope, -1, false};
        for (std::size_t i = 0; i < objects->size(); ++i)
            expand((*objects)[i], -1, ctx, stack, "objects[" + std::to_string(i) + "]", "GameObject");
        // Comes after all objects have been expanded, so that a field may refer to an object
        // further down the file. Prefab scopes have been resolved by then, at the end of their own
        // expansion.
        resolveScope(kSceneScope);
        assert(pending_.empty());
    });
    // emit copies the results out and has to run before the reset below clears them.
    if (ok) emit(out, path);
    reset();
    return ok;
}

// Compiles the prefab as a template of itself. Its nodes are therefore marked as templates, and a
// "prefab:" reference to its own name leads back to this same tree instead of making a second one.
bool SceneCompiler::CompilePrefab(const std::string& name, ScenePlan& out, std::string& error) {
    reset();
    const std::string path = content_.PrefabFile(name);
    bool ok = compiled<Failure>(error, [&] {
        Where top{&path, name};
        int root = templateRoot(name, Site{top, "prefab"});
        // newNode lists no template among the roots, so the one root of a prefab plan is added by
        // hand.
        roots_.push_back(root);
        assert(pending_.empty());
    });
    if (ok) emit(out, path);
    reset();
    return ok;
}

// Node indices are kept as they are, so parents, roots and references in the plan need no
// translation. The sources of the values, their labels and their scopes stay behind.
void SceneCompiler::emit(ScenePlan& out, const std::string& file) const {
    out = ScenePlan{};
    out.file = file;
    out.roots = roots_;
    out.templateNames = templateNames_;
    out.templateRoots = templateRoots_;
    out.nodes.reserve(nodes_.size());
    for (const Node& n : nodes_) {
        ScenePlan::Node p = n.plan;
        for (const Comp& c : n.comps) {
            ScenePlan::Component pc{c.type, c.enabled, {}};
            pc.fields.reserve(c.fields.size());
            for (const Assign& a : c.fields) {
                // Holds because assign queues a slot for every value it stores and both kinds of
                // scope are resolved before the compile ends.
                assert(a.done && "every value is converted by the end of its scope");
                pc.fields.push_back(ScenePlan::Field{a.field, a.result});
            }
            p.components.push_back(std::move(pc));
        }
        out.nodes.push_back(std::move(p));
    }
}

std::shared_ptr<const SceneFile> SceneCompiler::open(const std::string& path) {
    std::string error;
    auto f = SceneFile::Open(path, error);
    if (!f) throw Failure{error};
    // Keeps the file open until reset. Nodes, fields and error positions refer to its JSON by
    // address, and error sites refer to its path.
    files_.push_back(f);
    return f;
}

std::shared_ptr<const SceneFile> SceneCompiler::openPrefab(const std::string& name, const Site& site) {
    const std::string path = content_.PrefabFile(name);
    std::error_code ec;
    // A name with a slash is refused because prefabs are found directly under prefabs/, by bare
    // name. The check comes before open so that a missing prefab is reported at the place that
    // asked for it.
    if (name.empty() || name.find('/') != std::string::npos || !std::filesystem::is_regular_file(path, ec))
        fail(site, "no prefab " + inQuotes(name) + " (no file " + path + ")");
    auto f = open(path);
    if (!f->root().is_object()) failFile(path, "a prefab file holds one object, the prefab's root");
    return f;
}

// ":<line>" of value in whichever file of this compile holds it; "" when none does.
std::string SceneCompiler::lineOf(const Json* value) const {
    if (!value) return "";
    // LineOf gives 0 for a value the file does not hold, which moves the search on to the next
    // open file.
    for (const auto& f : files_)
        if (int n = f->LineOf(value)) return ":" + std::to_string(n);
    return "";
}

// Builds lines like: a.json:12: object "Menu/Title", tag: expected ... The file comes from w and
// the line from at_, so at_ has to be set to a value in that same file before the call. Callers
// rely on this not returning.
void SceneCompiler::fail(const Where& w, std::string_view field, std::string_view what) const {
    std::string line = *w.file + lineOf(at_) + ": object " + inQuotes(w.object);
    if (!field.empty()) line += ", " + std::string(field);
    line += ": ";
    line += what;
    throw Failure{std::move(line)};
}

// For mistakes in a file's outer shape, where there is no object to name; the line carries no line
// number.
void SceneCompiler::failFile(const std::string& file, std::string_view what) {
    throw Failure{file + ": " + std::string(what)};
}

// ---- the tree -----------------------------------------------------------------

int SceneCompiler::newNode(int parent, bool asTemplate) {
    // Appending can move the whole vector, so a Node reference held across a call to this is
    // invalid afterwards. Keep the index and look the node up again.
    int idx = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
    Node& n = nodes_.back();
    n.plan.parent = parent;
    // A child takes the template mark from its parent, so a whole tree agrees with its root;
    // asTemplate counts just for a node without a parent.
    n.plan.isTemplate = parent >= 0 ? nodes_[static_cast<std::size_t>(parent)].plan.isTemplate : asTemplate;
    if (parent >= 0)
        nodes_[static_cast<std::size_t>(parent)].children.push_back(idx);
    else if (!asTemplate)
        roots_.push_back(idx);
    return idx;
}

// Walks up from node, then joins the names in reverse, giving for example "Menu/Panel/Title". The
// walk stops after fileRoot, so inside a prefab the path begins at that prefab's root, as its own
// file would write it. With -1 it runs to the top of the tree.
std::string SceneCompiler::displayPath(int node, int fileRoot) const {
    std::vector<const std::string*> names;
    for (int n = node; n >= 0; n = nodes_[static_cast<std::size_t>(n)].plan.parent) {
        names.push_back(&nodes_[static_cast<std::size_t>(n)].plan.name);
        // Tested after the name is taken, so the file's root is part of the path.
        if (n == fileRoot) break;
    }
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += **it;
    }
    return out;
}

int SceneCompiler::expand(const Json& obj, int parent, Ctx ctx, std::vector<std::string>& stack,
                          const std::string& label, const std::string& defaultName) {
    // A prefab's root starts its file's paths, wherever the instance sits.
    const bool startsFile = ctx.scope == kNewScope;
    // At the start of a prefab file the parent belongs to the including file, so its path is left
    // out of messages about this one.
    Where outer{ctx.file, parent >= 0 && !startsFile ? displayPath(parent, ctx.fileRoot) : std::string()};
    at_ = &obj;
    if (!obj.is_object()) {
        if (parent < 0) failFile(*ctx.file, label + ": expected an object, got " + shown(obj));
        fail(outer, label, "expected an object, got " + shown(obj));
    }
    // An instance's keys go over its prefab's root; a plain object is a node of its own.
    const bool instance = obj.contains("prefab");
    int idx = -1;
    if (instance) {
        idx = expandInstance(obj, parent, ctx, stack, label);
    } else {
        // Named as early as possible, so that every error line below can say which object.
        std::string name = defaultName;
        // A name of the wrong type is skipped here; applyKey reports it when it reaches the key.
        if (auto it = obj.find("name"); it != obj.end() && it->is_string()) name = it->get<std::string>();
        Where self{ctx.file, outer.object.empty() ? name : outer.object + "/" + name};
        for (auto& [key, value] : obj.items()) {
            at_ = &value;
            if (key == "overrides") fail(self, "overrides", "overrides go with \"prefab\"");
            if (!isObjectKey(key)) fail(self, inQuotes(key), std::string("unknown key (an object takes ") + kObjectKeyList + ")");
        }
        idx = newNode(parent, ctx.asTemplate);
        nodes_[static_cast<std::size_t>(idx)].plan.name = name;
    }

    // Taken from the context as it was passed in. The changes below go to this call's own copy of
    // ctx, so children see the new scope while the caller's stays as it was.
    bool ownsScope = startsFile;
    if (ownsScope) {
        // When a prefab's root is itself an instance, both files end up with the same node index
        // as scope. That works because the inner expansion has resolved and removed its pending
        // values before the outer file adds its own.
        ctx.scope = idx;
        ctx.fileRoot = idx;
    }
    // This order is fixed, whatever the file's order. Name comes first so that later error lines
    // show it, components come before rect so that a listed rect component is filled in rather
    // than added twice, and rect follows position because "rect.position" overwrites it.
    for (std::string_view key : {"name", "tag", "active", "position", "rotation", "scale", "components", "rect"})
        if (auto it = obj.find(key); it != obj.end()) applyKey(idx, key, *it, ctx, instance);
    // On an instance these children are added after the prefab's own and belong to the including
    // file: their references are looked up in its scope.
    if (auto it = obj.find("children"); it != obj.end()) {
        at_ = &*it;
        if (!it->is_array()) fail(whereOf(idx, ctx), "children", "expected an array of objects, got " + shown(*it));
        for (std::size_t i = 0; i < it->size(); ++i)
            expand((*it)[i], idx, ctx, stack, "children[" + std::to_string(i) + "]", "GameObject");
    }
    // Comes after the children, so an override path can reach those as well. The prefab name was
    // checked to be a string by expandInstance.
    if (auto it = obj.find("overrides"); instance && it != obj.end())
        applyOverrides(idx, *it, ctx, obj.at("prefab").get<std::string>());
    // The prefab's own references are settled here, before the including file applies its keys and
    // overrides. Renaming an object from outside therefore does not break paths written inside the
    // prefab.
    if (ownsScope) resolveScope(idx);
    return idx;
}

// Checks an instance's keys and expands the prefab it names where it sits;
// returns the prefab's root. The instance's own keys, written in the including
// file, are for expand to apply over that root.
int SceneCompiler::expandInstance(const Json& obj, int parent, Ctx ctx, std::vector<std::string>& stack,
                                  const std::string& label) {
    std::string shownName;
    if (auto it = obj.find("name"); it != obj.end() && it->is_string()) shownName = it->get<std::string>();
    const Json& prefabValue = obj["prefab"];
    at_ = &prefabValue;
    std::string prefab = prefabValue.is_string() ? prefabValue.get<std::string>() : std::string();
    // For error lines only. An unnamed instance of prefab Coin under Level is shown as
    // "Level/Coin"; with no usable prefab name either, the label such as "children[2]" takes its
    // place.
    if (shownName.empty()) shownName = prefab.empty() ? label : prefab;
    const bool startsFile = ctx.scope == kNewScope;
    Where outer{ctx.file, parent >= 0 && !startsFile ? displayPath(parent, ctx.fileRoot) + "/" + shownName : shownName};
    if (!prefabValue.is_string() || prefab.empty())
        fail(outer, "prefab", "expected a prefab name, got " + shown(prefabValue));
    for (auto& [key, value] : obj.items()) {
        at_ = &value;
        if (!isObjectKey(key))
            fail(outer, inQuotes(key), std::string("unknown key (an object takes ") + kObjectKeyList + ")");
    }
    at_ = &prefabValue;
    // stack holds the prefabs being expanded around this point, outermost first. If A contains B
    // and B contains A, the message shows A > B > A. Without this test the expansion would recurse
    // without end. The same prefab used twice side by side is fine, since it is popped in between.
    if (std::find(stack.begin(), stack.end(), prefab) != stack.end()) {
        std::string chain;
        for (auto& s : stack) chain += s + " > ";
        fail(outer, "prefab", "prefab " + inQuotes(prefab) + " includes itself (" + chain + prefab + ")");
    }
    auto file = openPrefab(prefab, Site{outer, "prefab"});

    stack.push_back(prefab);
    // The root is attached to the instance's parent but starts a new scope and file root. The
    // prefab name serves as the object's name when the prefab file gives none. asTemplate is
    // passed on so that nested prefabs inside a template stay templates.
    int root = expand(file->root(), parent, Ctx{&file->path(), kNewScope, -1, ctx.asTemplate}, stack, "", prefab);
    stack.pop_back();
    return root;
}

// Used both for an object's own keys and for overrides. merge matters to "components" alone: it
// lets entries modify the components a prefab already has.
void SceneCompiler::applyKey(int node, std::string_view key, const Json& value, const Ctx& ctx, bool merge) {
    Where where = whereOf(node, ctx);
    at_ = &value;
    // This reference stays valid because none of the branches adds a node.
    ScenePlan::Node& p = nodes_[static_cast<std::size_t>(node)].plan;
    if (key == "name" || key == "tag") {
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
            fail(where, key, "expected a non-empty string, got " + shown(value));
        (key == "name" ? p.name : p.tag) = value.get<std::string>();
    } else if (key == "active") {
        if (!value.is_boolean()) fail(where, key, "expected true or false, got " + shown(value));
        p.active = value.get<bool>();
    } else if (key == "position") {
        Vector3 v;
        // The present z is the default, so [3, 4] over a prefab root at z 5 gives (3, 4, 5):
        // moving an instance in the plane keeps its depth.
        if (!readVector(value, 2, 3, p.position.z, v)) fail(where, key, "expected [x, y] or [x, y, z], got " + shown(value));
        p.position = v;
    } else if (key == "rotation") {
        float f = 0;
        if (!readFloat(value, f)) fail(where, key, "expected a number (degrees about z), got " + shown(value));
        p.rotation = f;
    } else if (key == "scale") {
        float f = 0;
        Vector3 v;
        // A single number scales all three axes. In the array form a missing z is 1, whatever the
        // prefab had, unlike position.
        if (readFloat(value, f))
            p.scale = {f, f, f};
        else if (readVector(value, 2, 3, 1, v))
            p.scale = v;
        else
            fail(where, key, "expected a number, [x, y] or [x, y, z], got " + shown(value));
    } else if (key == "components") {
        if (!value.is_array()) fail(where, key, "expected an array of {\"type\": ...}, got " + shown(value));
        for (std::size_t i = 0; i < value.size(); ++i) applyComponent(node, value[i], ctx, merge, i);
    } else if (key == "rect") {
        applyRect(node, value, ctx);
    } else {
        assert(false && "structural keys are handled by expand");
    }
}

// Checks the class before touching the node, then records the entry's fields with assign. The
// values themselves are converted later, when the scope is resolved; "enabled" is applied at once.
void SceneCompiler::applyComponent(int node, const Json& entry, const Ctx& ctx, bool merge, std::size_t index) {
    Where where = whereOf(node, ctx);
    const std::string slot = "components[" + std::to_string(index) + "]";
    at_ = &entry;
    if (!entry.is_object()) fail(where, slot, "expected {\"type\": ...}, got " + shown(entry));
    auto typeIt = entry.find("type");
    if (typeIt == entry.end() || !typeIt->is_string()) fail(where, slot, "needs \"type\": the component's class");
    const std::string typeName = typeIt->get<std::string>();
    const std::string comp = "component " + inQuotes(typeName);
    at_ = &*typeIt;
    const TypeInfo* type = TypeInfo::Find(typeName);
    if (!type) fail(where, comp, "unknown component type");
    if (!type->IsA(Component::StaticType())) fail(where, comp, typeName + " is not a component");
    if (type->IsA(Transform::StaticType()))
        fail(where, comp, "every object has its Transform; set it with position, rotation and scale");
    if (!type->create) fail(where, comp, typeName + " cannot be added from a scene file");

    auto& comps = nodes_[static_cast<std::size_t>(node)].comps;
    int ci = -1;
    // Merging needs the exact same class, not a derived one, and picks the first match. Two
    // entries of one class in an instance therefore land in the same component, while on a plain
    // object they make two.
    if (merge)
        for (std::size_t k = 0; k < comps.size(); ++k)
            if (comps[k].type == type) {
                ci = static_cast<int>(k);
                break;
            }
    if (ci < 0) {
        comps.push_back(Comp{type, true, {}});
        ci = static_cast<int>(comps.size()) - 1;
    }
    for (auto& [key, value] : entry.items()) {
        if (key == "type") continue;
        at_ = &value;
        const std::string label = typeName + "." + key;
        if (key == "enabled") {
            // The enabled flag belongs to Behaviour, so it is refused on component classes that do
            // not derive from it.
            if (!type->IsA(Behaviour::StaticType())) fail(where, label, typeName + " has no enabled flag");
            if (!value.is_boolean()) fail(where, label, "expected true or false, got " + shown(value));
            nodes_[static_cast<std::size_t>(node)].comps[static_cast<std::size_t>(ci)].enabled = value.get<bool>();
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (!field) fail(where, label, "no field " + inQuotes(key) + " on " + typeName);
        assign(node, ci, *field, value, where, label, ctx.scope);
    }
}

// Finds the component that "rect" fills in, or adds one. A class derived from the configured type
// counts, so an object that already has such a component does not get a second.
int SceneCompiler::rectComponent(int node, const Where& where) {
    const TypeInfo* rect = TypeInfo::Find(content_.rectType);
    if (!rect || !rect->create) fail(where, "rect", "no " + content_.rectType + " component type is registered");
    auto& comps = nodes_[static_cast<std::size_t>(node)].comps;
    for (std::size_t k = 0; k < comps.size(); ++k)
        if (comps[k].type->IsA(*rect)) return static_cast<int>(k);
    comps.push_back(Comp{rect, true, {}});
    return static_cast<int>(comps.size()) - 1;
}

void SceneCompiler::applyRect(int node, const Json& value, const Ctx& ctx) {
    Where where = whereOf(node, ctx);
    at_ = &value;
    if (!value.is_object()) fail(where, "rect", "expected an object of " + content_.rectType + " fields, got " + shown(value));
    int ci = rectComponent(node, where);
    // The component's actual class, so fields that a derived class adds can be set through "rect"
    // too. It refers to the type record, not into the component vector.
    const TypeInfo& type = *nodes_[static_cast<std::size_t>(node)].comps[static_cast<std::size_t>(ci)].type;
    for (auto& [key, v] : value.items()) {
        const std::string label = "rect." + key;
        at_ = &v;
        if (key == "position") {
            // The anchored position is the Transform's local position.
            ScenePlan::Node& p = nodes_[static_cast<std::size_t>(node)].plan;
            Vector3 pos;
            if (!readVector(v, 2, 3, p.position.z, pos)) fail(where, label, "expected [x, y], got " + shown(v));
            p.position = pos;
            continue;
        }
        const FieldInfo* field = type.FindField(key);
        // "size" is shorthand for sizeDelta, unless the class has a field called size, which then
        // wins.
        if (!field && key == "size") field = type.FindField("sizeDelta");
        if (!field) fail(where, label, "no field " + inQuotes(key) + " on " + type.name);
        assign(node, ci, *field, v, where, label, ctx.scope);
    }
}

// Changes objects inside an expanded prefab from the including file. Values go into that file's
// scope, so a reference in an override is looked up among its objects and not among the prefab's.
void SceneCompiler::applyOverrides(int root, const Json& overrides, const Ctx& ctx, const std::string& prefab) {
    Where where = whereOf(root, ctx);
    at_ = &overrides;
    if (!overrides.is_object())
        fail(where, "overrides", "expected {\"Path/In/Prefab\": {\"Component.field\": value}}, got " + shown(overrides));
    // Every path is found before any override renames an object on it.
    std::vector<int> targets;
    // With "Panel": {"name": "Box"} followed by "Panel/Title": {...}, a single pass would rename
    // Panel and then miss the second path. The path "." or an empty one means the prefab's root.
    for (auto& [path, entries] : overrides.items()) {
        at_ = &entries;
        int target = findPath(root, path);
        if (target < 0) fail(where, "overrides " + inQuotes(path), "no object " + inQuotes(path) + " in prefab " + prefab);
        if (!entries.is_object())
            fail(where, "overrides " + inQuotes(path), "expected {\"Component.field\": value}, got " + shown(entries));
        targets.push_back(target);
    }
    std::size_t t = 0;
    for (auto& [path, entries] : overrides.items()) {
        // Both passes walk the same unchanged JSON object, so the counter pairs each path with the
        // target found for it.
        int target = targets[t++];
        for (auto& [key, value] : entries.items()) {
            at_ = &value;
            // Worked out anew for each key, because a "name" override just before changes the path
            // that messages show.
            Where at = whereOf(target, ctx);
            std::size_t dot = key.find('.');
            if (dot == std::string::npos) {
                // The structural keys "components" and "children" are not accepted here; an
                // override changes existing objects and components.
                if (key == "name" || key == "tag" || key == "active" || key == "position" || key == "rotation" ||
                    key == "scale" || key == "rect") {
                    applyKey(target, key, value, ctx, true);
                    continue;
                }
                fail(at, inQuotes(key),
                     "unknown override (\"Component.field\", or one of name, tag, active, position, rotation, scale, rect)");
            }
            const std::string typeName = key.substr(0, dot), fieldName = key.substr(dot + 1);
            const TypeInfo* type = TypeInfo::Find(typeName);
            if (!type) fail(at, key, "unknown component type " + inQuotes(typeName));
            // Matches by IsA, so the name of a base class reaches a derived component, and the
            // first match on the object is used. The Transform test has to come before the test
            // for negative results to give its own message.
            int ci = componentOn(target, *type);
            if (ci == ScenePlan::kTransform) fail(at, key, "set the Transform with position, rotation and scale");
            if (ci < 0) fail(at, key, "object " + inQuotes(at.object) + " has no " + typeName);
            const TypeInfo& actual = *nodes_[static_cast<std::size_t>(target)].comps[static_cast<std::size_t>(ci)].type;
            if (fieldName == "enabled") {
                if (!actual.IsA(Behaviour::StaticType())) fail(at, key, typeName + " has no enabled flag");
                if (!value.is_boolean()) fail(at, key, "expected true or false, got " + shown(value));
                nodes_[static_cast<std::size_t>(target)].comps[static_cast<std::size_t>(ci)].enabled = value.get<bool>();
                continue;
            }
            const FieldInfo* field = actual.FindField(fieldName);
            if (!field) fail(at, key, "no field " + inQuotes(fieldName) + " on " + typeName);
            assign(target, ci, *field, value, at, key, ctx.scope);
        }
    }
}

// Stores a value without converting it, since the object it names may not have been expanded yet.
// The addresses of field and value are kept, so value must lie in a file held by files_. where and
// label are copied for use in a later error line.
void SceneCompiler::assign(int node, int comp, const FieldInfo& field, const Json& value, const Where& where,
                           std::string label, int scope) {
    auto& fields = nodes_[static_cast<std::size_t>(node)].comps[static_cast<std::size_t>(comp)].fields;
    Assign a{&field, &value, where, std::move(label), scope, false, {}};
    // A field set again reuses its slot, so the last writer wins and the plan holds one value per
    // field. The new Assign starts out not done, so an override is converted even though the
    // prefab's value already was. Values are replaced whole: overriding a list does not merge
    // items.
    std::size_t fi = fields.size();
    for (std::size_t k = 0; k < fields.size(); ++k)
        if (fields[k].field == &field) fi = k;
    if (fi == fields.size())
        fields.push_back(std::move(a));
    else
        fields[fi] = std::move(a);
    // Queued by indices, since the vectors of nodes, components and fields may all move before the
    // scope is resolved.
    pending_[scope].push_back(Slot{node, comp, static_cast<int>(fi)});
}

void SceneCompiler::resolveScope(int scope) {
    auto it = pending_.find(scope);
    if (it == pending_.end()) return;
    // Taken out of pending_ before the loop because converting a "prefab:" reference can expand a
    // template, which adds and resolves scopes of its own in the same map.
    std::vector<Slot> slots = std::move(it->second);
    pending_.erase(it);
    for (const Slot& s : slots) {
        auto fieldAt = [&]() -> Assign& {
            return nodes_[static_cast<std::size_t>(s.node)]
                .comps[static_cast<std::size_t>(s.comp)]
                .fields[static_cast<std::size_t>(s.field)];
        };
        // A field assigned twice within the scope has two slots pointing at the same Assign. The
        // first conversion already used the latest value.
        if (fieldAt().done) continue;
        // Copies: converting may add template nodes, which moves the Assign.
        const FieldInfo* field = fieldAt().field;
        const Json* value = fieldAt().value;
        const Where where = fieldAt().where;
        const std::string label = fieldAt().label;
        ScenePlan::Value v = convert(*field->type, *value, scope, Site{where, label});
        // Looked up again after convert, which may have moved the nodes.
        Assign& a = fieldAt();
        a.result = std::move(v);
        a.done = true;
    }
}

// ---- references -----------------------------------------------------------------

int SceneCompiler::findPath(int scope, std::string_view path) const {
    // A scope of 0 or more is the node of a prefab's root, and paths start at its children.
    // Otherwise they start at the scene's roots, where a leading slash is allowed: "/Menu/Title"
    // equals "Menu/Title". Returns -1 when nothing fits.
    const std::vector<int>* start = &roots_;
    if (scope >= 0) {
        if (path.empty() || path == ".") return scope;
        start = &nodes_[static_cast<std::size_t>(scope)].children;
    } else if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    if (path.empty()) return -1;
    // Names need not be unique. If two siblings are called Row and just the second has an Icon,
    // "Row/Icon" fails under the first and goes on to the second.
    std::vector<std::string_view> parts = splitPath(path);
    // Depth first over same-named siblings: the first object the whole path fits.
    auto search = [&](auto& self, const std::vector<int>& among, std::size_t k) -> int {
        for (int n : among) {
            if (nodes_[static_cast<std::size_t>(n)].plan.name != parts[k]) continue;
            if (k + 1 == parts.size()) return n;
            if (int found = self(self, nodes_[static_cast<std::size_t>(n)].children, k + 1); found >= 0) return found;
        }
        return -1;
    };
    return search(search, *start, 0);
}

// Returns an index into the node's components, or one of two special values: kTransform for the
// built-in Transform, and kGameObject for no match. Callers compare with kGameObject to detect a
// missing component.
int SceneCompiler::componentOn(int node, const TypeInfo& type) const {
    // True for Transform itself and its bases, so asking for a plain Component gives the
    // Transform. Object is excluded, as it is a base of more than components.
    if (Transform::StaticType().IsA(type) && &type != &Object::StaticType()) return ScenePlan::kTransform;
    const auto& comps = nodes_[static_cast<std::size_t>(node)].comps;
    for (std::size_t k = 0; k < comps.size(); ++k)
        if (comps[k].type->IsA(type)) return static_cast<int>(k);
    return ScenePlan::kGameObject;
}

// Makes at most one template tree per prefab name and compile; later requests get the same root
// back. The name is looked up before the file is opened.
int SceneCompiler::templateRoot(const std::string& name, const Site& site) {
    for (std::size_t i = 0; i < templateNames_.size(); ++i)
        if (templateNames_[i] == name) return templateRoots_[i];
    auto file = openPrefab(name, site);
    // Registered before its contents exist, so that a prefab may refer to its own template.
    int root = static_cast<int>(nodes_.size());
    templateNames_.push_back(name);
    templateRoots_.push_back(root);
    // A fresh stack, because referring to a template is not including it: two prefabs may refer to
    // each other's templates without counting as a cycle. A prefab that contains itself as an
    // instance is still caught.
    std::vector<std::string> stack{name};
    int made = expand(file->root(), -1, Ctx{&file->path(), kNewScope, -1, true}, stack, "", name);
    // The root's index was predicted from the size of nodes_. It holds because opening the file
    // adds no node and the first node made by the expansion is its root, even when that root is an
    // instance.
    assert(made == root);
    (void)made;
    return root;
}

// Works in two steps: the text before "@" picks a node, then either the named component or the
// field's type decides what on that node is meant. null gives a Ref that names nothing.
ScenePlan::Value SceneCompiler::convertRef(const ValueType& type, const Json& v, int scope, const Site& site) {
    ScenePlan::Value out;
    out.kind = FieldKind::Ref;
    if (v.is_null()) return out;
    const TypeInfo& want = *type.refType();
    if (!v.is_string())
        fail(site, "expected an object path, \"Path@Component\", \"prefab:Name\" or null, got " + shown(v));
    std::string_view text = v.get_ref<const std::string&>();
    std::string_view path = text, compName;
    // "Menu/Title@Text" splits into the path "Menu/Title" and the class "Text". The last "@"
    // counts, so an object name may contain one itself. A trailing "@" with nothing after it is
    // treated as if it were absent.
    if (std::size_t at = text.rfind('@'); at != std::string_view::npos) {
        path = text.substr(0, at);
        compName = text.substr(at + 1);
    }
    int node;
    if (path.starts_with("prefab:")) {
        // May append a whole tree to nodes_, so no reference into that vector is held across this
        // call.
        node = templateRoot(std::string(path.substr(7)), site);
    } else {
        node = findPath(scope, path);
        if (node < 0) fail(site, "no object " + inQuotes(path));
    }
    std::string shownPath(path);
    out.node = node;
    if (!compName.empty()) {
        const TypeInfo* ct = TypeInfo::Find(compName);
        if (!ct || !ct->IsA(Component::StaticType())) fail(site, "no component type " + inQuotes(compName));
        int ci = componentOn(node, *ct);
        if (ci == ScenePlan::kGameObject) fail(site, "object " + inQuotes(shownPath) + " has no " + std::string(compName));
        // The field is checked against the class of the component found, which may be derived from
        // the one written after "@".
        const TypeInfo& actual = ci == ScenePlan::kTransform
                                     ? Transform::StaticType()
                                     : *nodes_[static_cast<std::size_t>(node)].comps[static_cast<std::size_t>(ci)].type;
        if (!actual.IsA(want)) fail(site, "the field takes a " + want.name + ", and " + actual.name + " is not one");
        out.component = ci;
        return out;
    }
    // Covers fields of type GameObject and of its base classes. These refer to the object itself,
    // so here kGameObject is a proper result and not a sign of a missing component.
    if (GameObject::StaticType().IsA(want)) {
        out.component = ScenePlan::kGameObject;
        return out;
    }
    if (!want.IsA(Component::StaticType())) fail(site, "the field takes a " + want.name + ", which no path can name");
    int ci = componentOn(node, want);
    if (ci == ScenePlan::kGameObject) fail(site, "object " + inQuotes(shownPath) + " has no " + want.name);
    out.component = ci;
    return out;
}

// Accepts the short text form and the object form, reduces both to a call name plus an optional
// argument, and checks class, handler, argument and target in that order. null and an empty string
// give a Handler value with no class.
ScenePlan::Value SceneCompiler::convertHandler(const Json& v, int scope, const Site& site) {
    ScenePlan::Value out;
    out.kind = FieldKind::Handler;
    if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) return out;

    std::string call;
    std::string argText;
    bool hasArgText = false;
    const Json* argJson = nullptr;
    const Json* target = nullptr;
    if (v.is_string()) {
        call = v.get<std::string>();
        if (std::size_t open = call.find('('); open != std::string::npos) {
            if (call.back() != ')') fail(site, "expected \"Class.Handler\" or \"Class.Handler(arg)\", got " + shown(v));
            // For "A.B(3)" the bracket is at 3 and the size is 6, so 6 - 3 - 2 = 1 character, "3",
            // is taken. The closing bracket checked above lies after the opening one, so the
            // length cannot drop below zero. "A.B()" gives an empty argument, which still counts
            // as one.
            argText = call.substr(open + 1, call.size() - open - 2);
            hasArgText = true;
            call.resize(open);
        }
    } else if (v.is_object()) {
        for (auto& [key, value] : v.items()) {
            if (key == "call") {
                if (!value.is_string()) fail(site, "\"call\": expected \"Class.Handler\", got " + shown(value));
                call = value.get<std::string>();
            } else if (key == "arg") {
                argJson = &value;
            } else if (key == "target") {
                target = &value;
            } else {
                fail(site, inQuotes(key) + ": unknown key (a binding takes call, arg, target)");
            }
        }
        if (call.empty()) fail(site, "a binding needs \"call\": \"Class.Handler\"");
    } else {
        fail(site, "expected \"Class.Handler\", \"Class.Handler(arg)\" or {\"call\": ...}, got " + shown(v));
    }

    std::size_t dot = call.find('.');
    // Refuses an empty class or handler name, as in ".Start" or "Menu.". In the object form no
    // brackets are split off, so an argument has to go into "arg".
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
        fail(site, "expected \"Class.Handler\", got " + inQuotes(call));
    const std::string className = call.substr(0, dot), handlerName = call.substr(dot + 1);
    const TypeInfo* type = TypeInfo::Find(className);
    if (!type) fail(site, "no class " + inQuotes(className));
    if (!type->IsA(Behaviour::StaticType())) fail(site, className + " is not a behaviour");
    const HandlerInfo* h = type->FindHandler(handlerName);
    if (!h) fail(site, "no handler " + inQuotes(handlerName) + " on " + className);

    out.className = className;
    out.handler = handlerName;
    // "arg": null is the same as leaving it out. Without an argument out.arg keeps its initial
    // value.
    if (hasArgText || (argJson && !argJson->is_null())) {
        if (h->arg == ArgKind::None) fail(site, call + " takes no argument");
        bool ok = hasArgText ? parseArgText(argText, h->arg, out.arg) : parseArgJson(*argJson, h->arg, out.arg);
        if (!ok)
            fail(site, call + " takes " + argKindName(h->arg) + ", got " +
                           (hasArgText ? inQuotes(argText) : shown(*argJson)));
    }
    if (target && !target->is_null()) {
        if (!target->is_string()) fail(site, "\"target\": expected an object path, got " + shown(*target));
        const std::string& path = target->get_ref<const std::string&>();
        int node = findPath(scope, path);
        if (node < 0) fail(site, "no object " + inQuotes(path));
        // The class is known to be a Behaviour by now, so the Transform cannot match and a
        // negative result means that the target has no such component.
        if (componentOn(node, *type) < 0) fail(site, "object " + inQuotes(path) + " has no " + className);
        out.node = node;
    }
    return out;
}

// Converts one value by the field's declared type and calls itself for list items and record
// members. It runs while a scope is being resolved, so object paths can be looked up.
ScenePlan::Value SceneCompiler::convert(const ValueType& type, const Json& v, int scope, const Site& site) {
    // Nested values set this as well, so a bad list item is reported at its own line rather than
    // at the start of the list.
    at_ = &v;
    ScenePlan::Value out;
    out.kind = type.kind;
    switch (type.kind) {
        case FieldKind::Int:
            if (!readInt(v, out.i)) fail(site, "expected an integer, got " + shown(v));
            break;
        case FieldKind::Float:
            if (!readFloat(v, out.f)) fail(site, "expected a number, got " + shown(v));
            break;
        case FieldKind::Bool:
            if (!v.is_boolean()) fail(site, "expected true or false, got " + shown(v));
            out.b = v.get<bool>();
            break;
        case FieldKind::String:
            if (!v.is_string()) fail(site, "expected a string, got " + shown(v));
            out.s = v.get<std::string>();
            break;
        case FieldKind::Vector2:
            if (!readVector(v, 2, 2, 0, out.v)) fail(site, "expected [x, y], got " + shown(v));
            break;
        // A missing z is 0 here; unlike the position key, there is no earlier value to keep it
        // from.
        case FieldKind::Vector3:
            if (!readVector(v, 2, 3, 0, out.v)) fail(site, "expected [x, y] or [x, y, z], got " + shown(v));
            break;
        case FieldKind::Color:
            if (!readColor(v, out.c)) fail(site, "expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] in 0..1, got " + shown(v));
            break;
        case FieldKind::Enum: {
            const EnumInfo& e = *type.enumInfo;
            // Enums are written by member name, and the number goes into out.i as for Int. A plain
            // number is refused, and the message lists the valid names.
            if (!v.is_string() || !e.ValueOf(v.get_ref<const std::string&>(), out.i)) {
                std::string members;
                for (auto& [n, value] : e.values) members += (members.empty() ? "" : ", ") + n;
                fail(site, (v.is_string() ? "no member " + shown(v) + " in " : "expected a member name of ") + e.name +
                               " (" + members + ")");
            }
            break;
        }
        case FieldKind::Sprite:
            // null and an empty string both mean no sprite and skip the file check; Sound below
            // treats them the same way.
            if (v.is_null()) break;
            if (!v.is_string()) fail(site, "expected a sprite path under art/, got " + shown(v));
            out.s = v.get<std::string>();
            if (!out.s.empty() && !content_.HasSprite(out.s)) fail(site, "no file " + content_.ArtFile(out.s));
            break;
        case FieldKind::Sound:
            if (v.is_null()) break;
            if (!v.is_string()) fail(site, "expected a sound name, got " + shown(v));
            out.s = v.get<std::string>();
            if (!out.s.empty() && !content_.HasSound(out.s)) fail(site, "no sound " + inQuotes(out.s) + " in the sound bank");
            break;
        case FieldKind::Ref: return convertRef(type, v, scope, site);
        case FieldKind::Handler: return convertHandler(v, scope, site);
        // Items share the element type, and their index is added to the label, so a mistake reads
        // like "items[2]". An empty array gives an empty list.
        case FieldKind::List:
            if (!v.is_array()) fail(site, "expected an array, got " + shown(v));
            out.items.reserve(v.size());
            for (std::size_t i = 0; i < v.size(); ++i)
                out.items.push_back(
                    convert(*type.element, v[i], scope, Site{site.where, site.field + "[" + std::to_string(i) + "]"}));
            break;
        case FieldKind::Struct: {
            // A record: an object of its fields by name; fields left out keep their defaults.
            const StructInfo& record = *type.structInfo;
            if (!v.is_object()) fail(site, "expected an object of " + record.name + " fields, got " + shown(v));
            for (auto& [key, value] : v.items()) {
                const StructFieldInfo* f = record.Find(key);
                if (!f) fail(site, record.name + " has no field " + inQuotes(key));
                // The member is stored with its field record, so a key left out adds no member at
                // all. Members can be lists or records again, which gives labels such as
                // "items[2].icon".
                out.members.emplace_back(f, convert(*f->type, value, scope, Site{site.where, site.field + "." + key}));
            }
            break;
        }
    }
    return out;
}

}  // namespace engine
