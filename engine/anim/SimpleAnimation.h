#pragma once
// One clip that plays by itself: it starts over each time the component is
// enabled (when playAutomatically), advances in scaled time, and like every
// animation changes only how the object is drawn.
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/VisualAnimation.h"
#include "engine/core/Behaviour.h"

namespace engine {

class SimpleAnimation : public Behaviour, public VisualAnimation {
    TV_CLASS(SimpleAnimation, Behaviour)

    ClipKind kind = ClipKind::Pulse;
    float speed = 1;
    float amplitude = 0;  // <= 0: the kind's usual amount
    bool loop = true;
    std::vector<SpriteRef> frames;  // frame swap
    bool playAutomatically = true;

    // From the start.
    void Play();
    // Back to rest.
    void Stop();
    // False once stopped, or once a non-looping clip has played its cycle.
    bool isPlaying() const { return play_.playing; }
    AnimationClip clip() const;

    VisualOffset visualOffset() const override;

    void OnEnable() override;
    void Update() override;

    static void Reflect(TypeBuilder<SimpleAnimation>& t);

private:
    // Where the clip is; a copy of the component starts at rest.
    struct Playhead {
        bool playing = false;
        bool holding = false;  // a finished non-looping clip keeps its end
        float time = 0;
        Playhead() = default;
        Playhead(const Playhead&) {}
        Playhead& operator=(const Playhead&) { return *this; }
    };
    Playhead play_;
};

}  // namespace engine
