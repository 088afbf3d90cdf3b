#pragma once
// The runtime's collider registry and contact tracking.
//
// Colliders register when attached to a live object and leave when
// destroyed. CheckContacts (after every fixed step, and once a frame after
// Update and tweens) finds every pair of colliders on different objects that
// overlap now — circle–circle by distance, anything else by bounds, touching
// counts — and compares with the pairs it saw last time:
//  - a new pair sends OnTriggerEnter2D (either is a trigger) or
//    OnCollisionEnter2D (neither is) to every behaviour of both objects;
//  - a pair that no longer overlaps sends the matching exit, unless it ended
//    because one of its colliders is being destroyed: then nothing is sent.
// Pairs are keyed by handle, so a destroyed collider never dangles.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider2D;

class Physics2D {
public:
    void Register(Collider2D& c);
    void Unregister(Collider2D& c);
    void CheckContacts();
    // Forgets every collider and contact without sending anything.
    void Clear();

    // Registered colliders, in registration order.
    std::vector<Collider2D*> colliders() const;
    // Registered colliders whose shape contains point, in registration order.
    std::vector<Ref<Collider2D>> CollidersAt(Vector2 point) const;
    // Pairs overlapping at the last check.
    std::size_t contactCount() const { return contacts_.size(); }

    // The current runtime's colliders whose shape contains point.
    static std::vector<Ref<Collider2D>> OverlapPointAll(Vector2 point);

private:
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    struct Contact {
        Ref<Collider2D> a, b;  // a registered before b
        bool trigger = false;  // decided when the pair began
    };
    using Entry = std::pair<Key, Contact>;
    static Key keyOf(const Collider2D& a, const Collider2D& b);

    std::vector<Ref<Collider2D>> colliders_;
    // Sorted by key, each key once. A check builds the next set in now_ and
    // swaps, so that neither reallocates once the scene has settled.
    std::vector<Entry> contacts_, now_;
};

}  // namespace engine
