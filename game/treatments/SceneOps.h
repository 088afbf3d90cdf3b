#pragma once
// The small object chores every treatment scene repeats: sounds through the
// clinic's AudioManager, showing and hiding, switching a collider or an
// animator, particle bursts, overlap of two colliders, sorting order and
// sprite fades. Every helper takes a Ref and does nothing when it is none, so
// a scene missing an optional piece carries on.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Bounds.h"
#include "engine/tween/DOTween.h"

namespace engine {
class ParticleSystem;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game::ops {

using Obj = engine::Ref<engine::GameObject>;

void play(const std::string& name);
void stop(const std::string& name);

void show(const Obj& o, bool on);
void setCollider(const Obj& o, bool on);
void setAnimator(const Obj& o, bool on);
// Collider, sprite and animator together: a drop zone lit up or put out.
void setZone(const Obj& o, bool on);

void burst(const engine::Ref<engine::ParticleSystem>& p);
void halt(const engine::Ref<engine::ParticleSystem>& p);

// The collider's bounds; empty without one (a disabled collider has empty
// bounds too), and empty bounds overlap nothing.
engine::Bounds boundsOf(const Obj& o);
bool overlap(const Obj& a, const Obj& b);

void setOrder(const Obj& o, int order);
// The i-th child, or nullptr when there are not that many.
engine::Transform* childOf(const Obj& o, int i);

// The sprite's alpha as a tween (the engine tweens UI graphics' colours;
// sprites it leaves to the game).
// A tool, or a tray with its tools, moves in to place over `seconds`. Nothing
// on it can be taken on the way (a tool caught in flight would make wherever
// the finger caught it its home, maybe half off the screen): the colliders
// that are on go off for the move and come back when it is there, before
// arrived runs.
void slideIn(const Obj& o, engine::Vector3 place, float seconds, std::function<void()> arrived = {});

engine::Tween fadeSprite(engine::SpriteRenderer& sprite, float alpha, float duration);
void fade(const Obj& o, float alpha, float seconds);

}  // namespace game::ops
