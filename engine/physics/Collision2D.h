#pragma once
// What a behaviour is told when its object's collider starts or stops
// touching another non-trigger collider. Named from the receiver's side:
// collider and gameObject are the other one, otherCollider is its own.
#include "engine/core/Ref.h"

namespace engine {

class Collider2D;
class GameObject;

struct Collision2D {
    Ref<Collider2D> collider;
    Ref<GameObject> gameObject;
    Ref<Collider2D> otherCollider;
};

}  // namespace engine
