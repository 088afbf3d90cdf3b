#pragma once
// The runtime owns every live object and runs the frame. One runtime is
// current at a time (the game's, or a test's); the static facades
// (GameObject::Create, Destroy, SceneManager, Input, tweens) act on it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"

namespace engine {

class Scheduler;
class TweenManager;
class Physics2D;
class InputSystem;

struct SceneEntry {
    int index = 0;
    std::string name;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();           // asserts there is one
    static Runtime* currentOrNull() { return current_; }

    // ---- objects --------------------------------------------------------
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A template: held in memory, never live (see GameObject::isTemplate).
    GameObject& CreateTemplate(std::string name, Transform* parent = nullptr);
    // A deep copy of original (children, components, field values; references
    // into the copied tree point at the copy). Live in the active scene.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, Vector3 position, Transform* parent = nullptr);
    // Deferred to the end of the frame (or delay seconds of game time later).
    void Destroy(Object* object, float delay = 0);
    void DontDestroyOnLoad(GameObject& object);

    // While a build scope is open, new objects get no Awake/OnEnable; closing
    // the outermost scope activates them in creation order. Scene loading and
    // Instantiate use it so that every field is set before Awake.
    void BeginBuild();
    void EndBuild();
    struct BuildScope {
        Runtime& rt;
        explicit BuildScope(Runtime& r) : rt(r) { rt.BeginBuild(); }
        ~BuildScope() { rt.EndBuild(); }
    };

    // Live objects (not templates, not being destroyed), in creation order.
    std::vector<GameObject*> LiveObjects() const;
    GameObject* Find(std::string_view name) const;  // by name, active only
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->destroying_ || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components_)
                if (auto* p = dynamic_cast<T*>(c.get()); p && !p->destroying_) return p;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->destroying_ || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components_)
                if (auto* p = dynamic_cast<T*>(c.get()); p && !p->destroying_) out.push_back(p);
        }
        return out;
    }
    // Hierarchy order of live objects: parents before children, siblings in
    // order, roots in creation order. Later means drawn and hit on top on ties.
    std::vector<GameObject*> HierarchyOrder() const;
    std::size_t objectCount() const { return objects_.size(); }

    // ---- frame ----------------------------------------------------------
    // One frame of frameSeconds of wall time (capped at Time::maximumDeltaTime).
    void Frame(float frameSeconds);
    // n frames of exactly 1/60 s: the headless loop.
    void RunFrames(int n);
    static constexpr float kHeadlessFrame = 1.0f / 60.0f;
    std::function<void()> renderHook;  // called at the render step of each frame

    // Engine modules that need a slot in the frame register here once (at
    // static initialisation); the frame calls them in registration order.
    enum class FramePhase {
        Pointer,      // right after the collider pointer callbacks (UI events)
        AfterRender,  // right after the render step (audio clock)
    };
    using FrameHook = void (*)(Runtime&);
    static void AddFrameHook(FramePhase phase, FrameHook hook);

    // ---- scenes ---------------------------------------------------------
    void SetBuildTable(std::vector<SceneEntry> scenes);
    const std::vector<SceneEntry>& buildTable() const { return buildTable_; }
    // Builds scene index into the (empty) active scene; false when it cannot.
    std::function<bool(int index)> sceneBuilder;
    void RequestLoad(int index);               // at the end of this frame
    bool RequestLoad(std::string_view name);   // false (and logged) for an unknown name
    void LoadNow(int index);                   // outside a frame: tests and start-up
    int activeSceneIndex() const { return activeScene_.index; }
    const std::string& activeSceneName() const { return activeScene_.name; }
    std::optional<int> pendingLoad() const { return pendingLoad_; }
    int sceneLoads() const { return sceneLoads_; }

    // ---- calling into game code -----------------------------------------
    // The behaviour whose code is running now (none between calls); tweens
    // remember it so that callbacks into a destroyed behaviour never run.
    Handle currentCaller() const { return currentCaller_; }
    template <class F>
    void CallGame(Behaviour& b, const char* what, F&& f);
    bool inFrame() const { return inFrame_; }

    Scheduler& scheduler() { return *scheduler_; }
    TweenManager& tweens() { return *tweens_; }
    Physics2D& physics() { return *physics_; }
    InputSystem& input() { return *input_; }
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

    // Engine-internal, called by GameObject/Behaviour.
    void onAttach(GameObject& go, Component& c);
    void onActiveChanged(GameObject& go, bool wasActive);
    void onEnabledChanged(Behaviour& b);
    void onParentChanged(Transform& t, Transform* oldParent, bool wasActive);

private:
    GameObject& create(std::string name, Transform* parent, bool isTemplate);
    void activateObject(GameObject& go);          // this object only
    void activateTree(GameObject& go);
    void deactivateTree(GameObject& go);
    void runStarts();
    std::vector<Behaviour*>& snapshot();
    void flushDestroys();
    void destroyNow(GameObject& go);
    void doLoad(int index);
    void runHooks(FramePhase phase);
    GameObject& instantiate(const GameObject& original, const Vector3* position, Transform* parent);
    GameObject& cloneTree(const GameObject& src, Transform* parent, std::vector<std::pair<Handle, Object*>>& map);
    void markDestroying(GameObject& go);

    static inline Runtime* current_ = nullptr;
    static inline std::vector<Runtime*> live_;  // creation order

    std::vector<std::unique_ptr<GameObject>> objects_;    // live, creation order
    std::vector<std::unique_ptr<GameObject>> templates_;  // never live
    std::vector<Transform*> roots_;                       // live roots, creation order
    std::vector<Behaviour*> behaviours_;                  // live behaviours, creation order
    std::vector<Behaviour*> scratch_;                     // see snapshot()
    std::vector<RefBase> destroyQueue_;
    struct DelayedDestroy {
        RefBase target;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;

    int buildDepth_ = 0;
    std::vector<Ref<GameObject>> built_;  // created inside the open build scope

    std::vector<SceneEntry> buildTable_;
    SceneEntry activeScene_{-1, ""};
    int sceneHandle_ = 1;  // objects of the active scene carry it; kept objects carry -1
    std::optional<int> pendingLoad_;
    int sceneLoads_ = 0;

    double fixedAccumulator_ = 0;
    Handle currentCaller_{};
    bool inFrame_ = false;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Physics2D> physics_;
    std::unique_ptr<InputSystem> input_;

    friend class GameObject;
};

template <class F>
void Runtime::CallGame(Behaviour& b, const char* what, F&& f) {
    Handle saved = currentCaller_;
    currentCaller_ = b.handle();
    Guarded(&b, what, std::forward<F>(f));
    currentCaller_ = saved;
}

// Unity-style free functions for game code.
inline void Destroy(Object* o, float delay = 0) { Runtime::current().Destroy(o, delay); }
inline void Destroy(Object& o, float delay = 0) { Runtime::current().Destroy(&o, delay); }
inline void Destroy(const RefBase& r, float delay = 0) { Runtime::current().Destroy(r.getObject(), delay); }
inline void DontDestroyOnLoad(GameObject& o) { Runtime::current().DontDestroyOnLoad(o); }
inline GameObject& Instantiate(const GameObject& o, Transform* parent = nullptr) {
    return Runtime::current().Instantiate(o, parent);
}
inline GameObject& Instantiate(const GameObject& o, Vector3 pos, Transform* parent = nullptr) {
    return Runtime::current().Instantiate(o, pos, parent);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) { return Runtime::current().FindObjectOfType<T>(includeInactive); }
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Runtime::current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
