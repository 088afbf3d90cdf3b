/*
 * Pours the milk cans into the burner one at a time. A can touching the trigger is used up, the
 * pour is shown and PourDone is scheduled; until that runs, the other cans' colliders wait in
 * heldBack_. PourDone then frees them and brings the glow back, and after the third can it also
 * shows the milk layer and readies the handle.
 */
#include "game/farm/MilkDownIntoBurner.h"

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/clinic/Drag.h"
#include "game/farm/PlacementOfCans.h"
#include "game/farm/UpDownBarens.h"
#include "game/frame/ScaleBtnEffect.h"
#include "game/frame/fadeinout.h"

namespace game {

TV_REGISTER(MilkDownIntoBurner)

void MilkDownIntoBurner::Reflect(engine::TypeBuilder<MilkDownIntoBurner>& t) {
    t.Field("can1", &MilkDownIntoBurner::can1)
        .Field("can2", &MilkDownIntoBurner::can2)
        .Field("can3", &MilkDownIntoBurner::can3)
        .Field("Handle", &MilkDownIntoBurner::Handle)
        .Field("MilkLayer", &MilkDownIntoBurner::MilkLayer)
        .Field("Counter", &MilkDownIntoBurner::Counter)
        .Handler("PourDone", &MilkDownIntoBurner::PourDone);
}

namespace {

void ShowFirstChild(engine::GameObject& go, bool shown) {
    if (go.transform().childCount() > 0) go.transform().GetChild(0).gameObject().SetActive(shown);
}

}  // namespace

// The floor's slots count this visit's cans only: a truck left half loaded
// on the farm must not make the first can here the third.
void MilkDownIntoBurner::Start() { PlacementOfCans::counter = 0; }

void MilkDownIntoBurner::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& can = other.gameObject();
    engine::Ref<engine::GameObject> cans[kCans] = {can1, can2, can3};
    bool isCan = false;
    for (auto& c : cans) isCan = isCan || (c && c.get() == &can);
    // Only the three milk cans pour; anything else touching the burner must
    // not count as milk.
    if (!isCan) return;

    // Only colliders that are on now are remembered, so PourDone cannot switch on one that was
    // already off. A can poured earlier has lost its collider and is passed over: during the
    // second pour heldBack_ holds at most one box.
    for (auto& c : cans) {
        if (!c || c.get() == &can) continue;
        if (auto box = c->GetComponent<engine::BoxCollider2D>(); box && box->enabled()) {
            box->SetEnabled(false);
            heldBack_.Add(box);
        }
    }

    UpDownBarens::indicator.Remove(engine::Ref<engine::GameObject>(can));
    if (auto glow = GetComponent<fadeinout>()) glow->StopGlide();
    if (auto box = can.GetComponent<engine::BoxCollider2D>()) {
        // Off at once too: the destroy only lands at the end of the frame.
        box->SetEnabled(false);
        engine::Destroy(box.get());
    }
    if (auto drag = can.GetComponent<Drag>()) engine::Destroy(drag.get());
    // The can is hidden, not destroyed, so can1 to can3 keep pointing at real objects.
    if (auto sprite = can.GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
    if (auto glow = GetComponent<fadeinout>()) engine::Destroy(glow.get());
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(true);
    ShowFirstChild(gameObject(), true);

    // Counted when the pour starts, so the third can has already made Counter 3 when PourDone
    // compares it with kCans.
    ++Counter;
    // Found by its name, so this string has to change together with the handler name in Reflect if
    // the method is renamed.
    Invoke("PourDone", kPourSeconds);
}

void MilkDownIntoBurner::PourDone() {
    for (auto& box : heldBack_)
        if (box) box->SetEnabled(true);
    heldBack_.clear();
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
    ShowFirstChild(gameObject(), false);
    // Replaces the glow destroyed when the pour began. This happens before the count is checked,
    // so the glow returns after the third can too.
    if (!GetComponent<fadeinout>()) gameObject().AddComponent<fadeinout>();

    // The first and second pours end here.
    if (Counter != kCans) return;
    if (MilkLayer)
        if (auto sprite = MilkLayer->GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(true);
    Counter = 0;
    if (Handle) {
        if (auto pulse = Handle->GetComponent<ScaleBtnEffect>()) pulse->startTween();
        // The handle takes taps only once its collider is on, which this class does after the last
        // pour.
        if (auto box = Handle->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
    }
}

}  // namespace game
