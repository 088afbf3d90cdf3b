#pragma once
// Little coloured shapes thrown out from the object: a burst at the start of
// each cycle and/or a steady rate, each particle flying in a straight line
// (bent by gravity) and fading out over its lifetime. Particles live in world
// space, so moving the emitter leaves them behind. The simulation steps once
// per frame in scaled time, from the system's LateUpdate; random draws come
// from engine::Random, so a seed replays the same particles.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Drawable.h"

namespace engine {

TV_ENUM(EmitterShape, Point, Circle)
TV_ENUM(ParticleShape, Circle, Star, Square)

class ParticleSystem : public Behaviour, public Drawable {
    TV_CLASS(ParticleSystem, Behaviour)

    bool playOnAwake = true;  // plays each time the system is enabled
    bool loop = true;
    float duration = 1;       // seconds of one emission cycle
    int burst = 0;            // particles at the start of each cycle
    float rate = 10;          // particles per second while emitting
    float startLifetime = 1;  // seconds
    float startSpeed = 2;     // world units per second
    float startSize = 0.2f;   // world units across
    Color startColor = Color::white();
    // When set, each particle's colour is picked between startColor and startColor2.
    bool randomBetweenColors = false;
    Color startColor2 = Color::white();
    float gravity = 0;        // world units per second², pulling down
    EmitterShape shape = EmitterShape::Point;  // point: any direction; circle: out from the centre
    float radius = 0.5f;      // of the circle shape
    ParticleShape particleShape = ParticleShape::Circle;
    bool fadeOut = true;      // alpha falls to 0 over the last part of a life
    int maxParticles = 1000;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Starts emitting from the start of a cycle; nothing when already emitting.
    void Play();
    // Stops emitting; live particles fly on to the end of their lives.
    void Stop();
    // Removes every live particle.
    void Clear();
    // Emits count particles now.
    void Emit(int count);
    // True from Play until stopped, or, without loop, until the cycle has
    // ended and its last particle died.
    bool isPlaying() const { return sim_.playing; }
    bool isEmitting() const { return sim_.emitting; }
    int particleCount() const { return static_cast<int>(sim_.particles.size()); }
    // Advances the simulation by dt seconds (the frame does it in LateUpdate).
    void Simulate(float dt);

    struct Particle {
        Vector2 position, velocity;
        float age = 0, lifetime = 1, size = 0.2f, spin = 0;
        Color color;
    };
    const std::vector<Particle>& particles() const { return sim_.particles; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Submit(DrawContext& ctx) const override;
    std::optional<std::pair<int, int>> sortKey() const override;
    void OnAttach() override;

    static void Reflect(TypeBuilder<ParticleSystem>& t);

private:
    void emitOne();

    // What is flying and where the cycle is. A copy of the system (an
    // Instantiate) has the same settings but starts with none of this.
    struct Simulation {
        std::vector<Particle> particles;
        bool playing = false, emitting = false;
        bool burstDone = false;
        float cycleTime = 0;
        float rateCarry = 0;  // fraction of a particle owed by the rate
        Simulation() = default;
        Simulation(const Simulation&) {}
        Simulation& operator=(const Simulation&) { return *this; }
    };
    Simulation sim_;
};

}  // namespace engine
