/*
 * Puts the isTakingPart gate in front of the shape tests subclasses supply, and keeps the current
 * runtime's physics registry in step with attach and detach.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/TouchArea.h"
#include "engine/physics/Physics2D.h"

namespace engine {

TV_REGISTER(Collider2D)

void Collider2D::Reflect(TypeBuilder<Collider2D>& t) {
    t.Field("isTrigger", &Collider2D::isTrigger).Field("offset", &Collider2D::offset);
}

bool Collider2D::isTakingPart() const {
    if (!enabled() || isDestroying()) return false;
    const GameObject& go = gameObject();
    return !go.isDestroying() && !go.isTemplate() && go.activeInHierarchy();
}

Bounds Collider2D::bounds() const { return isTakingPart() ? shapeBounds() : Bounds(); }

bool Collider2D::OverlapPoint(Vector2 world) const { return isTakingPart() && shapeContains(world); }

// Contacts are checked with the ungrown bounds(), so this padding never starts one.
Bounds Collider2D::hitBounds() const { return TouchArea::Grow(bounds()); }

Vector2 Collider2D::worldCenter() const { return transform().localToWorld().Apply(offset); }

void Collider2D::OnAttach() {
    if (auto* rt = Runtime::currentOrNull()) rt->physics().Register(*this);
}

void Collider2D::OnDetach() {
    // Unregister also erases the collider's contacts without sending exits, so the objects it was
    // touching hear nothing.
    if (auto* rt = Runtime::currentOrNull()) rt->physics().Unregister(*this);
}

}  // namespace engine
