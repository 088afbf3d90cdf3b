/*
 * Watches for the first listed step that is ready and, after a spell without input, animates a
 * hand over it. Each frame Update first lets quiet cancel everything, then refreshes waiting_
 * through findWaiting at short intervals, and finally either starts a showing with begin or
 * advances it with act, which draws through place. The timers idle_, nextAt_ and showT_ tie these
 * together. begin and act index steps with waiting_ unchecked, so they may run only while it is
 * not negative.
 */
#include "game/frame/HintHand.h"

#include <algorithm>
#include <cmath>

#include "engine/app/ScriptRunner.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/SettingHandler.h"

namespace game {

TV_REGISTER(HintHand)

void HintStep::Reflect(engine::StructBuilder<HintStep>& s) {
    s.Field("gesture", &HintStep::gesture).Field("target", &HintStep::target).Field("to", &HintStep::to).Field(
        "when", &HintStep::when);
}

void HintHand::Reflect(engine::TypeBuilder<HintHand>& t) {
    t.Field("steps", &HintHand::steps)
        .Field("hand", &HintHand::hand)
        .Field("popups", &HintHand::popups)
        .Field("firstDelay", &HintHand::firstDelay)
        .Field("repeatDelay", &HintHand::repeatDelay);
}

namespace {

using engine::ScriptTargets;

engine::GameObject* find(const std::string& target) {
    // No target resolves to nothing, so a drag whose goal is left empty is never picked as
    // waiting.
    if (target.empty()) return nullptr;
    return ScriptTargets::Resolve(target).object;
}

// One "TARGET state" clause. A target that is missing counts as hidden.
bool clauseHolds(std::string_view clause) {
    while (!clause.empty() && clause.back() == ' ') clause.remove_suffix(1);
    while (!clause.empty() && clause.front() == ' ') clause.remove_prefix(1);
    // Splitting at the last space lets a target's own name contain spaces: "/Grid/Big Button
    // shown" gives "/Grid/Big Button" and "shown". A clause without a space never holds.
    std::size_t sp = clause.rfind(' ');
    if (sp == std::string_view::npos) return false;
    std::string_view state = clause.substr(sp + 1);
    engine::GameObject* o = find(std::string(clause.substr(0, sp)));
    bool shown = o && ScriptTargets::Shown(*o);
    bool tappable = o && ScriptTargets::Tappable(*o);
    if (state == "shown") return shown;
    if (state == "hidden") return !shown;
    if (state == "tappable") return tappable;
    if (state == "untappable") return !tappable;
    return false;
}

// "A shown and B tappable ...": every clause holds.
bool conditionHolds(const std::string& when) {
    std::string_view rest(when);
    while (true) {
        std::size_t a = rest.find(" and ");
        if (!clauseHolds(rest.substr(0, a))) return false;
        if (a == std::string_view::npos) return true;
        // Skips the five characters of " and ". "A shown and B tappable" is cut at 7, leaving "B
        // tappable" for the next round; a target name containing " and " would be cut too.
        rest.remove_prefix(a + 5);
    }
}

// A target still sliding in (or parked off the screen) is not waiting yet: a
// hand pointing past the edge shows nothing.
bool onScreen(const engine::GameObject& o) {
    engine::Vector2 p = ScriptTargets::ScreenPoint(o);
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(engine::Screen::width) &&
           p.y < static_cast<float>(engine::Screen::height);
}

// Eases from 0 to 1 with a flat start and end. The clamp lets callers pass times before or after
// their phase: they get exactly 0 or 1.
float smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

}  // namespace

void HintHand::Start() {
    nextAt_ = firstDelay;
    lookT_ = kLookSeconds;  // look at once
    hide();
}

void HintHand::OnDisable() { hide(); }

bool HintHand::quiet() const {
    // The frame of the release counts as touch too, so the delay starts only once the finger is
    // gone.
    if (engine::Input::GetMouseButton(0) || engine::Input::GetMouseButtonDown(0) ||
        engine::Input::GetMouseButtonUp(0))
        return true;
    if (SettingHandler::isDrag || engine::Time::timeScale == 0) return true;
    for (std::size_t i = 0; i < popups.size(); ++i)
        if (popups[i] && popups[i]->activeInHierarchy()) return true;
    return false;
}

int HintHand::findWaiting() const {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const HintStep& s = steps[i];
        bool waits = s.when.empty() ? conditionHolds(s.target + " tappable") : conditionHolds(s.when);
        if (!waits) continue;
        engine::GameObject* a = find(s.target);
        // A condition that holds is not enough: the hand needs a visible place to point at,
        // otherwise the search goes on to later steps.
        if (!a || !ScriptTargets::Shown(*a) || !onScreen(*a)) continue;
        if (s.gesture == HintGesture::drag) {
            engine::GameObject* b = find(s.to);
            if (!b || !ScriptTargets::Shown(*b) || !onScreen(*b)) continue;
        }
        return static_cast<int>(i);
    }
    return -1;
}

void HintHand::Update() {
    float dt = engine::Time::unscaledDeltaTime;
    // Counts during quiet spells as well, so after a longer one the steps are looked up again in
    // the first free frame.
    lookT_ += dt;
    if (quiet()) {
        hide();
        idle_ = 0;
        nextAt_ = firstDelay;
        return;
    }
    if (lookT_ >= kLookSeconds) {
        lookT_ = 0;
        int w = findWaiting();
        if (w != waiting_) {
            waiting_ = w;
            // Must come before the next act, which would otherwise carry on the old showing with
            // the new step's gesture.
            hide();
            idle_ = 0;
            nextAt_ = firstDelay;
        }
    }
    if (waiting_ < 0) return;
    idle_ += dt;
    if (showing_) {
        showT_ += dt;
        if (!act(showT_)) hide();
    } else if (idle_ >= nextAt_) {
        begin();
    }
}

void HintHand::begin() {
    const HintStep& s = steps[static_cast<std::size_t>(waiting_)];
    engine::GameObject* a = find(s.target);
    engine::GameObject* b = s.gesture == HintGesture::drag ? find(s.to) : nullptr;
    // idle_ keeps running during a showing, so repeatDelay is measured from start to start: with
    // the defaults, at about 4, 12 and 20 seconds. Setting this before the checks below means a
    // failed start waits a full repeatDelay instead of trying again every frame.
    nextAt_ = idle_ + repeatDelay;
    if (!a || (s.gesture == HintGesture::drag && !b) || !hand) return;
    // The points are taken once, so a showing does not follow a target that moves meanwhile.
    from_ = ScriptTargets::ScreenPoint(*a);
    to_ = b ? ScriptTargets::ScreenPoint(*b) : from_;
    showing_ = true;
    showT_ = 0;
    hand->SetActive(true);
    act(0);
}

void HintHand::hide() {
    showing_ = false;
    if (hand && hand->activeSelf()) hand->SetActive(false);
}

// Each showing: the hand fades in a little off the target, comes onto it,
// then acts: two presses (tap), a press carried to the goal (drag) or one
// long press (hold), and fades out where it ended.
bool HintHand::act(float t) {
    const HintGesture g = steps[static_cast<std::size_t>(waiting_)].gesture;
    const float length = g == HintGesture::tap ? kTapSeconds : g == HintGesture::drag ? kDragSeconds : kHoldSeconds;
    if (t > length) return false;
    const engine::Vector2 off{45, -55};  // where the hand comes from, in pixels, below right
    // The approach takes 0.3 seconds; halfway, at 0.15, the hand is still 22.5 pixels right of the
    // target and 27.5 below it.
    float approach = smooth(t / 0.3f);
    engine::Vector2 at = from_ + off * (1 - approach);
    float press = 0;
    if (g == HintGesture::tap) {
        // presses at 0.35-0.65 and 0.85-1.15
        auto bump = [](float x) { return x > 0 && x < 1 ? std::sin(x * 3.14159265f) : 0.0f; };
        press = std::max(bump((t - 0.35f) / 0.3f), bump((t - 0.85f) / 0.3f));
    } else if (g == HintGesture::drag) {
        // Pressed by 0.45, gliding from 0.5 to 1.7, released from 1.75 to 1.9: the press spans the
        // whole glide, so it reads as carrying. At 1.1 the hand is midway.
        press = smooth((t - 0.3f) / 0.15f) * (1 - smooth((t - 1.75f) / 0.15f));
        at = at + (to_ - from_) * smooth((t - 0.5f) / 1.2f);
    } else {
        press = smooth((t - 0.3f) / 0.15f) * (1 - smooth((t - 1.85f) / 0.15f));
    }
    place(at, press);
    if (auto img = hand->GetComponent<engine::Image>()) {
        // The smaller of fade-in and fade-out wins; a tap of 1.6 seconds starts to fade at 1.4,
        // after its second press has ended.
        float fade = std::min(smooth(t / 0.2f), 1 - smooth((t - (length - 0.2f)) / 0.2f));
        img->color.a = fade;
    }
    return true;
}

void HintHand::place(engine::Vector2 screen, float press) {
    auto rect = hand->GetComponent<engine::RectTransform>();
    // The canvas is looked up on this component's own object, so without one there the hand is
    // never moved.
    auto canvas = GetComponent<engine::Canvas>();
    if (!rect || !canvas) return;
    float scale = canvas->scaleFactor();
    if (scale <= 0) return;
    engine::Rect area = canvas->rect();
    // Dividing by the scale turns pixels into canvas units: at scale 2, pixel 300 becomes 150
    // before the area's corner is subtracted.
    rect->SetAnchoredPosition(screen / scale - area.min());
    // A press squeezes the hand a little, so a held finger reads as held.
    hand->transform().SetLocalScale(1 - 0.15f * press);
}

}  // namespace game
