#pragma once
// A disc of radius × the larger of the object's world x and y scale: a
// circle stays round under non-uniform scale.
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
    TV_CLASS(CircleCollider2D, Collider2D)

    float radius = 0.5f;  // local units, before the transform's scale

    float worldRadius() const;

    static void Reflect(TypeBuilder<CircleCollider2D>& t);

protected:
    Bounds shapeBounds() const override;
    bool shapeContains(Vector2 world) const override;
};

}  // namespace engine
