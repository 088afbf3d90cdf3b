/*
 * Sums the offsets of an object's enabled animations, then carries them up the parent chain into
 * the matrix and alpha used for drawing. Nothing is stored between calls, so each one reads the
 * animations afresh.
 */
#include "engine/anim/VisualOffset.h"

#include "engine/anim/VisualAnimation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {
// Of depends on this probe: the cast leaves k.animation null for components that don't animate.
const bool kAnimatedKind = Component::AddKindProbe(
    [](const Component& c, Component::Kinds& k) { k.animation = dynamic_cast<const VisualAnimation*>(&c); });
}  // namespace

VisualOffset& VisualOffset::operator+=(const VisualOffset& o) {
    position += o.position;
    rotation += o.rotation;
    scale *= o.scale;
    alpha *= o.alpha;
    if (!o.sprite.empty()) sprite = o.sprite;
    return *this;
}

VisualOffset VisualOffset::Of(const GameObject& go) {
    VisualOffset total;
    for (const auto& c : go.components()) {
        const Component::Kinds& k = c->kinds();
        if (!k.animation) continue;
        // An animation that isn't a Behaviour has no enabled flag and counts even while being
        // destroyed.
        if (k.behaviour && (!k.behaviour->enabled() || c->isDestroying())) continue;
        total += k.animation->visualOffset();
    }
    return total;
}

Affine2D VisualOffset::WorldMatrix(const Transform& t) {
    VisualOffset v = Of(t.gameObject());
    Vector3 p = t.localPosition() + v.position;
    Vector3 s = t.localScale() * v.scale;
    Affine2D local = Affine2D::TRS(p.xy(), t.localEulerZ() + v.rotation, s.xy());
    // Parent goes on the left, so its offset moves children too.
    return t.parent() ? WorldMatrix(*t.parent()) * local : local;
}

float VisualOffset::Alpha(const GameObject& go) {
    float a = 1;
    // Half alpha on both parent and child gives 0.25.
    for (const Transform* t = &go.transform(); t; t = t->parent()) a *= Of(t->gameObject()).alpha;
    return a;
}

}  // namespace engine
