#pragma once
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class GameObject;
class Transform;

// Something attached to a game object. Owned by its object; everyone else
// holds a Ref.
class Component : public Object {
    TV_CLASS(Component, Object)

    Component() = default;
    Component(const Component& o) : Object(o) {}  // the copy is attached by whoever made it
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const;
    Transform& transform() const;

    template <class T> Ref<T> GetComponent() const;
    template <class T> Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    bool CompareTag(std::string_view tag) const;
    bool isDestroying() const { return destroying_; }

    // Engine-internal: a component joins or leaves its subsystem (physics,
    // rendering, updates) when it is attached to a live object or destroyed.
    virtual void OnAttach() {}
    virtual void OnDetach() {}

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* gameObject_ = nullptr;
    bool destroying_ = false;  // Destroy was called; goes at the end of the frame
};

}  // namespace engine
