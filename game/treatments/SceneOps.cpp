/*
 * Thin wrappers over the engine that look a component up on each call and keep no state between
 * calls. A missing object, component or audio manager ends a call quietly. Fades and slides hand
 * their work to tweens and return at once, so a caller that must wait for a slide passes a
 * callback, and what the slide has to undo travels inside that callback.
 */
#include "game/treatments/SceneOps.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenProperty.h"
#include "game/frame/AudioManager.h"

namespace game::ops {

void play(const std::string& name) {
    if (AudioManager::instance) AudioManager::instance->Play(name);
}

void stop(const std::string& name) {
    if (AudioManager::instance) AudioManager::instance->Stop(name);
}

void show(const Obj& o, bool on) {
    if (o) o->SetActive(on);
}

void setCollider(const Obj& o, bool on) {
    if (!o) return;
    if (auto c = o->GetComponent<engine::Collider2D>()) c->SetEnabled(on);
}

void setAnimator(const Obj& o, bool on) {
    if (!o) return;
    if (auto a = o->GetComponent<engine::Animator>()) a->SetEnabled(on);
}

void setZone(const Obj& o, bool on) {
    if (!o) return;
    if (auto c = o->GetComponent<engine::Collider2D>()) c->SetEnabled(on);
    if (auto s = o->GetComponent<engine::SpriteRenderer>()) s->SetEnabled(on);
    if (auto a = o->GetComponent<engine::Animator>()) a->SetEnabled(on);
}

void burst(const engine::Ref<engine::ParticleSystem>& p) {
    if (p) p->Play();
}

void halt(const engine::Ref<engine::ParticleSystem>& p) {
    if (p) p->Stop();
}

engine::Bounds boundsOf(const Obj& o) {
    if (!o) return {};
    auto c = o->GetComponent<engine::Collider2D>();
    return c ? c->bounds() : engine::Bounds{};
}

bool overlap(const Obj& a, const Obj& b) { return boundsOf(a).Intersects(boundsOf(b)); }

void setOrder(const Obj& o, int order) {
    if (!o) return;
    if (auto s = o->GetComponent<engine::SpriteRenderer>()) s->sortingOrder = order;
}

engine::Transform* childOf(const Obj& o, int i) {
    // i counts from 0: with 3 children, 2 gives the last one and 3 gives nullptr.
    if (!o || o->transform().childCount() <= i) return nullptr;
    return &o->transform().GetChild(i);
}

// A tween over one float. The setter writes only color.a, so the sprite's tint stays as it is
// during the fade.
engine::Tween fadeSprite(engine::SpriteRenderer& sprite, float alpha, float duration) {
    const float to[1] = {alpha};
    return engine::TweenProperty(
        sprite, 1, [](engine::Object* o, float* v) { v[0] = static_cast<engine::SpriteRenderer*>(o)->color.a; },
        [](engine::Object* o, const float* v) { static_cast<engine::SpriteRenderer*>(o)->color.a = v[0]; }, to,
        duration);
}

void fade(const Obj& o, float alpha, float seconds) {
    if (!o) return;
    if (auto s = o->GetComponent<engine::SpriteRenderer>()) fadeSprite(*s, alpha, seconds);
}

void slideIn(const Obj& o, engine::Vector3 place, float seconds, std::function<void()> arrived) {
    if (!o) return;
    std::vector<engine::Ref<engine::Collider2D>> off;
    for (auto& c : o->GetComponentsInChildren<engine::Collider2D>(true))
        if (c && c->enabled()) {
            // Only colliders found enabled are remembered, so one that was already off stays off
            // after the slide.
            c->SetEnabled(false);
            off.push_back(c);
        }
    // The callback owns both the list and arrived, because this function has returned long before
    // the move ends.
    engine::DOMove(o->transform(), place, seconds).OnComplete([off = std::move(off), arrived = std::move(arrived)] {
        for (auto& c : off)
            if (c) c->SetEnabled(true);
        // Runs last, so arrived can switch a collider off again without the loop above undoing it.
        if (arrived) arrived();
    });
}

}  // namespace game::ops
