#pragma once
// The hand that shows a waiting child what to do, instead of words.
//
// A scene lists its waiting steps in order, each as a gesture (tap, drag,
// hold), its targets and the condition that says the step is waiting; targets
// and conditions are written the way test scripts name things
// ("LionManager.paste", "/Grid/BrushButton", "button:X.Y", ... with "shown",
// "hidden", "tappable" or "untappable"), so a scene's hints and the script
// that plays the scene read the same. The first listed step whose condition
// holds is the one waiting.
//
// After firstDelay seconds without progress the hand acts the step out once
// (a press on the target for a tap, a glide from the tool to its goal for a
// drag, a long press for a hold), and again every repeatDelay seconds while
// the same step waits. Progress is any touch, or another step starting to
// wait. The hand never shows while a finger is down, while the input lock is
// held or the clock is stopped (every pop-up and the settings panel hold one
// or both), or while one of the scene's own pop-ups is up; any of these hides
// it at once and starts the spell again.
//
// Time is unscaled frame time: a scene that slows its clock for an effect
// still gets its hints; a stopped clock means a pop-up and no hints.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"

namespace engine {
class RectTransform;
}

namespace game {

TV_ENUM(HintGesture, tap, drag, hold)

struct HintStep {
    HintGesture gesture = HintGesture::tap;
    std::string target;  // what to press (the tool of a drag)
    std::string to;      // where a drag ends
    // "TARGET shown|hidden|tappable|untappable"; empty: the target tappable.
    std::string when;

    static void Reflect(engine::StructBuilder<HintStep>& s);
};

class HintHand : public engine::Behaviour {
    TV_CLASS(HintHand, engine::Behaviour)

    engine::List<HintStep> steps;
    engine::Ref<engine::GameObject> hand;  // an Image under this canvas; its pivot is the fingertip
    engine::List<engine::Ref<engine::GameObject>> popups;  // the scene's own pop-ups (shown: no hints)
    float firstDelay = 4;
    float repeatDelay = 8;

    // How long one showing lasts, per gesture.
    static constexpr float kTapSeconds = 1.6f;
    static constexpr float kDragSeconds = 2.2f;
    static constexpr float kHoldSeconds = 2.2f;
    // Steps are looked up this often, not every frame: a look-up walks the scene.
    static constexpr float kLookSeconds = 0.25f;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // The step waiting now (-1: none) and whether the hand is acting it out.
    int waitingStep() const { return waiting_; }
    bool showing() const { return showing_; }

    static void Reflect(engine::TypeBuilder<HintHand>& t);

private:
    bool quiet() const;  // finger down, lock held, clock stopped or a pop-up up
    int findWaiting() const;
    void hide();
    void begin();
    // Places the hand for the current showing at `t` seconds into it; false when over.
    bool act(float t);
    void place(engine::Vector2 screen, float press);

    int waiting_ = -1;
    bool showing_ = false;
    float idle_ = 0;       // seconds without progress
    float nextAt_ = 0;     // idle_ at which the next showing starts
    float showT_ = 0;      // seconds into the current showing
    float lookT_ = 0;      // seconds since the last look-up
    engine::Vector2 from_{}, to_{};  // screen points of the current showing
};

}  // namespace game
