/*
 * Turns a tap on a food into a chain of two tweens: its piece flies to the mouth, then shrinks to
 * nothing, and the last callback resets the piece and asks MainSceneCowFeeding for the next
 * bubble. The instances share the static list temp, which gathers the names of tapped foods; the
 * tap that brings it to kFoods shows Next.
 */
#include "game/farm/Feeding.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/tween/DOTween.h"
#include "game/farm/MainSceneCowFeeding.h"
#include "game/frame/ScaleBtnEffect.h"
#include "game/frame/fadeinout.h"

namespace game {

TV_REGISTER(Feeding)
TV_RUN_STATE(Feeding::ResetStatics)

void Feeding::ResetStatics() { temp.clear(); }

void Feeding::Reflect(engine::TypeBuilder<Feeding>& t) {
    t.Field("position_Mouth", &Feeding::position_Mouth)
        .Field("MindGlow", &Feeding::MindGlow)
        .Field("Head", &Feeding::Head)
        .Field("Next", &Feeding::Next)
        .Field("eat", &Feeding::eat)
        .Field("Pos", &Feeding::Pos);
}

// The piece is the first child; with no children the result is empty, so callers test it before
// use.
engine::Ref<engine::GameObject> Feeding::piece() const {
    if (transform().childCount() == 0) return {};
    return engine::Ref<engine::GameObject>(&transform().GetChild(0).gameObject());
}

void Feeding::Start() {
    if (auto p = piece()) Pos = p->transform().position();
}

void Feeding::OnMouseDown() {
    auto collider = GetComponent<engine::BoxCollider2D>();
    // Only the food the bubble asked for has its collider on.
    if (!collider || !collider->enabled()) return;
    // Switched off before the flight starts, so another tap is turned away by the check above
    // until the collider is switched on again.
    collider->SetEnabled(false);
    if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->stopGlide();

    if (auto p = piece()) {
        p->SetActive(true);
        engine::Ref<Feeding> self(this);
        engine::Vector3 mouth = position_Mouth ? position_Mouth->position() : p->transform().position();
        engine::DOMove(p->transform(), mouth, kFlySeconds).OnComplete([self, p] {
            // The callbacks run one and two seconds after the tap, so both references are tested
            // again before use.
            if (!self || !p) return;
            if (self->eat) self->eat->SetEnabled(true);
            if (self->Head)
                if (auto blink = self->Head->GetComponent<fadeinout>()) blink->StartGlide();
            engine::DOScale(p->transform(), engine::Vector3{0, 0, 0}, kEatSeconds).OnComplete([self, p] {
                if (!self || !p) return;
                p->SetActive(false);
                // Place and scale are restored while the piece is hidden, so the same food can be
                // served again from its plate.
                p->transform().SetPosition(self->Pos);
                p->transform().SetLocalScale(engine::Vector3{1, 1, 1});
                MainSceneCowFeeding::StartBubble(self->MindGlow);
                if (self->Head)
                    if (auto blink = self->Head->GetComponent<fadeinout>()) blink->Just_stop();
                if (self->eat) self->eat->SetEnabled(false);
            });
        });
    }

    const std::string& name = gameObject().name;
    // Names are counted at the tap, not when the piece is eaten, and a repeat adds nothing: A, B,
    // A, C leaves three names, so Next stays as it is.
    if (!temp.Contains(name)) {
        temp.Add(name);
        engine::Log::Info("abc");
    }
    if (temp.Count() == kFoods) {
        temp.clear();
        if (Next) Next->SetActive(true);
    }
}

}  // namespace game
