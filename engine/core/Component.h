#pragma once
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Behaviour;
class Drawable;
class GameObject;
class Transform;
class VisualAnimation;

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

    // What the frame needs to know of a component, set once when it is added
    // to an object (its type never changes), so that drawing and animation
    // never ask dynamic_cast per component per frame. Null when it is not one.
    struct Kinds {
        const Drawable* drawable = nullptr;
        const VisualAnimation* animation = nullptr;  // changes how its object is drawn
        const Behaviour* behaviour = nullptr;        // has an enabled flag
    };
    const Kinds& kinds() const { return kinds_; }
    // Modules whose interfaces the core cannot see (drawing, animation) fill
    // in their part of Kinds; each probe runs on every component added.
    using KindProbe = void (*)(const Component&, Kinds&);
    static bool AddKindProbe(KindProbe probe);

private:
    friend class GameObject;
    friend class Runtime;
    void classify();

    GameObject* gameObject_ = nullptr;
    Kinds kinds_;
    bool destroying_ = false;  // Destroy was called; goes at the end of the frame
};

}  // namespace engine
