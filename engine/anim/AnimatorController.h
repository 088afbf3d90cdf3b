#pragma once
// The plain data of an animator: its named states, each a clip. The first
// state is the default one. Copying a controller onto another animator gives
// it the same states.
//
// Scene files write a controller as text, states separated by ';':
//   "pulse:Hint speed=1.5 amp=0.1; idle:Idle; frames:Talk speed=8 frames=a.svg,b.svg loop=false"
// Each state is kind:Name, then key=value settings: speed, amp, loop
// (true/false) and frames (comma-separated sprite paths). Kinds: idle, pulse,
// wobble, bob, blink, shake, frames. Names hold no semicolons; a name with
// spaces is written in double quotes: shake:"Gun Move" speed=2.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    bool operator==(const AnimatorState&) const = default;
};

struct AnimatorController {
    std::vector<AnimatorState> states;

    const AnimatorState* Find(std::string_view name) const;
    int IndexOf(std::string_view name) const;  // -1 when absent
    bool operator==(const AnimatorController&) const = default;

    // Fills out from text; false with a one-line reason (out untouched) when
    // the text is not a valid controller.
    static bool Parse(std::string_view text, AnimatorController& out, std::string& error);
    // The text Parse reads back into an equal controller.
    std::string ToText() const;
};

}  // namespace engine
