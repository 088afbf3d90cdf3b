/*
 * Turns a checked plan into objects and components in two passes. The first creates everything in
 * node order and records the pointers under the same indices the plan uses; the second writes the
 * field values and looks up references in those records. That split lets a field name an object
 * that comes later in the file. Both passes run inside one build scope, which must stay open until
 * the last field is written.
 */
#include "engine/data/ScenePlan.h"

#include <cassert>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// objects[i] was made from nodes[i], and components[i][k] from nodes[i].components[k]. Values
// refer to their targets by these indices, so the order must not change.
struct Built {
    std::vector<GameObject*> objects;
    std::vector<std::vector<Component*>> components;

    // Resolves a reference value: node 3 with component 0 is the first listed component of the
    // fourth object. A negative node means no target and gives null.
    Object* target(const ScenePlan::Value& v) const {
        if (v.node < 0) return nullptr;
        GameObject* go = objects[static_cast<std::size_t>(v.node)];
        if (v.component == ScenePlan::kGameObject) return go;
        // The Transform is not in the component lists, so it has a marker of its own instead of an
        // index.
        if (v.component == ScenePlan::kTransform) return &go->transform();
        return components[static_cast<std::size_t>(v.node)][static_cast<std::size_t>(v.component)];
    }
};

// Gives a list the name of its field and goes down into lists of lists, so inner lists carry that
// same name.
void nameLists(const ValueType& type, void* addr, const char* name) {
    if (type.kind != FieldKind::List) return;
    type.listSetName(addr, name);
    if (type.element->kind == FieldKind::List)
        for (std::size_t i = 0, n = type.listSize(addr); i < n; ++i) nameLists(*type.element, type.listAt(addr, i), name);
}

// Copies one value into the memory at addr. The field's type alone selects the cast, so addr must
// point to storage of exactly that type.
void write(const ScenePlan::Value& v, const ValueType& type, void* addr, const Built& built) {
    switch (type.kind) {
        case FieldKind::Int:
        // Enum fields are written through an int pointer, so their storage has to be that of an
        // int.
        case FieldKind::Enum: *static_cast<int*>(addr) = v.i; break;
        case FieldKind::Float: *static_cast<float*>(addr) = v.f; break;
        case FieldKind::Bool: *static_cast<bool*>(addr) = v.b; break;
        case FieldKind::String: *static_cast<std::string*>(addr) = v.s; break;
        case FieldKind::Vector2: *static_cast<Vector2*>(addr) = v.v.xy(); break;
        case FieldKind::Vector3: *static_cast<Vector3*>(addr) = v.v; break;
        case FieldKind::Color: *static_cast<Color*>(addr) = v.c; break;
        case FieldKind::Sprite: *static_cast<SpriteRef*>(addr) = SpriteRef{v.s}; break;
        case FieldKind::Sound: *static_cast<SoundRef*>(addr) = SoundRef{v.s}; break;
        case FieldKind::Ref: {
            Object* target = built.target(v);
            // Without a target an empty handle is written, which also clears a reference the
            // component set by default.
            static_cast<RefBase*>(addr)->setHandle(target ? target->handle() : Handle{});
            break;
        }
        case FieldKind::List:
            // Resized first, because the loop asks for the address of each element and writes into
            // it.
            type.listResize(addr, v.items.size());
            for (std::size_t i = 0; i < v.items.size(); ++i) write(v.items[i], *type.element, type.listAt(addr, i), built);
            break;
        case FieldKind::Struct:
            // Only the members given in the file are written; the others keep the values they had.
            for (auto& [field, value] : v.members) write(value, *field->type, field->At(addr), built);
            break;
        case FieldKind::Handler: {
            auto& h = *static_cast<HandlerBinding*>(addr);
            h.className = v.className;
            h.handler = v.handler;
            h.arg = v.arg;
            h.target = v.node >= 0 ? Ref<GameObject>(built.objects[static_cast<std::size_t>(v.node)]) : Ref<GameObject>();
            break;
        }
    }
}

}  // namespace

std::vector<Ref<GameObject>> ScenePlan::Build(Runtime& rt) const {
    Runtime::BuildScope scope(rt);
    Built built;
    built.objects.resize(nodes.size());
    built.components.resize(nodes.size());

    // Objects and components first, so that every reference below has its target.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        // Nodes are created in one forward pass, so a parent's pointer is recorded only if it has
        // a smaller index.
        assert(n.parent < static_cast<int>(i) && "a parent comes before its children");
        Transform* parent = n.parent >= 0 ? &built.objects[static_cast<std::size_t>(n.parent)]->transform() : nullptr;
        // Only the top node of a template goes through CreateTemplate. Its descendants are created
        // as ordinary children beneath it.
        GameObject& go = n.isTemplate && !parent ? rt.CreateTemplate(n.name) : rt.CreateObject(n.name, parent);
        built.objects[i] = &go;
        go.tag = n.tag;
        if (!n.active) go.SetActive(false);
        Transform& t = go.transform();
        t.SetLocalPosition(n.position);
        t.SetLocalEulerZ(n.rotation);
        t.SetLocalScale(n.scale);
        for (const Component& c : n.components) {
            engine::Component* added = go.AddComponent(*c.type);
            assert(added && "validation admits only types that can be created");
            // One entry per listed component, in the same order, keeps index k valid in the second
            // pass.
            built.components[i].push_back(added);
            // Only a Behaviour can be switched off; for other components the flag has no effect.
            if (!c.enabled)
                if (auto* b = dynamic_cast<Behaviour*>(added)) b->SetEnabled(false);
        }
    }

    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        for (std::size_t k = 0; k < n.components.size(); ++k) {
            engine::Component& target = *built.components[i][k];
            // Names every list field of the component, including those the file leaves out.
            target.type().ForEachField([&](const FieldInfo& f) { nameLists(*f.type, f.address(target), f.name.c_str()); });
            for (const Field& f : n.components[k].fields) {
                void* addr = f.info->address(target);
                write(f.value, *f.info->type, addr, built);
                // Repeated after the write, because resizing a list of lists can create inner
                // lists that have no name yet.
                nameLists(*f.info->type, addr, f.info->name.c_str());
            }
        }
    }

    std::vector<Ref<GameObject>> out;
    out.reserve(roots.size());
    // Only the nodes listed in roots are returned; with roots {0, 4} these are the first and the
    // fifth object.
    for (int r : roots) out.emplace_back(built.objects[static_cast<std::size_t>(r)]);
    return out;
}

}  // namespace engine
