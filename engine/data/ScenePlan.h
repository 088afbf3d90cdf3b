#pragma once
// A scene or prefab file after validation: every object, component and field
// value resolved against the registered types, every reference turned into
// the index of the object it names. Building it cannot fail, which is what
// lets a bad file leave the runtime untouched: all the checking happens
// before the first object exists.
#include <string>
#include <vector>
#include <utility>

#include "engine/core/HandlerBinding.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class GameObject;
class Runtime;

class ScenePlan {
public:
    // What a reference names on its object.
    static constexpr int kGameObject = -1;
    static constexpr int kTransform = -2;

    struct Value {
        FieldKind kind = FieldKind::Int;
        int i = 0;  // Int, Enum
        float f = 0;
        bool b = false;
        std::string s;  // String, Sprite (path under art/), Sound (name)
        Vector3 v{};    // Vector2 (z unused), Vector3
        Color c{};
        // Ref: the object (-1: none) and what on it. Handler: the target object (-1: none).
        int node = -1;
        int component = kGameObject;  // index into the node's components, or kGameObject / kTransform
        // Handler
        std::string className;
        std::string handler;
        HandlerArg arg;
        std::vector<Value> items;  // List
        struct Member;
        std::vector<Member> members;  // Struct: the fields given
    };

    struct Field {
        const FieldInfo* info = nullptr;
        Value value;
    };

    struct Component {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        std::vector<Field> fields;
    };

    struct Node {
        std::string name = "GameObject";
        std::string tag = "Untagged";
        bool active = true;
        int parent = -1;
        bool isTemplate = false;  // part of a prefab held in memory for Instantiate
        Vector3 position{};
        float rotation = 0;
        Vector3 scale{1, 1, 1};
        std::vector<Component> components;  // besides the Transform
    };

    std::string file;                // the file it came from, as error lines name it
    std::vector<Node> nodes;         // every parent before its children, siblings in order
    std::vector<int> roots;          // the scene's (or prefab's) top objects
    std::vector<std::string> templateNames;  // prefabs held as templates, by name
    std::vector<int> templateRoots;          // their root nodes, in the same order

    // Creates every object in rt inside one build scope, so that every field
    // is set before the first Awake. Returns the top objects, in order.
    std::vector<Ref<GameObject>> Build(Runtime& rt) const;
};

// A named type rather than a std::pair: a pair holding Value cannot be
// instantiated while Value is still incomplete.
struct ScenePlan::Value::Member {
    Member(const StructFieldInfo* f, Value v) : field(f), value(std::move(v)) {}
    const StructFieldInfo* field;
    Value value;
};

}  // namespace engine
