#pragma once
// A named node of the scene: active flag, tag, a Transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Runtime;

class GameObject : public Object {
    TV_CLASS(GameObject, Object)

    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // A new live object in the active scene (under parent when given).
    static GameObject& Create(std::string name, Transform* parent = nullptr);

    Transform& transform() const { return *transform_; }

    std::string tag = "Untagged";
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    // A template (a prefab held in memory) is never live: no lifecycle calls,
    // not found by searches; Instantiate copies it.
    bool isTemplate() const { return isTemplate_; }
    // The scene the object belongs to (-1: kept across loads).
    int sceneHandle() const { return scene_; }
    bool isDestroying() const { return destroying_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    // Adds a component of a registered type by its type info; nullptr when
    // the type cannot be created.
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    Ref<T> GetComponent() const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get()); p && !p->destroying_) return Ref<T>(p);
        return {};
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> out;
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) out.emplace_back(p);
        return out;
    }
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    Component* GetComponent(const TypeInfo& type) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Runtime;
    friend class Transform;
    void attach(std::unique_ptr<Component> c);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the Transform
    bool activeSelf_ = true;
    bool isTemplate_ = false;
    bool destroying_ = false;
    bool live_ = false;  // registered with a runtime
    int scene_ = 0;
};

template <class T>
Ref<T> GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy() && !isTemplate_) return {};
    if (auto r = GetComponent<T>()) return r;
    for (Transform* child : transform_->children())
        if (auto r = child->gameObject().GetComponentInChildren<T>(includeInactive)) return r;
    return {};
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Ref<T>> out;
    if (!includeInactive && !activeInHierarchy() && !isTemplate_) return out;
    for (auto& r : GetComponents<T>()) out.push_back(r);
    for (Transform* child : transform_->children())
        for (auto& r : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(r);
    return out;
}

template <class T>
Ref<T> Component::GetComponent() const { return gameObject().GetComponent<T>(); }
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject().GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
