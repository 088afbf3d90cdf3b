#pragma once
// Turns a scene or prefab file into a ScenePlan, checking everything on the
// way: keys, component types, fields, value types, enum members, references,
// prefabs and their overrides, handler bindings, sprites and sounds. The
// first mistake stops it with one error line:
//
//   <file>: object "<path>", <Component.field>: <what is wrong>
//
// Prefab contents are expanded into the plan where they are instanced. Each
// reference is resolved in the file it was written in: a scene's from the
// scene's top objects, a prefab's relative to the prefab's root, once that
// file's whole tree exists (so references may point forward).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/ContentRoot.h"
#include "engine/data/SceneFile.h"
#include "engine/data/ScenePlan.h"

namespace engine {

class SceneCompiler {
public:
    explicit SceneCompiler(const ContentRoot& content) : content_(content) {}

    // file is relative to the content root ("scenes/Bag.json").
    bool CompileScene(const std::string& file, ScenePlan& out, std::string& error);
    // The prefab content/prefabs/<name>.json on its own, as a template.
    bool CompilePrefab(const std::string& name, ScenePlan& out, std::string& error);

private:
    static constexpr int kSceneScope = -1;  // paths start at the scene's top objects
    static constexpr int kNewScope = -2;    // the object about to be made roots a scope of its own

    struct Failure {
        std::string line;
    };
    // Where a value was written, as error lines name it.
    struct Where {
        const std::string* file = nullptr;
        std::string object;
    };
    struct Site {
        const Where& where;
        std::string field;
    };
    struct Assign {
        const FieldInfo* field = nullptr;
        const Json* value = nullptr;
        Where where;
        std::string label;
        int scope = kSceneScope;
        bool done = false;
        ScenePlan::Value result;
    };
    struct Comp {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        std::vector<Assign> fields;
    };
    struct Node {
        ScenePlan::Node plan;
        std::vector<Comp> comps;
        std::vector<int> children;
    };
    struct Slot {
        int node, comp, field;
    };
    // The file being expanded and the scope its paths resolve in.
    struct Ctx {
        const std::string* file = nullptr;
        int scope = kSceneScope;
        int fileRoot = -1;  // the node error paths start at; -1: the top
        bool asTemplate = false;
    };

    void reset();
    void emit(ScenePlan& out, const std::string& file) const;
    std::shared_ptr<const SceneFile> open(const std::string& path);
    std::shared_ptr<const SceneFile> openPrefab(const std::string& name, const Site& site);

    [[noreturn]] void fail(const Where& w, std::string_view field, std::string_view what) const;
    [[noreturn]] void fail(const Site& s, std::string_view what) const { fail(s.where, s.field, what); }
    [[noreturn]] static void failFile(const std::string& file, std::string_view what);

    int newNode(int parent, bool asTemplate);
    std::string displayPath(int node, int fileRoot) const;
    Where whereOf(int node, const Ctx& ctx) const { return Where{ctx.file, displayPath(node, ctx.fileRoot)}; }

    int expand(const Json& obj, int parent, Ctx ctx, std::vector<std::string>& stack, const std::string& label,
               const std::string& defaultName);
    int expandInstance(const Json& obj, int parent, Ctx ctx, std::vector<std::string>& stack, const std::string& label);
    void applyKey(int node, std::string_view key, const Json& value, const Ctx& ctx, bool merge);
    void applyComponent(int node, const Json& entry, const Ctx& ctx, bool merge, std::size_t index);
    void applyRect(int node, const Json& value, const Ctx& ctx);
    void applyOverrides(int root, const Json& overrides, const Ctx& ctx, const std::string& prefab);
    int rectComponent(int node, const Where& where);
    void assign(int node, int comp, const FieldInfo& field, const Json& value, const Where& where, std::string label,
                int scope);
    void resolveScope(int scope);

    int findPath(int scope, std::string_view path) const;
    int templateRoot(const std::string& name, const Site& site);
    int componentOn(int node, const TypeInfo& type) const;  // index, kTransform, or kGameObject when absent

    ScenePlan::Value convert(const ValueType& type, const Json& v, int scope, const Site& site);
    ScenePlan::Value convertRef(const ValueType& type, const Json& v, int scope, const Site& site);
    ScenePlan::Value convertHandler(const Json& v, int scope, const Site& site);

    const ContentRoot& content_;
    std::vector<std::shared_ptr<const SceneFile>> files_;  // keeps every value an Assign points at alive
    // The value being checked now: an error line names the line it starts on.
    const Json* at_ = nullptr;
    std::string lineOf(const Json* value) const;
    std::vector<Node> nodes_;
    std::vector<int> roots_;
    std::vector<std::string> templateNames_;
    std::vector<int> templateRoots_;
    std::map<int, std::vector<Slot>> pending_;  // by scope: values still to convert
};

}  // namespace engine
