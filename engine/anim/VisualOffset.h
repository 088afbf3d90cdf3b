#pragma once
// How animations change the way an object is drawn, never where it is: the
// renderers of an object (and of its children) fold the offsets of the
// enabled animations on it into what they submit. The Transform, and so the
// collider bounds and whatever tweens do, stays untouched.
#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject;

struct VisualOffset {
    Vector3 position{};  // added to the local position
    float rotation = 0;  // degrees, added to the local rotation
    float scale = 1;     // multiplies the local scale
    float alpha = 1;     // multiplies the drawn alpha
    SpriteRef sprite;    // when set, drawn instead of the renderer's own sprite

    bool isIdentity() const {
        return position == Vector3{} && rotation == 0 && scale == 1 && alpha == 1 && sprite.empty();
    }
    // Both at once: offsets add, factors multiply, the other's sprite wins when it has one.
    VisualOffset& operator+=(const VisualOffset& o);

    // The combined offset of the enabled animations on this object alone.
    static VisualOffset Of(const GameObject& go);
    // The object's world matrix as drawn: every ancestor's offset included.
    static Affine2D WorldMatrix(const Transform& t);
    // The alpha factor as drawn: the product over the object and its ancestors.
    static float Alpha(const GameObject& go);
};

}  // namespace engine
