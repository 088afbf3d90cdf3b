#pragma once
// A component with an enabled flag and the lifecycle the engine calls:
// Awake → OnEnable → Start → (FixedUpdate, Update, LateUpdate)* → OnDisable → OnDestroy.
// Game behaviours derive from it; so do colliders and renderers, which only
// use the enabled flag.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
// Component::GetComponent<T> is defined there; a behaviour calling it must
// see the definition, not rely on another file instantiating it.
#include "engine/core/GameObject.h"

namespace engine {

class Collider2D;
struct Collision2D;
class Routine;
struct RoutineHandle;

class Behaviour : public Component {
    TV_CLASS(Behaviour, Component)

    Behaviour() = default;
    // A copy starts its own life: not awake, not started.
    Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contacts (see Physics2D): sent to every behaviour of both objects.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(Collision2D& /*collision*/) {}

    // Pointer over this object's collider (see Input).
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}

    // Calls the handler registered under name after delay seconds of game
    // time. A second call of a pending name adds a second call.
    void Invoke(std::string_view name, float delay);
    void InvokeRepeating(std::string_view name, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;
    // Calls a registered handler now, by name; false (and a logged error) when
    // this class has no handler of that name.
    bool CallHandler(std::string_view name);

    // Runs routine now up to its first wait; it then resumes from the frame loop.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

private:
    friend class Runtime;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;  // OnEnable called without a matching OnDisable
    bool listed_ = false;           // in the runtime's behaviour list
};

}  // namespace engine
