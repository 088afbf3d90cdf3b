/*
 * Boxes are stored as centre and half-size, and both tests rebuild the corners from those.
 */
#include "engine/physics/Bounds.h"

#include <cmath>

namespace engine {

// The absolute values keep min() at or below max(): a size of -4 gives an extent of 2. A zero size
// still makes a non-empty box.
Bounds::Bounds(Vector3 c, Vector3 s)
    : center(c), extents{std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f}, empty_(false) {}

Bounds Bounds::FromMinMax(Vector3 lo, Vector3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

bool Bounds::Contains(Vector3 p) const {
    if (empty_) return false;
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

bool Bounds::Intersects(const Bounds& o) const {
    if (empty_ || o.empty_) return false;
    Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y;
}

}  // namespace engine
