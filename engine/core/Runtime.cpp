/*
 * Owns the game objects and drives them through each frame, from input through fixed steps,
 * updates, tweens and rendering to the freeing of what was destroyed. Objects enter through create
 * and components through onAttach; flags on each behaviour record which lifecycle calls it has
 * had, so the several activation paths can overlap without repeating Awake or OnEnable. While a
 * build is open, activation is only queued in built_, and closing the outermost build delivers it.
 * Destroy marks and queues, and flushDestroys later runs the callbacks and releases memory. A
 * scene load uses both mechanisms: it flushes the old roots, then builds the new scene inside a
 * build scope.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/schedule/Scheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Runtime::Runtime()
    : scheduler_(std::make_unique<Scheduler>()),
      tweens_(std::make_unique<TweenManager>()),
      physics_(std::make_unique<Physics2D>()),
      input_(std::make_unique<InputSystem>()) {
    // live_ keeps runtimes in order of creation, so the newest is current and the destructor can
    // fall back to the one before it.
    live_.push_back(this);
    current_ = this;
}

Runtime::~Runtime() {
    // Tear down without lifecycle calls: nothing of the game runs any more.
    scheduler_->Clear();
    tweens_->Clear();
    physics_->Clear();
    input_->Clear();
    // These lists hold plain pointers into objects_, so they are emptied before the objects go.
    behaviours_.clear();
    roots_.clear();
    // Every live component is detached before the first object is freed, so OnDetach does not run
    // against a half-released set of objects.
    for (auto& o : objects_)
        for (auto& c : o->components_) c->OnDetach();
    objects_.clear();
    templates_.clear();
    // The most recent runtime still alive becomes current again.
    std::erase(live_, this);
    if (current_ == this) current_ = live_.empty() ? nullptr : live_.back();
}

Runtime& Runtime::current() {
    // A Runtime must exist before this is called.
    assert(current_ && "no engine runtime");
    return *current_;
}

// ---- objects ----------------------------------------------------------------

GameObject& Runtime::create(std::string name, Transform* parent, bool isTemplate) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *go;
    Transform& t = ref.transform();
    // Both ends of the link are written directly. The object is not live yet, so the bookkeeping
    // in onParentChanged does not apply.
    if (parent) {
        t.parent_ = parent;
        parent->children_.push_back(&t);
    }
    // Anything created under a template is itself a template, whatever the caller asked for. It
    // returns before live_, the root list and OnAttach, so it never takes part in the running
    // scene.
    if (isTemplate || (parent && parent->gameObject().isTemplate_)) {
        ref.isTemplate_ = true;
        templates_.push_back(std::move(go));
        return ref;
    }
    ref.live_ = true;
    // A child takes its parent's scene, so one created under an object kept across loads is marked
    // -1 as well.
    ref.scene_ = parent ? parent->gameObject().scene_ : sceneHandle_;
    objects_.push_back(std::move(go));
    if (!parent) roots_.push_back(&t);
    t.OnAttach();
    if (buildDepth_ > 0) built_.emplace_back(&ref);
    return ref;
}

GameObject& Runtime::CreateObject(std::string name, Transform* parent) { return create(std::move(name), parent, false); }
GameObject& Runtime::CreateTemplate(std::string name, Transform* parent) { return create(std::move(name), parent, true); }

void Runtime::onAttach(GameObject& go, Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        behaviours_.push_back(b);
        b->listed_ = true;
    }
    c.OnAttach();
    // During a build the object is only noted. It may be noted many times, once per component,
    // which is harmless because activation checks the flags of each behaviour.
    if (buildDepth_ > 0) {
        built_.emplace_back(&go);
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && go.activeInHierarchy()) {
        if (!b->awoken_) {
            // Set before the call, so that an Awake which leads back to activation of this object
            // does not run again.
            b->awoken_ = true;
            CallGame(*b, "Awake", [b] { b->Awake(); });
        }
        // Everything is tested again because Awake may have disabled or destroyed the behaviour,
        // deactivated its object, or already caused OnEnable.
        if (b->enabled_ && !b->enableDelivered_ && !b->destroying_ && go.activeInHierarchy()) {
            b->enableDelivered_ = true;
            CallGame(*b, "OnEnable", [b] { b->OnEnable(); });
        }
    }
}

// Gives each behaviour its Awake and then its OnEnable before moving to the next component. A
// disabled behaviour still gets Awake; its OnEnable waits until it is enabled.
void Runtime::activateObject(GameObject& go) {
    // Index loop: Awake may add components to its own object.
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        // A handler of an earlier component may have switched the object off, in which case the
        // rest wait for the next activation.
        if (!go.activeInHierarchy()) return;
        auto* b = dynamic_cast<Behaviour*>(go.components_[i].get());
        if (!b || b->destroying_) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            CallGame(*b, "Awake", [b] { b->Awake(); });
            if (!go.activeInHierarchy()) return;
        }
        if (b->enabled_ && !b->enableDelivered_) {
            b->enableDelivered_ = true;
            CallGame(*b, "OnEnable", [b] { b->OnEnable(); });
        }
    }
}

// Works from parent to children, so a parent's Awake and OnEnable come before those of its
// descendants.
void Runtime::activateTree(GameObject& go) {
    if (go.destroying_ || !go.activeInHierarchy()) return;
    activateObject(go);
    // Copied because handlers may add or move children while the loop runs.
    std::vector<Transform*> kids = go.transform().children();
    for (Transform* k : kids) {
        Ref<GameObject> child(&k->gameObject());
        if (child && child->activeSelf_) activateTree(*child);
    }
}

// Runs after the object has already become inactive, and visits the parent before its children.
void Runtime::deactivateTree(GameObject& go) {
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(go.components_[i].get());
        if (!b) continue;
        scheduler_->StopAll(*b);  // routines end with their object's activity
        // OnDisable goes only to behaviours that had OnEnable, which keeps the two calls paired.
        // Clearing the flag lets a later activation deliver OnEnable again.
        if (b->enableDelivered_) {
            b->enableDelivered_ = false;
            CallGame(*b, "OnDisable", [b] { b->OnDisable(); });
        }
    }
    std::vector<Transform*> kids = go.transform().children();
    // A child that was already switched off itself had its calls at that time, so its branch is
    // skipped.
    for (Transform* k : kids)
        if (k->gameObject().activeSelf_) deactivateTree(k->gameObject());
}

// wasActive is the state in the hierarchy before the change. Switching on a child below an
// inactive parent leaves both states false, so nothing is called.
void Runtime::onActiveChanged(GameObject& go, bool wasActive) {
    bool now = go.activeInHierarchy();
    if (now == wasActive) return;
    if (now) {
        // Only activation waits for the end of a build; deactivation takes effect at once.
        if (buildDepth_ > 0)
            built_.emplace_back(&go);
        else
            activateTree(go);
    } else {
        deactivateTree(go);
    }
}

void Runtime::onEnabledChanged(Behaviour& b) {
    GameObject& go = b.gameObject();
    // On a template or an inactive object the changed flag is enough, since activateObject reads
    // it when the object comes alive.
    if (!go.live_ || go.isTemplate_ || !go.activeInHierarchy()) return;
    if (b.enabled_) {
        if (buildDepth_ > 0) {
            built_.emplace_back(&go);
            return;
        }
        if (!b.awoken_) {
            b.awoken_ = true;
            CallGame(b, "Awake", [&b] { b.Awake(); });
        }
        // Awake may have disabled or destroyed the behaviour, or already triggered OnEnable, so
        // the conditions are checked afresh.
        if (!b.enableDelivered_ && b.enabled_ && !b.destroying_) {
            b.enableDelivered_ = true;
            CallGame(b, "OnEnable", [&b] { b.OnEnable(); });
        }
    } else if (b.enableDelivered_) {
        b.enableDelivered_ = false;
        CallGame(b, "OnDisable", [&b] { b.OnDisable(); });
    }
}

void Runtime::onParentChanged(Transform& t, Transform* oldParent, bool wasActive) {
    GameObject& go = t.gameObject();
    if (!go.live_ || go.isTemplate_) return;
    // roots_ must hold exactly the live objects without a parent: HierarchyOrder starts from it
    // and doLoad picks from it what to destroy.
    if (!oldParent && t.parent_) roots_.erase(std::remove(roots_.begin(), roots_.end(), &t), roots_.end());
    if (oldParent && !t.parent_) roots_.push_back(&t);
    // The whole subtree joins the new parent's scene, including the -1 that survives loads. An
    // object moved to the top level keeps the scene it had.
    if (t.parent_) {
        int scene = t.parent_->gameObject().scene_;
        std::vector<Transform*> stack{&t};
        while (!stack.empty()) {
            Transform* x = stack.back();
            stack.pop_back();
            x->gameObject().scene_ = scene;
            for (Transform* c : x->children_) stack.push_back(c);
        }
    }
    // The object's own switch has not changed, but new ancestors can make it active or inactive.
    onActiveChanged(go, wasActive);
}

// Builds nest; the matching EndBuild calls count the depth back down.
void Runtime::BeginBuild() { ++buildDepth_; }

void Runtime::EndBuild() {
    assert(buildDepth_ > 0);
    // Only the outermost end activates, so nested copies wait until the whole build is complete.
    if (--buildDepth_ > 0) return;
    // Activation may build more (an Awake that instantiates); those join the list.
    for (std::size_t i = 0; i < built_.size(); ++i) {
        // Copied out of the list, because activation can append to built_ and move its storage. If
        // a handler opens and closes a build of its own, that inner call walks the list from the
        // start and clears it; the lifecycle flags absorb the second visit, and this loop then
        // finds nothing left.
        Ref<GameObject> go = built_[i];
        if (go && go->live_) activateTree(*go);
    }
    built_.clear();
}

// Applies to the entire tree the object belongs to, starting from its root, because doLoad decides
// by root. The mark -1 is what it skips.
void Runtime::DontDestroyOnLoad(GameObject& object) {
    Transform& root = object.transform().root();
    std::vector<Transform*> stack{&root};
    while (!stack.empty()) {
        Transform* x = stack.back();
        stack.pop_back();
        x->gameObject().scene_ = -1;
        for (Transform* c : x->children_) stack.push_back(c);
    }
}

// In order of creation and including inactive objects, unlike the searches below.
std::vector<GameObject*> Runtime::LiveObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroying_) out.push_back(o.get());
    return out;
}

// A linear scan in order of creation: with duplicate names the oldest active object wins, and
// nullptr means no match.
GameObject* Runtime::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroying_ && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroying_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroying_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

// Parents come before their children and siblings keep their order. Pushing in reverse makes the
// stack pop the first one first: roots A and D, with B and C under A, give A, B, C, D.
std::vector<GameObject*> Runtime::HierarchyOrder() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    std::vector<Transform*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (!t->gameObject().destroying_) out.push_back(&t->gameObject());
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// ---- instantiate --------------------------------------------------------------

GameObject& Runtime::cloneTree(const GameObject& src, Transform* parent, std::vector<std::pair<Handle, Object*>>& map) {
    // The copy of a template is an ordinary live object, unless its new parent is a template.
    GameObject& copy = create(src.name, parent, false);
    copy.tag = src.tag;
    // Written directly, without activation calls; the build scope opened by instantiate activates
    // the finished copy.
    copy.activeSelf_ = src.activeSelf_;
    Transform& t = copy.transform();
    t.localPosition_ = src.transform().localPosition_;
    t.localEulerZ_ = src.transform().localEulerZ_;
    t.localScale_ = src.transform().localScale_;
    // Pairs each original's handle with its copy, for remapRefs to translate by once the tree is
    // complete.
    map.emplace_back(src.handle(), &copy);
    map.emplace_back(src.transform().handle(), &t);
    // Index 0 is the Transform, which create has already made and whose values were copied above.
    for (std::size_t i = 1; i < src.components_.size(); ++i) {
        const Component& c = *src.components_[i];
        if (c.destroying_) continue;
        // A type without a clone function is logged and left out, and the rest of the tree is
        // still copied.
        if (!c.type().clone) {
            Log::Error("cannot copy the " + c.type().name + " of \"" + src.name + "\"");
            continue;
        }
        auto cc = c.type().clone(c);
        map.emplace_back(c.handle(), cc.get());
        copy.attach(std::move(cc));
    }
    for (Transform* child : src.transform().children_)
        if (!child->gameObject().destroying_) cloneTree(child->gameObject(), &t, map);
    return copy;
}

static void remapRefs(Object& obj, const std::vector<std::pair<Handle, Object*>>& map) {
    // Redirects a reference only if its target was copied too. One to a sibling inside the tree
    // moves to the new sibling, while one to an object outside finds no entry and stays as it is.
    auto lookup = [&](RefBase& r) {
        for (auto& [from, to] : map)
            if (from == r.handle()) {
                r.setHandle(to->handle());
                return;
            }
    };
    obj.type().ForEachField([&](const FieldInfo& f) { ForEachRef(*f.type, f.address(obj), lookup); });
}

GameObject& Runtime::instantiate(const GameObject& original, const Vector3* position, Transform* parent) {
    // Holds back Awake and OnEnable until references, name and position are in place. They run
    // when the scope closes, or later if an outer build is still open.
    BuildScope scope(*this);
    std::vector<std::pair<Handle, Object*>> map;
    GameObject& copy = cloneTree(original, parent, map);
    // Only the top object is renamed: \"Enemy\" becomes \"Enemy(Clone)\", and its children keep
    // their names.
    copy.name = original.name + "(Clone)";
    // References inside the copied tree point at the copy, as a prefab's do.
    for (auto& [from, to] : map)
        if (dynamic_cast<Component*>(to)) remapRefs(*to, map);
    // Without a position the copy keeps the local position of the original.
    if (position) copy.transform().SetPosition(*position);
    return copy;
}

GameObject& Runtime::Instantiate(const GameObject& original, Transform* parent) {
    return instantiate(original, nullptr, parent);
}
GameObject& Runtime::Instantiate(const GameObject& original, Vector3 position, Transform* parent) {
    return instantiate(original, &position, parent);
}

// ---- destroy ------------------------------------------------------------------

void Runtime::markDestroying(GameObject& go) {
    // Marking the whole tree at once makes searches and frame phases pass over it immediately,
    // although its memory stays valid until the flush.
    go.destroying_ = true;
    for (auto& c : go.components_) c->destroying_ = true;
    for (Transform* k : go.transform().children_) markDestroying(k->gameObject());
}

void Runtime::Destroy(Object* object, float delay) {
    if (!object) return;
    // The delay counts in scaled game time: asked at 10 with a delay of 2, it falls due at 12. The
    // checked handle reads as null if the target goes sooner, and Destroy then does nothing.
    if (delay > 0) {
        delayedDestroys_.push_back({RefBase(object), Time::time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // A tree already marked is not queued again.
        if (go->destroying_) return;
        markDestroying(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        // An object depends on its Transform for its place in the hierarchy, so the request is
        // refused and the object stays.
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("a Transform cannot be destroyed on its own (\"" + c->gameObject().name + "\")");
            return;
        }
        if (c->destroying_) return;
        c->destroying_ = true;
    }
    destroyQueue_.emplace_back(object);
}

void Runtime::flushDestroys() {
    if (!delayedDestroys_.empty()) {
        std::vector<DelayedDestroy> due;
        // Due entries are taken out first and then go through the ordinary Destroy, which puts
        // them in the queue emptied below.
        std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
            if (d.at > Time::time) return false;
            due.push_back(d);
            return true;
        });
        for (auto& d : due) Destroy(d.target.getObject());
    }
    // Callbacks may destroy more. Those land in the emptied queue and are handled by another round
    // of this same flush.
    while (!destroyQueue_.empty()) {
        std::vector<RefBase> batch = std::move(destroyQueue_);
        destroyQueue_.clear();

        // 1. Callbacks, while every tree is still intact.
        auto goodbye = [&](Behaviour& b) {
            // A behaviour that never awoke gets neither call, and one that is currently disabled
            // gets only OnDestroy.
            if (b.enableDelivered_) {
                b.enableDelivered_ = false;
                CallGame(b, "OnDisable", [&b] { b.OnDisable(); });
            }
            if (b.awoken_) CallGame(b, "OnDestroy", [&b] { b.OnDestroy(); });
        };
        std::vector<GameObject*> deadRoots;
        std::vector<Component*> deadComponents;
        for (auto& r : batch) {
            Object* o = r.getObject();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                deadRoots.push_back(go);
                std::vector<Transform*> stack{&go->transform()};
                while (!stack.empty()) {
                    Transform* t = stack.back();
                    stack.pop_back();
                    // Counted by index with the size read each time, since a callback may add
                    // components to this object.
                    for (std::size_t i = 0; i < t->gameObject().components_.size(); ++i)
                        if (auto* b = dynamic_cast<Behaviour*>(t->gameObject().components_[i].get())) goodbye(*b);
                    for (Transform* k : t->children_) stack.push_back(k);
                }
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                deadComponents.push_back(c);
                if (auto* b = dynamic_cast<Behaviour*>(c)) goodbye(*b);
            }
        }

        // 2. Unlink and free.
        std::unordered_set<const Object*> dead;
        // The trees are walked again because callbacks may have added or moved objects since
        // Destroy marked them. What hangs below a root now is what dies.
        for (GameObject* root : deadRoots) {
            if (!HandleTable::Resolve(root->handle())) continue;
            std::vector<Transform*> stack{&root->transform()};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                GameObject& g = t->gameObject();
                g.destroying_ = true;
                dead.insert(&g);
                for (auto& c : g.components_) {
                    c->destroying_ = true;
                    dead.insert(c.get());
                }
                for (Transform* k : t->children_) stack.push_back(k);
            }
        }
        for (Component* c : deadComponents) dead.insert(c);
        // Routines and pending invokes are dropped while the behaviours still exist, so none can
        // fire into freed memory.
        for (const Object* o : dead)
            if (auto* b = dynamic_cast<const Behaviour*>(o)) {
                scheduler_->StopAll(*b);
                scheduler_->CancelInvoke(*b);
            }
        for (const Object* o : dead)
            if (auto* c = dynamic_cast<const Component*>(o); c && c->gameObject_->live_)
                const_cast<Component*>(c)->OnDetach();
        // The plain pointers leave these lists before the objects and components they point to are
        // released.
        std::erase_if(behaviours_, [&](Behaviour* b) { return dead.count(b) > 0; });
        std::erase_if(roots_, [&](Transform* t) { return dead.count(&t->gameObject()) > 0; });
        // Only a surviving parent needs its child list corrected. When a child and its parent die
        // in the same batch, the link disappears with them.
        for (GameObject* root : deadRoots)
            if (dead.count(root) && root->transform().parent_ && !dead.count(&root->transform().parent_->gameObject()))
                root->transform().detachFromParent();
        // Components destroyed on their own are freed here, before objects_ is trimmed, because
        // reaching the owner's list needs the owner alive.
        for (Component* c : deadComponents) {
            auto& list = c->gameObject_->components_;
            std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        // Some addresses in dead already belong to freed components, so from here on the set is
        // only compared against and not dereferenced.
        std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& g) { return dead.count(g.get()) > 0; });
        std::erase_if(templates_, [&](const std::unique_ptr<GameObject>& g) { return dead.count(g.get()) > 0; });
    }
}

// ---- scenes -------------------------------------------------------------------

void Runtime::SetBuildTable(std::vector<SceneEntry> scenes) { buildTable_ = std::move(scenes); }

// Only notes the wish, and the last request in a frame wins. Frame carries it out after everything
// else, so handlers do not lose their scene midway.
void Runtime::RequestLoad(int index) { pendingLoad_ = index; }

bool Runtime::RequestLoad(std::string_view name) {
    for (auto& e : buildTable_)
        if (e.name == name) {
            pendingLoad_ = e.index;
            return true;
        }
    // An unknown name leaves any earlier request standing.
    Log::Error("no scene named \"" + std::string(name) + "\" in the build table");
    return false;
}

void Runtime::LoadNow(int index) {
    // Drops a waiting request, so that the end of the frame does not load another scene over this
    // one.
    pendingLoad_.reset();
    doLoad(index);
}

void Runtime::doLoad(int index) {
    std::vector<Transform*> roots = roots_;
    // Checking roots is enough, since Destroy takes the whole tree below each.
    for (Transform* t : roots)
        if (t->gameObject().scene_ != -1) Destroy(&t->gameObject());
    // Flushed at once, so the old scene's OnDestroy calls finish before the new scene is built.
    flushDestroys();
    scheduler_->Prune();
    // Each load gets a new number, even for the same index, and create stamps it on new top-level
    // objects.
    ++sceneHandle_;
    ++sceneLoads_;
    activeScene_ = {index, ""};
    for (auto& e : buildTable_)
        if (e.index == index) activeScene_.name = e.name;
    Time::timeSinceLevelLoad = 0;
    // Leftover time from the old scene must not cause a fixed step in the new one.
    fixedAccumulator_ = 0;
    bool ok = false;
    {
        BuildScope scope(*this);
        // The call runs first, so the ok on the right is what the builder returned. Success needs
        // both that and Guarded's own result; with no builder set, ok stays false and the error is
        // logged.
        if (sceneBuilder) ok = Guarded(nullptr, "scene load", [&] { ok = sceneBuilder(index); }) && ok;
    }
    if (!ok) Log::Error("scene " + std::to_string(index) + " could not be opened");
}

// ---- the frame ----------------------------------------------------------------

namespace {
std::vector<std::pair<Runtime::FramePhase, Runtime::FrameHook>>& frameHooks() {
    // Built on first use, so hooks can be registered from static initialisers in any order. The
    // list is shared by all runtimes.
    static std::vector<std::pair<Runtime::FramePhase, Runtime::FrameHook>> h;
    return h;
}
}  // namespace

void Runtime::AddFrameHook(FramePhase phase, FrameHook hook) { frameHooks().emplace_back(phase, hook); }

void Runtime::runHooks(FramePhase phase) {
    // Hooks run in order of registration. A hook must not register another, since that could move
    // the list being walked.
    for (auto& entry : frameHooks()) {
        FrameHook& hook = entry.second;  // captured below, so not a structured binding
        if (entry.first == phase) Guarded(nullptr, "frame hook", [&] { hook(*this); });
    }
}

// The behaviour list as it stands, in a buffer reused every phase so that a
// steady frame allocates nothing. Phases never nest, so one buffer serves.
std::vector<Behaviour*>& Runtime::snapshot() {
    scratch_.assign(behaviours_.begin(), behaviours_.end());
    return scratch_;
}

// Start is given once, and only after OnEnable: a behaviour that is disabled now keeps its turn
// for a later call.
void Runtime::runStarts() {
    std::vector<Behaviour*>& list = snapshot();
    for (Behaviour* b : list)
        if (!b->started_ && b->enableDelivered_ && !b->destroying_) {
            b->started_ = true;
            CallGame(*b, "Start", [b] { b->Start(); });
        }
}

// The whole frame, in order. Behaviour lists are walked over a copy: what a
// handler creates joins next frame, and nothing is freed before the end.
void Runtime::Frame(float frameSeconds) {
    inFrame_ = true;
    // A long stall is cut to the maximum step and a negative time to 0, so the unscaled clock can
    // fall behind real time too.
    float dt = std::clamp(frameSeconds, 0.0f, Time::maximumDeltaTime);
    Time::unscaledDeltaTime = dt;
    Time::deltaTime = dt * Time::timeScale;
    Time::unscaledTime += dt;
    Time::time += Time::deltaTime;
    Time::timeSinceLevelLoad += Time::deltaTime;
    ++Time::frameCount;

    // 1. Input: this frame's pointer and key state.
    input_->BeginFrame();
    // Behaviours waiting since the last frame (a scene just opened) start
    // before any press is routed, so a finger already down meets the scene
    // as their Start leaves it (a panel a Start hides takes no press).
    runStarts();
    // 2. Pointer callbacks on colliders.
    input_->DispatchPointerCallbacks();
    runHooks(FramePhase::Pointer);
    // 3. Start of behaviours that the pointer callbacks made.
    runStarts();
    // 4. Fixed steps, each followed by a contact check. None at time scale 0.
    fixedAccumulator_ += Time::deltaTime;
    // Kept because each fixed step replaces deltaTime with its own length.
    const float frameDelta = Time::deltaTime;
    // Time left over carries into the next frame: 0.05 with a step of 0.02 runs two steps and
    // keeps 0.01. The small tolerance lets a sum that rounding left just short still count as a
    // full step.
    while (fixedAccumulator_ + 1e-7 >= Time::fixedDeltaTime && Time::fixedDeltaTime > 0) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        Time::deltaTime = Time::fixedDeltaTime;
        std::vector<Behaviour*>& list = snapshot();
        for (Behaviour* b : list)
            if (b->started_ && b->enableDelivered_ && !b->destroying_)
                CallGame(*b, "FixedUpdate", [b] { b->FixedUpdate(); });
        physics_->CheckContacts();
    }
    // Restored so that Update and the tweens see the length of the frame and not of a fixed step.
    Time::deltaTime = frameDelta;
    // 5. Update.
    {
        std::vector<Behaviour*>& list = snapshot();
        // The flags are read just before each call, so a behaviour disabled or destroyed by an
        // earlier one in this pass is skipped. One made since the last runStarts has no Start yet
        // and waits.
        for (Behaviour* b : list)
            if (b->started_ && b->enableDelivered_ && !b->destroying_) CallGame(*b, "Update", [b] { b->Update(); });
    }
    // 6. Invokes that are due, then routines whose wait is over.
    scheduler_->Step();
    // 7. Tweens.
    tweens_->Update(Time::deltaTime, Time::unscaledDeltaTime);
    // Contacts once more, so that what the pointer, handlers and tweens moved is seen.
    physics_->CheckContacts();
    // 8. LateUpdate.
    {
        std::vector<Behaviour*>& list = snapshot();
        for (Behaviour* b : list)
            if (b->started_ && b->enableDelivered_ && !b->destroying_)
                CallGame(*b, "LateUpdate", [b] { b->LateUpdate(); });
    }
    // 9. Render.
    if (renderHook) Guarded(nullptr, "render", renderHook);
    runHooks(FramePhase::AfterRender);
    // 10. Deferred destroys.
    flushDestroys();
    scheduler_->Prune();
    // 11. A scene load asked for during the frame.
    if (pendingLoad_) {
        int index = *pendingLoad_;
        // Cleared before loading, so a request made by the new scene's own Awake is kept for the
        // next frame.
        pendingLoad_.reset();
        doLoad(index);
    }
    inFrame_ = false;
}

void Runtime::RunFrames(int n) {
    // Every frame gets the same length however long it really takes, so time advances identically
    // on each run.
    for (int i = 0; i < n; ++i) Frame(kHeadlessFrame);
}

}  // namespace engine
