/*
 * Spins a roller for 2 seconds after a tap and then wakes the next ones. OnMouseDown raises
 * torotate, which Update reads on each frame, and schedules SpinDone by name to lower it and make
 * the listed rollers pulse and accept taps.
 */
#include "game/farm/MoveRoller.h"

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/frame/ScaleBtnEffect.h"

namespace game {

TV_REGISTER(MoveRoller)

void MoveRoller::Reflect(engine::TypeBuilder<MoveRoller>& t) {
    t.Field("rollers", &MoveRoller::rollers)
        .Field("Otherroller", &MoveRoller::Otherroller)
        .Field("torotate", &MoveRoller::torotate)
        .Handler("SpinDone", &MoveRoller::SpinDone);
}

void MoveRoller::Update() {
    // The step is per frame, not per second: at 60 frames a second the spin is about 120 steps, or
    // -600 degrees.
    if (torotate) transform().SetLocalEulerZ(transform().localEulerZ() + kDegreesPerFrame);
}

void MoveRoller::OnMouseDown() {
    if (Otherroller) {
        if (auto pulse = Otherroller->GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
        if (auto box = Otherroller->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    }
    torotate = true;
    if (auto box = GetComponent<engine::BoxCollider2D>()) {
        // Destroying the collider makes the roller good for a single tap.
        box->SetEnabled(false);
        engine::Destroy(box.get());
    }
    if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
    Invoke("SpinDone", kSpinSeconds);
}

void MoveRoller::SpinDone() {
    torotate = false;
    for (auto& r : rollers) {
        if (!r) continue;
        if (auto pulse = r->GetComponent<ScaleBtnEffect>()) pulse->startTween();
        if (auto box = r->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
    }
}

}  // namespace game
