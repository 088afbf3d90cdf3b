#pragma once
// Named animation states on an object, one playing at a time. Each state is
// a procedural clip (see AnimationClip); what it does shows only in how the
// object and its children are drawn (see VisualOffset), never in the
// Transform. Time advances in scaled time while the animator is enabled;
// a disabled animator is frozen and draws nothing of its clip.
//
// Scene files declare the states as text in the field "states" (the format is
// in AnimatorController.h); the first state is the default.
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/VisualAnimation.h"
#include "engine/core/Behaviour.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;         // empty when the animator has no states
    float time = 0;           // seconds in the state
    float length = 0;         // of one cycle (0: a still clip)
    float normalizedTime = 0; // time / length (0 for a still clip)
    bool loop = true;
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Behaviour, public VisualAnimation {
    TV_CLASS(Animator, Behaviour)

    std::string states;  // the controller as text; read again whenever it changes
    float speed = 1;     // multiplies every clip's speed

    Animator() = default;
    // A copy has the same states and starts in the default one.
    Animator(const Animator& o);

    // Switches to the named state from its start; playing the current state
    // again changes nothing. An unknown name is logged and ignored.
    void Play(std::string_view state);
    // Switches to (or restarts) the named state at normalizedTime of its cycle.
    void Play(std::string_view state, float normalizedTime);
    // Back to the default state at time 0.
    void Rebind();
    bool HasState(std::string_view state) const;
    AnimatorStateInfo GetCurrentState() const;

    const AnimatorController& runtimeAnimatorController() const;
    // Takes a copy of controller and starts over in its default state.
    void SetController(const AnimatorController& controller);

    VisualOffset visualOffset() const override;

    void Awake() override;
    void Update() override;

    static void Reflect(TypeBuilder<Animator>& t);

private:
    // Reads `states` when it differs from what was read last; a bad text is
    // logged once and leaves no states.
    void syncController() const;
    const AnimatorState* currentState() const;

    mutable AnimatorController controller_;
    mutable std::string parsedText_;
    mutable bool parsed_ = false;
    mutable int current_ = -1;  // index into controller_.states; -1 none
    float time_ = 0;
};

}  // namespace engine
