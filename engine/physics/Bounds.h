#pragma once
// An axis-aligned box in world space, read in 2D: z is carried along but
// never tested. A default Bounds is empty: it contains no point and
// intersects nothing, not even another empty one; that is what a disabled or
// inactive collider reports.
#include "engine/core/Math.h"

namespace engine {

class Bounds {
public:
    Bounds() = default;  // empty
    Bounds(Vector3 center, Vector3 size);
    static Bounds FromMinMax(Vector3 min, Vector3 max);

    // Meaningless (zero) while the bounds are empty.
    Vector3 center{};
    Vector3 extents{};

    bool isEmpty() const { return empty_; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }

    // Points on the edge count as inside.
    bool Contains(Vector3 p) const;
    // Boxes that only touch along an edge or at a corner intersect.
    bool Intersects(const Bounds& other) const;

private:
    bool empty_ = true;
};

}  // namespace engine
