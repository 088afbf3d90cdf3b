/*
 * Plays one named state at a time by pairing a state index with a clock, and lets the state's clip
 * compute the offset on request. The public text field is the source of truth: the parsed
 * controller is a cache that lookups refresh through syncController before they use it. That is
 * why the cache members are mutable and const queries can reparse. Update only moves the clock,
 * leaving looping and end handling to AnimationClip::Evaluate.
 */
#include "engine/anim/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

TV_REGISTER(Animator)

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("states", &Animator::states).Field("speed", &Animator::speed);
}

// The parsed cache is copied along with its text, so the copy need not parse again. time_ is left
// out of the list and so starts at 0.
Animator::Animator(const Animator& o)
    : Behaviour(o),
      VisualAnimation(o),
      states(o.states),
      speed(o.speed),
      controller_(o.controller_),
      parsedText_(o.parsedText_),
      parsed_(o.parsed_),
      current_(o.controller_.states.empty() ? -1 : 0) {}

void Animator::syncController() const {
    if (parsed_ && parsedText_ == states) return;
    // The text is recorded before parsing, so a bad one counts as read and is not parsed and
    // logged again on every query.
    parsed_ = true;
    parsedText_ = states;
    AnimatorController c;
    std::string error;
    if (!AnimatorController::Parse(states, c, error)) {
        Log::Error("Animator on \"" + gameObject().name + "\": bad states: " + error);
        c = {};
    }
    // The name is taken before controller_ is replaced, because an index may mean another state in
    // the new list. time_ is not touched, so a state that survives an edit goes on from where it
    // was.
    std::string previous = current_ >= 0 && current_ < static_cast<int>(controller_.states.size())
                               ? controller_.states[static_cast<std::size_t>(current_)].name
                               : std::string();
    controller_ = std::move(c);
    // Keep playing the same state when it is still there.
    current_ = controller_.IndexOf(previous);
    if (current_ < 0 && !controller_.states.empty()) current_ = 0;
}

// The pointer refers into controller_ and is good only until the next reparse or SetController.
const AnimatorState* Animator::currentState() const {
    syncController();
    if (current_ < 0 || current_ >= static_cast<int>(controller_.states.size())) return nullptr;
    return &controller_.states[static_cast<std::size_t>(current_)];
}

void Animator::Awake() { syncController(); }

// The clock is neither wrapped nor stopped at the clip's end. With a negative speed it can drop
// below 0, which Evaluate treats as 0.
void Animator::Update() { time_ += Time::deltaTime * speed; }

void Animator::Play(std::string_view state) {
    syncController();
    int i = controller_.IndexOf(state);
    if (i < 0) {
        Log::Error("Animator on \"" + gameObject().name + "\": no state \"" + std::string(state) + "\"");
        return;
    }
    if (i == current_) return;
    current_ = i;
    time_ = 0;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    syncController();
    int i = controller_.IndexOf(state);
    if (i < 0) {
        Log::Error("Animator on \"" + gameObject().name + "\": no state \"" + std::string(state) + "\"");
        return;
    }
    current_ = i;
    // Half of a pulse with speed 2 is 0.5 * 0.5 s, so 0.25 s; a still clip has length 0 and starts
    // at 0.
    time_ = normalizedTime * controller_.states[static_cast<std::size_t>(i)].clip.length();
}

void Animator::Rebind() {
    syncController();
    current_ = controller_.states.empty() ? -1 : 0;
    time_ = 0;
}

bool Animator::HasState(std::string_view state) const {
    syncController();
    return controller_.IndexOf(state) >= 0;
}

AnimatorStateInfo Animator::GetCurrentState() const {
    AnimatorStateInfo info;
    const AnimatorState* s = currentState();
    if (!s) return info;
    info.name = s->name;
    info.time = time_;
    info.length = s->clip.length();
    // A looping state goes past 1 here: 2.5 means halfway through the third cycle.
    info.normalizedTime = info.length > 0 ? time_ / info.length : 0;
    info.loop = s->clip.loop;
    return info;
}

const AnimatorController& Animator::runtimeAnimatorController() const {
    syncController();
    return controller_;
}

void Animator::SetController(const AnimatorController& controller) {
    controller_ = controller;
    states = controller_.ToText();
    // Marking the generated text as already read keeps the next syncController from parsing it and
    // replacing the controller just set.
    parsedText_ = states;
    parsed_ = true;
    current_ = controller_.states.empty() ? -1 : 0;
    time_ = 0;
}

VisualOffset Animator::visualOffset() const {
    const AnimatorState* s = currentState();
    return s ? s->clip.Evaluate(time_) : VisualOffset{};
}

}  // namespace engine
