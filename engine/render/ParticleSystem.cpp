/*
 * Simulates particles on the CPU and draws them as triangle fans gathered in one draw item. Play
 * arms emission, LateUpdate advances the simulation by the frame's delta time, and Submit reads
 * the particles without changing them. They share sim_, in which emitting means new particles are
 * still due; after a one-shot cycle ends, playing stays true until the last particle has died.
 * Positions are kept in world space, so moving the object affects only where later particles are
 * born.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/VisualOffset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

namespace engine {

TV_REGISTER(ParticleSystem)

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("loop", &ParticleSystem::loop)
        .Field("duration", &ParticleSystem::duration)
        .Field("burst", &ParticleSystem::burst)
        .Field("rate", &ParticleSystem::rate)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("randomBetweenColors", &ParticleSystem::randomBetweenColors)
        .Field("startColor2", &ParticleSystem::startColor2)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("shape", &ParticleSystem::shape)
        .Field("radius", &ParticleSystem::radius)
        .Field("particleShape", &ParticleSystem::particleShape)
        .Field("fadeOut", &ParticleSystem::fadeOut)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("sortingLayerName", &ParticleSystem::sortingLayerName)
        .Field("sortingOrder", &ParticleSystem::sortingOrder);
}

void ParticleSystem::OnAttach() { Renderer::InstallPointerSortKey(); }

std::optional<std::pair<int, int>> ParticleSystem::sortKey() const {
    return std::pair<int, int>{DrawContext::LayerRank(sortingLayerName), sortingOrder};
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // Stop alone leaves live particles in place, so they are cleared as well and a later enable
    // starts empty.
    Stop();
    Clear();
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime); }

void ParticleSystem::Play() {
    // A call during emission changes nothing, so the burst is not repeated. Once a one-shot cycle
    // has ended, a new one can start while old particles are still alive.
    if (sim_.emitting) return;
    sim_.playing = sim_.emitting = true;
    sim_.burstDone = false;
    sim_.cycleTime = 0;
    sim_.rateCarry = 0;
}

void ParticleSystem::Stop() { sim_.playing = sim_.emitting = false; }

void ParticleSystem::Clear() { sim_.particles.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) emitOne();
}

void ParticleSystem::emitOne() {
    // At the cap the new particle is dropped; the older ones are kept.
    if (static_cast<int>(sim_.particles.size()) >= maxParticles) return;
    Particle p;
    Vector2 origin = transform().position().xy();
    float angle = Random::Range(0.0f, 2 * Mathf::PI);
    Vector2 dir{std::cos(angle), std::sin(angle)};
    p.position = origin;
    // The square root spreads births evenly over the disc: a random 0.25 lands at half the radius,
    // which encloses a quarter of the area.
    if (shape == EmitterShape::Circle) p.position = origin + dir * (radius * std::sqrt(Random::value()));
    p.velocity = dir * startSpeed;
    // The floor keeps Submit's age / lifetime from dividing by zero.
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize;
    p.spin = Random::Range(0.0f, 360.0f);
    p.color = randomBetweenColors ? Lerp(startColor, startColor2, Random::value()) : startColor;
    sim_.particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Those alive move first, so what is emitted now is drawn where it was born.
    for (Particle& p : sim_.particles) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    // Removing the dead before emitting frees their places under maxParticles for this step's
    // births.
    std::erase_if(sim_.particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (sim_.emitting) {
        if (!sim_.burstDone) {
            sim_.burstDone = true;
            Emit(burst);
        }
        float cycle = std::max(duration, 1e-3f);
        float step = dt;
        // A long step is cut at cycle ends so that no loop loses its burst: with a duration of 1,
        // a dt of 2.5 from the cycle's start runs as 1, 1 and 0.5 and emits two bursts on the way.
        while (sim_.emitting && step > 0) {
            float part = std::min(step, cycle - sim_.cycleTime);
            // The fraction left over carries to later steps: at rate 10 and steps of 0.25, the
            // first emits 2 and keeps 0.5, and the next emits 3.
            sim_.rateCarry += rate * part;
            int n = static_cast<int>(sim_.rateCarry);
            sim_.rateCarry -= static_cast<float>(n);
            Emit(n);
            sim_.cycleTime += part;
            step -= part;
            // The tolerance ends the cycle even when rounding leaves the sum of the parts just
            // short of it.
            if (sim_.cycleTime >= cycle - 1e-6f) {
                if (loop) {
                    sim_.cycleTime = 0;
                    Emit(burst);
                } else {
                    sim_.emitting = false;
                }
            }
        }
    }
    if (!sim_.emitting && sim_.particles.empty()) sim_.playing = false;
}

void ParticleSystem::Submit(DrawContext& ctx) const {
    if (sim_.particles.empty()) return;
    float alpha = VisualOffset::Alpha(gameObject());
    float ppu = ctx.PixelsPerUnit();
    DrawItem item = ctx.NewItem();
    item.key.layerRank = DrawContext::LayerRank(sortingLayerName);
    item.key.order = sortingOrder;

    for (const Particle& p : sim_.particles) {
        Color c = p.color;
        float life = p.age / p.lifetime;
        // Alpha holds for the first 60% of the life, then falls linearly to 0: at 0.8 half of it
        // remains.
        if (fadeOut && life > 0.6f) c.a *= std::max(0.0f, 1 - (life - 0.6f) / 0.4f);
        c.a *= alpha;
        // Skipped before any vertex is pushed, so if every particle is invisible the item stays
        // empty and is not added.
        if (c.a <= 0) continue;
        Vector2 centre = ctx.WorldToPixels(p.position);
        float r = 0.5f * p.size * ppu;
        int base = static_cast<int>(item.vertices.size());
        // A fan around the centre: a circle, a five-pointed star or a square.
        int corners = 0;
        float inner = 1;
        switch (particleShape) {
            // Larger circles get more corners: a radius of 5 pixels gives 8, 15 gives 15 and 100
            // gives 24.
            case ParticleShape::Circle: corners = std::clamp(static_cast<int>(r), 8, 24); break;
            case ParticleShape::Star: corners = 10, inner = 0.45f; break;
            // The radius reaches to a corner, so half the size times √2 gives sides of the full
            // size; the eighth of a turn added below makes them axis-aligned at zero spin.
            case ParticleShape::Square: corners = 4, r *= std::sqrt(2.0f); break;
        }
        float start = p.spin * Mathf::Deg2Rad;
        if (particleShape == ParticleShape::Square) start += Mathf::PI / 4;
        item.vertices.push_back({centre, c, {0.5f, 0.5f}});
        for (int k = 0; k < corners; ++k) {
            float a = start + 2 * Mathf::PI * static_cast<float>(k) / static_cast<float>(corners);
            // Odd corners are pulled in to 0.45 of the radius, which leaves five points.
            float rr = (particleShape == ParticleShape::Star && k % 2) ? r * inner : r;
            item.vertices.push_back({{centre.x + rr * std::cos(a), centre.y - rr * std::sin(a)}, c, {0.5f, 0.5f}});
        }
        // The modulo closes the fan: with 4 corners the last triangle joins base, base + 4 and
        // base + 1.
        for (int k = 0; k < corners; ++k)
            item.indices.insert(item.indices.end(), {base, base + 1 + k, base + 1 + (k + 1) % corners});
    }
    if (!item.vertices.empty()) ctx.Add(std::move(item));
}

}  // namespace engine
