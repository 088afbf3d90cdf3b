#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"

namespace engine {

namespace {

std::uint64_t packed(Handle h) { return (std::uint64_t{h.index} << 32) | h.generation; }

bool gone(const Ref<Collider2D>& c) { return !c || c->isDestroying(); }

// ca and cb: the colliders as circles, null when not one.
bool overlaps(const Bounds& ab, const CircleCollider2D* ca, const Bounds& bb, const CircleCollider2D* cb) {
    if (!ab.Intersects(bb)) return false;
    if (!ca || !cb) return true;
    float r = ca->worldRadius() + cb->worldRadius();
    Vector2 d = ca->worldCenter() - cb->worldCenter();
    return d.x * d.x + d.y * d.y <= r * r;
}

// Every behaviour of the object hears about its contacts, enabled or not, so
// that a disabled script can still react; only ones being destroyed are skipped.
template <class F>
void tellObject(GameObject& go, const char* what, F&& f) {
    std::vector<Ref<Behaviour>> listeners;
    for (auto& c : go.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) listeners.emplace_back(b);
    Runtime& rt = Runtime::current();
    for (auto& r : listeners) {
        Behaviour* b = r.get();
        if (b && !b->isDestroying()) rt.CallGame(*b, what, [&] { f(*b); });
    }
}

// One side of a contact: self's object hears about other.
void tell(Collider2D& self, Collider2D& other, bool trigger, bool enter) {
    if (trigger) {
        Ref<Collider2D> otherRef(other);
        tellObject(self.gameObject(), enter ? "OnTriggerEnter2D" : "OnTriggerExit2D", [&](Behaviour& b) {
            if (Collider2D* o = otherRef.get()) enter ? b.OnTriggerEnter2D(*o) : b.OnTriggerExit2D(*o);
        });
    } else {
        Collision2D c{Ref<Collider2D>(other), Ref<GameObject>(other.gameObject()), Ref<Collider2D>(self)};
        tellObject(self.gameObject(), enter ? "OnCollisionEnter2D" : "OnCollisionExit2D", [&](Behaviour& b) {
            Collision2D copy = c;  // a handler may overwrite what it was given
            enter ? b.OnCollisionEnter2D(copy) : b.OnCollisionExit2D(copy);
        });
    }
}

}  // namespace

Physics2D::Key Physics2D::keyOf(const Collider2D& a, const Collider2D& b) {
    std::uint64_t x = packed(a.handle()), y = packed(b.handle());
    return x < y ? Key{x, y} : Key{y, x};
}

void Physics2D::Register(Collider2D& c) {
    for (auto& r : colliders_)
        if (r.get() == &c) return;
    colliders_.emplace_back(c);
}

void Physics2D::Unregister(Collider2D& c) {
    Handle h = c.handle();
    std::erase_if(colliders_, [&](const Ref<Collider2D>& r) { return r.handle() == h || !r; });
    std::erase_if(contacts_, [&](const auto& kv) {
        return kv.second.a.handle() == h || kv.second.b.handle() == h;
    });
}

void Physics2D::Clear() {
    colliders_.clear();
    contacts_.clear();
}

std::vector<Collider2D*> Physics2D::colliders() const {
    std::vector<Collider2D*> out;
    out.reserve(colliders_.size());
    for (auto& r : colliders_)
        if (Collider2D* c = r.get()) out.push_back(c);
    return out;
}

std::vector<Ref<Collider2D>> Physics2D::CollidersAt(Vector2 point) const {
    std::vector<Ref<Collider2D>> out;
    for (auto& r : colliders_)
        if (Collider2D* c = r.get(); c && c->OverlapPoint(point)) out.push_back(r);
    return out;
}

std::vector<Ref<Collider2D>> Physics2D::OverlapPointAll(Vector2 point) {
    return Runtime::current().physics().CollidersAt(point);
}

void Physics2D::CheckContacts() {
    // 1. Who overlaps now. Bounds are taken once per check.
    // Swept along x: only pairs whose x ranges meet are looked at (which
    // pairs overlap does not depend on the order they are found in).
    struct Live {
        Collider2D* c;
        const CircleCollider2D* circle;
        Bounds b;
        float x0, x1;
        std::size_t order;  // registration order: a pair's first collider is the earlier one
    };
    std::vector<Live> live;
    live.reserve(colliders_.size());
    for (auto& r : colliders_) {
        Collider2D* c = r.get();
        if (!c) continue;
        Bounds b = c->bounds();
        if (!b.isEmpty())
            live.push_back({c, dynamic_cast<const CircleCollider2D*>(c), b, b.min().x, b.max().x, live.size()});
    }
    std::sort(live.begin(), live.end(), [](const Live& p, const Live& q) { return p.x0 < q.x0; });
    auto byKey = [](const Entry& e, const Key& k) { return e.first < k; };
    auto find = [&](const std::vector<Entry>& v, const Key& k) -> const Contact* {
        auto it = std::lower_bound(v.begin(), v.end(), k, byKey);
        return it != v.end() && it->first == k ? &it->second : nullptr;
    };
    std::vector<Entry>& now = now_;
    now.clear();
    for (std::size_t i = 0; i < live.size(); ++i)
        for (std::size_t j = i + 1; j < live.size() && live[j].x0 <= live[i].x1; ++j) {
            const bool inOrder = live[i].order < live[j].order;
            Collider2D& a = *live[inOrder ? i : j].c;
            Collider2D& b = *live[inOrder ? j : i].c;
            if (&a.gameObject() == &b.gameObject()) continue;
            if (!overlaps(live[i].b, live[i].circle, live[j].b, live[j].circle)) continue;
            Key k = keyOf(a, b);
            const Contact* old = find(contacts_, k);
            bool trigger = old ? old->trigger : (a.isTrigger || b.isTrigger);
            now.push_back({k, Contact{Ref<Collider2D>(a), Ref<Collider2D>(b), trigger}});
        }
    // Two colliders make one pair, found once by the sweep: keys are unique.
    std::sort(now.begin(), now.end(), [](const Entry& x, const Entry& y) { return x.first < y.first; });

    // 2. What changed, collected before any handler runs: handlers may move,
    // disable or destroy colliders, and that is for the next check to see.
    // Both sets are sorted by key: one merge finds what ended and what began.
    std::vector<Contact> ended, begun;
    for (std::size_t i = 0, j = 0; i < contacts_.size() || j < now.size();) {
        if (j == now.size() || (i < contacts_.size() && contacts_[i].first < now[j].first)) {
            const Contact& c = contacts_[i++].second;
            if (!gone(c.a) && !gone(c.b)) ended.push_back(c);
        } else if (i == contacts_.size() || now[j].first < contacts_[i].first) {
            begun.push_back(now[j++].second);
        } else {
            ++i, ++j;
        }
    }
    if (!ended.empty() || !begun.empty()) {
        // Registration order, so that dispatch does not depend on handle values.
        auto index = [&](const Ref<Collider2D>& r) {
            return std::find_if(colliders_.begin(), colliders_.end(),
                                [&](const Ref<Collider2D>& x) { return x.handle() == r.handle(); }) -
                   colliders_.begin();
        };
        auto byRank = [&](const std::pair<std::pair<std::ptrdiff_t, std::ptrdiff_t>, Contact>& x,
                          const std::pair<std::pair<std::ptrdiff_t, std::ptrdiff_t>, Contact>& y) {
            return x.first < y.first;
        };
        auto inRegistrationOrder = [&](std::vector<Contact>& v) {
            std::vector<std::pair<std::pair<std::ptrdiff_t, std::ptrdiff_t>, Contact>> ranked;
            ranked.reserve(v.size());
            for (auto& c : v) ranked.push_back({{index(c.a), index(c.b)}, c});
            std::sort(ranked.begin(), ranked.end(), byRank);
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = ranked[i].second;
        };
        inRegistrationOrder(ended);
        inRegistrationOrder(begun);
    }
    std::swap(contacts_, now_);

    // 3. Exits first, so that something moving from one zone to another ends
    // up in the new one. A pair whose collider a handler destroyed meanwhile
    // is skipped.
    auto dispatch = [&](const Contact& c, bool enter) {
        if (gone(c.a) || gone(c.b)) return;
        tell(*c.a, *c.b, c.trigger, enter);
        if (gone(c.a) || gone(c.b)) return;
        tell(*c.b, *c.a, c.trigger, enter);
    };
    for (auto& c : ended) dispatch(c, false);
    for (auto& c : begun) dispatch(c, true);
}

}  // namespace engine
