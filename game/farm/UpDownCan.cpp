#include "game/farm/UpDownCan.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "game/frame/ScaleBtnEffect.h"
#include "game/frame/fadeinout.h"

namespace game {

TV_REGISTER(UpDownCan)
TV_RUN_STATE(UpDownCan::ResetStatics)

void UpDownCan::ResetStatics() { indicator.clear(); }

void UpDownCan::Reflect(engine::TypeBuilder<UpDownCan>& t) {
    t.Field("dumylist", &UpDownCan::dumylist).Field("parent", &UpDownCan::parent);
}

void UpDownCan::Start() {
    if (!indicator.empty()) indicator.clear();
    for (auto& go : dumylist)
        if (go && !indicator.Contains(go)) indicator.Add(go);
}

void UpDownCan::OnMouseDown() {
    if (!enabled()) return;
    if (parent)
        if (auto glow = parent->GetComponent<fadeinout>()) glow->StartGlide();
    for (auto& go : indicator)
        if (go)
            if (auto pulse = go->GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
}

void UpDownCan::OnMouseUp() {
    if (!enabled()) return;
    if (parent)
        if (auto glow = parent->GetComponent<fadeinout>()) glow->StopGlide();
    engine::Log::Info("Indicator Count :: " + std::to_string(indicator.Count()));
    for (auto& go : indicator)
        if (go)
            if (auto pulse = go->GetComponent<ScaleBtnEffect>()) pulse->startTween();
}

}  // namespace game
