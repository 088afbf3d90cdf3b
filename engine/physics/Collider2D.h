#pragma once
// A 2D shape on a game object. Colliders take part in contacts (see
// Physics2D) and in pointer hit tests (see InputSystem) only while they are
// enabled, on an active object and not being destroyed; otherwise their
// bounds are empty and they contain no point.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Collider2D : public Behaviour {
    TV_CLASS(Collider2D, Behaviour)

    bool isTrigger = false;
    Vector2 offset;  // of the shape's centre, in the object's local space

    // The world axis-aligned box around the shape (empty when not taking part).
    Bounds bounds() const;
    // Exact shape test of a world point (false when not taking part).
    bool OverlapPoint(Vector2 world) const;
    // Where a finger press is read: the bounds grown to the least touch
    // side (see TouchArea); empty when not taking part.
    Bounds hitBounds() const;
    // Enabled, on a live active object, not being destroyed.
    bool isTakingPart() const;

    // The shape's centre in world space.
    Vector2 worldCenter() const;

    void OnAttach() override;
    void OnDetach() override;

    static void Reflect(TypeBuilder<Collider2D>& t);

protected:
    virtual Bounds shapeBounds() const = 0;
    virtual bool shapeContains(Vector2 world) const = 0;
};

}  // namespace engine
