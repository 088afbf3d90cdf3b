/*
 * Builds a scene node around its Transform, derives its active state from its ancestors, and adds
 * and finds components. New components pass through attach, which hands them to the runtime only
 * when the object is live and not a template.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

TV_REGISTER(GameObject)

GameObject::GameObject(std::string n) {
    name = std::move(n);
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    // Wired by hand rather than through attach, so the Transform is neither classified nor
    // announced to the runtime.
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go in reverse order, the Transform last.
    while (!components_.empty()) components_.pop_back();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return Runtime::current().CreateObject(std::move(name), parent);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // Read before the flag changes: under an inactive parent it is false both before and after,
    // which lets the runtime tell a real change from none.
    bool was = activeInHierarchy();
    activeSelf_ = value;
    if (live_ && !isTemplate_)
        if (auto* rt = Runtime::currentOrNull()) rt->onActiveChanged(*this, was);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    // Taken now because c is empty once moved into the list; owner, kinds and list entry are all
    // set before the runtime hears of it.
    Component& ref = *c;
    c->gameObject_ = this;
    c->classify();
    components_.push_back(std::move(c));
    if (live_ && !isTemplate_)
        if (auto* rt = Runtime::currentOrNull()) rt->onAttach(*this, ref);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Error("cannot add a " + type.name + " component to \"" + name + "\"");
        return nullptr;
    }
    auto c = type.create();
    Component* p = c.get();
    attach(std::move(c));
    return p;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->destroying_ && c->type().IsA(type)) return c.get();
    return nullptr;
}

}  // namespace engine
