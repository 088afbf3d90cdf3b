/*
 * Switches the slot's glow and the hint pulses on press and release, working through a list that
 * the can shares with others of its kind.
 */
#include "game/farm/CanHoldHint.h"

#include <string>

#include "engine/core/Log.h"
#include "game/frame/ScaleBtnEffect.h"
#include "game/frame/fadeinout.h"

namespace game {

TV_REGISTER(CanHoldHint)

void CanHoldHint::Reflect(engine::TypeBuilder<CanHoldHint>& t) {
    t.Field("dumylist", &CanHoldHint::dumylist).Field("parent", &CanHoldHint::parent);
}

void CanHoldHint::Start() {
    auto& indicator = hints();
    // Because the list is shared, each can's Start replaces what an earlier one put in; unset and
    // repeated entries are left out.
    if (!indicator.empty()) indicator.clear();
    for (auto& go : dumylist)
        if (go && !indicator.Contains(go)) indicator.Add(go);
}

void CanHoldHint::OnMouseDown() {
    if (!enabled()) return;
    if (parent)
        if (auto glow = parent->GetComponent<fadeinout>()) glow->StartGlide();
    for (auto& go : hints())
        if (go)
            if (auto pulse = go->GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
}

void CanHoldHint::OnMouseUp() {
    if (!enabled()) return;
    if (parent)
        if (auto glow = parent->GetComponent<fadeinout>()) glow->StopGlide();
    // Asked for again on release, so a can taken off the list during the hold does not start
    // pulsing again.
    auto& indicator = hints();
    engine::Log::Info("Indicator Count :: " + std::to_string(indicator.Count()));
    for (auto& go : indicator)
        if (go)
            if (auto pulse = go->GetComponent<ScaleBtnEffect>()) pulse->startTween();
}

}  // namespace game
