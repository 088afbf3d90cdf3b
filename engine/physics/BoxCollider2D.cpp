#include "engine/physics/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

TV_REGISTER(BoxCollider2D)

void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& t) { t.Field("size", &BoxCollider2D::size); }

Bounds BoxCollider2D::shapeBounds() const {
    const Affine2D m = transform().localToWorld();
    const Vector2 h{size.x * 0.5f, size.y * 0.5f};
    const Vector2 corners[4] = {{offset.x - h.x, offset.y - h.y}, {offset.x + h.x, offset.y - h.y},
                                {offset.x - h.x, offset.y + h.y}, {offset.x + h.x, offset.y + h.y}};
    Vector2 lo = m.Apply(corners[0]), hi = lo;
    for (const Vector2& c : corners) {
        Vector2 w = m.Apply(c);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    const float z = transform().position().z;
    return Bounds::FromMinMax({lo.x, lo.y, z}, {hi.x, hi.y, z});
}

bool BoxCollider2D::shapeContains(Vector2 world) const {
    const Affine2D m = transform().localToWorld();
    // A zero scale flattens the box to nothing; the inverse would map every
    // point onto the origin and report a hit.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    Vector2 local = m.Inverse().Apply(world) - offset;
    // A little slack in local units so that points on a rotated edge stay inside.
    const float eps = 1e-5f;
    return std::fabs(local.x) <= std::fabs(size.x) * 0.5f + eps && std::fabs(local.y) <= std::fabs(size.y) * 0.5f + eps;
}

}  // namespace engine
