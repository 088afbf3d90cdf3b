/*
 * Runs a single clip built from the component's own fields, with a playhead that is playing,
 * holding its end or at rest. Play and Stop both rewind and differ in the state they leave; Update
 * moves the time on and turns playing into holding when a clip that does not loop ends.
 */
#include "engine/anim/SimpleAnimation.h"

#include "engine/core/Time.h"

namespace engine {

TV_REGISTER(SimpleAnimation)

void SimpleAnimation::Reflect(TypeBuilder<SimpleAnimation>& t) {
    t.Field("kind", &SimpleAnimation::kind)
        .Field("speed", &SimpleAnimation::speed)
        .Field("amplitude", &SimpleAnimation::amplitude)
        .Field("loop", &SimpleAnimation::loop)
        .Field("frames", &SimpleAnimation::frames)
        .Field("playAutomatically", &SimpleAnimation::playAutomatically);
}

AnimationClip SimpleAnimation::clip() const {
    AnimationClip c;
    c.kind = kind;
    c.speed = speed;
    c.amplitude = amplitude;
    c.loop = loop;
    c.frames = frames;
    return c;
}

void SimpleAnimation::Play() {
    play_.playing = true;
    play_.holding = false;
    play_.time = 0;
}

void SimpleAnimation::Stop() {
    play_.playing = false;
    play_.holding = false;
    play_.time = 0;
}

void SimpleAnimation::OnEnable() {
    if (playAutomatically) Play();
}

void SimpleAnimation::Update() {
    if (!play_.playing) return;
    play_.time += Time::deltaTime;
    // A clip of length 0 finishes on its first update.
    if (!loop && play_.time >= clip().length()) {
        play_.playing = false;
        play_.holding = true;
    }
}

VisualOffset SimpleAnimation::visualOffset() const {
    // While holding, the time is at or past the length, so Evaluate gives the last sprite for a
    // frame swap and rest for the other kinds.
    if (!play_.playing && !play_.holding) return {};
    return clip().Evaluate(play_.time);
}

}  // namespace engine
