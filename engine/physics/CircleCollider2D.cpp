/*
 * A disc is derived from the transform on each call, so its box and its point test follow the
 * object without any cached state.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

TV_REGISTER(CircleCollider2D)

void CircleCollider2D::Reflect(TypeBuilder<CircleCollider2D>& t) { t.Field("radius", &CircleCollider2D::radius); }

float CircleCollider2D::worldRadius() const {
    Vector3 s = transform().lossyScale();
    // Radius 0.5 under scale (2, -3) gives 1.5; without the absolute values, mirroring could
    // shrink the disc or turn its radius negative.
    return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
}

Bounds CircleCollider2D::shapeBounds() const {
    Vector2 c = worldCenter();
    float r = worldRadius();
    return Bounds({c.x, c.y, transform().position().z}, {2 * r, 2 * r, 0});
}

bool CircleCollider2D::shapeContains(Vector2 world) const {
    // Compared squared, with a little slack so that points on the rim count.
    Vector2 d = world - worldCenter();
    float r = worldRadius();
    return d.x * d.x + d.y * d.y <= r * r + 1e-5f * std::max(r, 1.0f);
}

}  // namespace engine
