#pragma once
// A rectangle of size × the object's world scale, turned with its rotation.
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
    TV_CLASS(BoxCollider2D, Collider2D)

    Vector2 size{1, 1};  // local units, before the transform's scale

    static void Reflect(TypeBuilder<BoxCollider2D>& t);

protected:
    Bounds shapeBounds() const override;
    bool shapeContains(Vector2 world) const override;
};

}  // namespace engine
