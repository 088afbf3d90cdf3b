/*
 * Turns queued pointer and key events into per-frame input state, and then into mouse callbacks on
 * colliders. BeginFrame drops the previous frame's edges and applies the queue in order to the
 * touches, the key bits and the primary pointer, listing each primary press and release in
 * transitions_. DispatchPointerCallbacks has to follow in the same frame, because it replays that
 * list, which the next BeginFrame clears. Between a press and its release, pressObject_ and
 * pressCollider_ remember what was hit, across frames if need be.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cassert>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

namespace engine {

// One byte of kHeld, kDown and kUp bits per KeyCode, indexed by the enum's value, so the values
// must run from 0 without gaps.
InputSystem::InputSystem() : keys_(EnumInfoOf<KeyCode>().values.size(), 0) { touches_.listName = "touches"; }

// A finger still down at this point is forgotten: its later up finds no touch and is ignored, and
// it counts again only after a new down.
void InputSystem::Clear() {
    queue_.clear();
    std::fill(keys_.begin(), keys_.end(), 0);
    touches_.clear();
    ignoredFingers_.clear();
    primaryFinger_.reset();
    primaryDown_ = primaryUp_ = false;
    pointer_ = {};
    transitions_.clear();
    pressObject_ = {};
    pressCollider_ = {};
}

// ---- events -----------------------------------------------------------------

void InputSystem::PointerDown(Vector2 s, int finger) { queue_.push_back({EventKind::Down, s, finger}); }
void InputSystem::PointerMove(Vector2 s, int finger) { queue_.push_back({EventKind::Move, s, finger}); }
void InputSystem::PointerUp(Vector2 s, int finger) { queue_.push_back({EventKind::Up, s, finger}); }
void InputSystem::KeyDown(KeyCode key) { queue_.push_back({EventKind::KeyDown, {}, 0, key}); }
void InputSystem::KeyUp(KeyCode key) { queue_.push_back({EventKind::KeyUp, {}, 0, key}); }

// Skips an ended touch, so a finger that lifted earlier this frame counts as up. The pointer
// refers into touches_ and is good only until that list changes.
Touch* InputSystem::downTouch(int finger) {
    for (Touch& t : touches_)
        if (t.fingerId == finger && t.phase != TouchPhase::Ended) return &t;
    return nullptr;
}

void InputSystem::BeginFrame() {
    for (auto& k : keys_) k &= kHeld;
    primaryDown_ = primaryUp_ = false;
    transitions_.clear();
    // An ended touch stays listed for the rest of its frame so that game code can see the Ended
    // phase. It must go before the loop below, which would otherwise mark it Stationary and bring
    // the finger back to life.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;

    // Handlers of this frame may inject more; those wait for the next frame.
    std::vector<Event> events = std::move(queue_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    queue_.clear();
    for (const Event& e : events) apply(e);
}

void InputSystem::apply(const Event& e) {
    switch (e.kind) {
        case EventKind::Down: {
            // An ignored finger stays ignored until its own up, even if the finger that shut it
            // out has lifted meanwhile.
            if (ignoredFingers_.count(e.finger)) return;
            if (downTouch(e.finger)) {  // a repeated down is a move
                apply({EventKind::Move, e.screen, e.finger});
                return;
            }
            bool othersDown = std::any_of(touches_.begin(), touches_.end(),
                                          [](const Touch& t) { return t.phase != TouchPhase::Ended; });
            if (othersDown && !Input::multiTouchEnabled) {
                ignoredFingers_.insert(e.finger);
                return;
            }
            // A finger that lifted earlier this frame comes back as one touch.
            std::erase_if(touches_, [&](const Touch& t) { return t.fingerId == e.finger; });
            touches_.push_back({e.finger, e.screen, TouchPhase::Began});
            // Only a new down can become primary. If fingers 0 and 1 are held and 0 lifts, finger
            // 1 is not promoted; the next finger to land is. An up and a down of finger 0 in one
            // frame set both primaryUp_ and primaryDown_ and list two transitions, release first.
            if (!primaryFinger_) {
                primaryFinger_ = e.finger;
                primaryDown_ = true;
                pointer_ = e.screen;
                transitions_.push_back({true, e.screen});
            }
            return;
        }
        case EventKind::Move: {
            if (ignoredFingers_.count(e.finger)) return;
            if (Touch* t = downTouch(e.finger)) {
                // Began is kept when the finger also moves in its first frame, so game code does
                // not miss the start; only the position changes.
                if (!(t->position == e.screen) && t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
                t->position = e.screen;
                if (primaryFinger_ == e.finger) pointer_ = e.screen;
            } else if (!primaryFinger_) {
                pointer_ = e.screen;  // a mouse moving with no button held
            }
            return;
        }
        case EventKind::Up: {
            // erase returns how many it removed, so this both swallows the up and lets the
            // finger's next down be judged afresh.
            if (ignoredFingers_.erase(e.finger)) return;
            Touch* t = downTouch(e.finger);
            if (!t) return;
            t->position = e.screen;
            t->phase = TouchPhase::Ended;
            if (primaryFinger_ == e.finger) {
                primaryFinger_.reset();
                primaryUp_ = true;
                pointer_ = e.screen;
                transitions_.push_back({false, e.screen});
            }
            return;
        }
        case EventKind::KeyDown:
        case EventKind::KeyUp: {
            auto i = static_cast<std::size_t>(e.key);
            assert(i < keys_.size() && "not a KeyCode");
            if (i >= keys_.size()) return;
            unsigned char& k = keys_[i];
            // A repeated key down while held changes nothing, so kDown shows once per press. The
            // release below leaves kDown set, so a tap within one frame reads as both down and up.
            if (e.kind == EventKind::KeyDown && !(k & kHeld)) k |= kHeld | kDown;
            if (e.kind == EventKind::KeyUp && (k & kHeld)) k = static_cast<unsigned char>((k & ~kHeld) | kUp);
            return;
        }
    }
}

bool InputSystem::keyBit(KeyCode key, unsigned char bit) const {
    auto i = static_cast<std::size_t>(key);
    return i < keys_.size() && (keys_[i] & bit);
}

// ---- collider pointer routing -----------------------------------------------

Ref<Collider2D> InputSystem::HitTest(Vector2 screen) const {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return {};
    Vector2 world = Camera::ScreenToWorld(Vector3(screen)).xy();
    std::vector<Collider2D*> hits;
    for (Collider2D* c : rt->physics().colliders())
        if (c->OverlapPoint(world)) hits.push_back(c);
    // Only where no shape is under the finger does a padded touch area count.
    if (hits.empty())
        for (Collider2D* c : rt->physics().colliders())
            if (c->hitBounds().Contains(Vector3(world))) hits.push_back(c);
    if (hits.empty()) return {};
    if (hits.size() == 1) return Ref<Collider2D>(hits.front());

    // Needed only to break a tie between several hits, so the hierarchy is not walked for none or
    // one.
    std::vector<GameObject*> order = rt->HierarchyOrder();
    auto rankOf = [&](const GameObject& go) {
        return static_cast<long>(std::find(order.begin(), order.end(), &go) - order.begin());
    };
    auto keyOf = [&](const GameObject& go) { return sortKey ? sortKey(go) : std::pair<int, int>{0, 0}; };
    Collider2D* best = hits.front();
    // Compared left to right: the sortKey pair first, then the place in the hierarchy, where later
    // wins. (1, 0, 4) beats (0, 5, 9).
    auto bestKey = std::tuple_cat(keyOf(best->gameObject()), std::tuple<long>{rankOf(best->gameObject())});
    for (std::size_t i = 1; i < hits.size(); ++i) {
        auto key = std::tuple_cat(keyOf(hits[i]->gameObject()), std::tuple<long>{rankOf(hits[i]->gameObject())});
        // Strictly greater, so of two colliders on one object, whose keys are equal, the first in
        // the physics list stays.
        if (key > bestKey) {
            best = hits[i];
            bestKey = key;
        }
    }
    return Ref<Collider2D>(best);
}

// Once the pressed object is found gone or inactive the press is dropped for good; reactivating it
// before the release brings no further callbacks.
GameObject* InputSystem::pressTarget() {
    GameObject* go = pressObject_.get();
    if (!go || go->isDestroying() || !go->activeInHierarchy()) {
        pressObject_ = {};
        pressCollider_ = {};
        return nullptr;
    }
    return go;
}

void InputSystem::send(GameObject& target, const char* what, void (Behaviour::*message)()) {
    Ref<GameObject> go(target);
    // Collected as Refs up front because a handler may add or remove components, which would upset
    // a loop over the live list.
    std::vector<Ref<Behaviour>> listeners;
    for (auto& c : target.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) listeners.emplace_back(b);
    Runtime& rt = Runtime::current();
    for (auto& r : listeners) {
        // A handler may destroy or deactivate the object; the rest then hear nothing.
        if (!go || go->isDestroying() || !go->activeInHierarchy()) return;
        Behaviour* b = r.get();
        if (b && b->enabled() && !b->isDestroying()) rt.CallGame(*b, what, [b, message] { (b->*message)(); });
    }
}

void InputSystem::DispatchPointerCallbacks() {
    bool pressedThisFrame = false;
    for (const Transition& t : transitions_) {
        if (t.down) {
            pressedThisFrame = true;
            // Cleared before the UI check, so a press that the UI takes or that hits nothing
            // leaves no target, and its drags and release reach no object.
            pressObject_ = {};
            pressCollider_ = {};
            if (uiBlocksPointer && uiBlocksPointer(t.screen)) continue;
            Ref<Collider2D> hit = HitTest(t.screen);
            if (!hit) continue;
            pressCollider_ = hit;
            pressObject_ = Ref<GameObject>(hit->gameObject());
            send(hit->gameObject(), "OnMouseDown", &Behaviour::OnMouseDown);
        } else {
            GameObject* go = pressTarget();
            Ref<Collider2D> pressed = pressCollider_;
            // Forgotten before any handler runs, so the press is already over for whatever
            // OnMouseUp sets off; the local copies carry on.
            pressObject_ = {};
            pressCollider_ = {};
            if (!go) continue;
            // Over the same collider at the moment of release, before OnMouseUp moves anything.
            bool asButton = pressed && HitTest(t.screen) == pressed;
            Ref<GameObject> keep(go);
            send(*go, "OnMouseUp", &Behaviour::OnMouseUp);
            if (asButton && keep && !keep->isDestroying() && keep->activeInHierarchy())
                send(*keep, "OnMouseUpAsButton", &Behaviour::OnMouseUpAsButton);
        }
    }
    // Drag goes to the pressed object on every later frame of the hold, wherever the pointer is
    // and even if it rests, but not in the frame of the press itself.
    if (primaryHeld() && !pressedThisFrame)
        if (GameObject* go = pressTarget()) send(*go, "OnMouseDrag", &Behaviour::OnMouseDrag);
}

}  // namespace engine
