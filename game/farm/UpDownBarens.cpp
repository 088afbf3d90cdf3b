#include "game/farm/UpDownBarens.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "game/frame/ScaleBtnEffect.h"
#include "game/frame/fadeinout.h"

namespace game {

TV_REGISTER(UpDownBarens)
TV_RUN_STATE(UpDownBarens::ResetStatics)

void UpDownBarens::ResetStatics() { indicator.clear(); }

void UpDownBarens::Reflect(engine::TypeBuilder<UpDownBarens>& t) {
    t.Field("dumylist", &UpDownBarens::dumylist).Field("parent", &UpDownBarens::parent);
}

void UpDownBarens::Start() {
    if (!indicator.empty()) indicator.clear();
    for (auto& go : dumylist)
        if (go && !indicator.Contains(go)) indicator.Add(go);
}

void UpDownBarens::OnMouseDown() {
    if (!enabled()) return;
    if (parent)
        if (auto glow = parent->GetComponent<fadeinout>()) glow->StartGlide();
    for (auto& go : indicator)
        if (go)
            if (auto pulse = go->GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
}

void UpDownBarens::OnMouseUp() {
    if (!enabled()) return;
    if (parent)
        if (auto glow = parent->GetComponent<fadeinout>()) glow->StopGlide();
    engine::Log::Info("Indicator Count :: " + std::to_string(indicator.Count()));
    for (auto& go : indicator)
        if (go)
            if (auto pulse = go->GetComponent<ScaleBtnEffect>()) pulse->startTween();
}

}  // namespace game
