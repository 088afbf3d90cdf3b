/*
 * Lets the player drag an object onto a zone, and counts taps on a button. A press notes the gap
 * to the pointer, dragging keeps that gap, and the release either delivers the object or sends it
 * back to where it started. Once delivered is set, the mouse handlers do nothing.
 */
#include "engine/app/DemoDrag.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"

namespace engine {

TV_REGISTER(DemoDrag)
TV_REGISTER(DemoCounter)

void DemoDrag::Reflect(TypeBuilder<DemoDrag>& t) {
    t.Field("zone", &DemoDrag::zone)
        .Field("burst", &DemoDrag::burst)
        .Field("dropSound", &DemoDrag::dropSound)
        .Field("label", &DemoDrag::label)
        .Field("doneText", &DemoDrag::doneText)
        .Field("delivered", &DemoDrag::delivered);
}

void DemoDrag::Start() { home_ = transform().position(); }

static Vector3 pointerWorld() {
    Vector3 w = Camera::ScreenToWorld(Input::mousePosition());
    return {w.x, w.y, 0};
}

void DemoDrag::OnMouseDown() {
    if (delivered) return;
    // A return tween from an earlier release may still be running and would pull against the
    // pointer.
    DOKill(transform());
    // Without this gap the object's centre would jump to the pointer: at x 5, pressed at 4.5, it
    // stays 0.5 ahead.
    grab_ = transform().position() - pointerWorld();
}

void DemoDrag::OnMouseDrag() {
    if (delivered) return;
    Vector3 p = pointerWorld() + grab_;
    // pointerWorld flattens z to 0, so the starting depth is put back.
    transform().SetPosition({p.x, p.y, home_.z});
}

void DemoDrag::OnMouseUp() {
    if (delivered) return;
    auto own = GetComponent<Collider2D>();
    if (own && zone && own->bounds().Intersects(zone->bounds())) {
        delivered = true;
        own->SetEnabled(false);
        Vector3 at = zone->transform().position();
        DOMove(transform(), {at.x, at.y, home_.z}, 0.3f);
        DOScale(transform(), 0.8f, 0.3f);
        if (burst) burst->Play();
        if (dropSound) dropSound->Play();
        if (label) label->text = doneText;
        return;
    }
    DOMove(transform(), home_, 0.4f).SetEase(Ease::OutBack);
}

void DemoCounter::Reflect(TypeBuilder<DemoCounter>& t) {
    t.Field("label", &DemoCounter::label)
        .Field("clickSound", &DemoCounter::clickSound)
        .Handler("Tapped", &DemoCounter::Tapped);
}

void DemoCounter::Tapped() {
    ++taps;
    if (label) label->text = "Taps: " + std::to_string(taps);
    if (clickSound) clickSound->Play();
}

}  // namespace engine
