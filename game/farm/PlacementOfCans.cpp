/*
 * Fills a slot when a can with the matching tag enters it, and acts once three slots have been
 * filled. The count is static, so whichever slot takes the third can runs the next step for the
 * whole set. That step is SendVehicle when a Vehicle is assigned; otherwise it is
 * HandOverToBurner, after a camera slide if there is a target to slide to.
 */
#include "game/farm/PlacementOfCans.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RunState.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "game/clinic/Drag.h"
#include "game/farm/UpDownBarens.h"
#include "game/farm/UpDownCan.h"
#include "game/frame/ScaleBtnEffect.h"
#include "game/frame/ViberateObj.h"
#include "game/frame/fadeinout.h"

namespace game {

TV_REGISTER(PlacementOfCans)
TV_RUN_STATE(PlacementOfCans::ResetStatics)
TV_STATIC(PlacementOfCans, counter)

void PlacementOfCans::ResetStatics() { counter = 0; }

void PlacementOfCans::Reflect(engine::TypeBuilder<PlacementOfCans>& t) {
    t.Field("Vehicle", &PlacementOfCans::Vehicle)
        .Field("Burner", &PlacementOfCans::Burner)
        .Field("Cans", &PlacementOfCans::Cans)
        .Field("EndPos", &PlacementOfCans::EndPos)
        .Field("MilkCan", &PlacementOfCans::MilkCan)
        .Field("Ind", &PlacementOfCans::Ind);
}

namespace {

template <class T>
void RemoveComponent(engine::GameObject& go) {
    if (auto c = go.GetComponent<T>()) engine::Destroy(c.get());
}

void EnableCollider(const engine::Ref<engine::GameObject>& go) {
    if (!go) return;
    if (auto c = go->GetComponent<engine::Collider2D>()) c->SetEnabled(true);
}

template <class T>
T& Ensure(engine::GameObject& go) {
    // Reuses a component that is already there, so a can that kept its parts does not end up with
    // two of them.
    if (auto c = go.GetComponent<T>()) return *c;
    return go.AddComponent<T>();
}

}  // namespace

void PlacementOfCans::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& can = other.gameObject();
    // A can meant for another slot is left alone where the child dropped it.
    if (can.tag != gameObject().tag) return;
    // This slot is filled once; its collider is on its way out.
    if (!GetComponent<engine::BoxCollider2D>() || !GetComponent<engine::BoxCollider2D>()->enabled()) return;

    engine::Log::Info(can.name);
    ++counter;
    // The glow is stopped before it is destroyed below and before the slot's sprite gets its final
    // colour.
    if (auto glow = GetComponent<fadeinout>()) glow->Just_stop();

    RemoveComponent<Drag>(can);
    RemoveComponent<engine::BoxCollider2D>(can);
    // Disabled at once as well: the destroy lands at the end of the frame and
    // the slot must not take a second can before that.
    GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
    RemoveComponent<engine::BoxCollider2D>(gameObject());
    RemoveComponent<fadeinout>(gameObject());

    // The can is hidden and the slot's own sprite stands in for it, so the can appears exactly in
    // place wherever it was dropped.
    if (auto sprite = can.GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) {
        sprite->SetEnabled(true);
        // White clears any tint left on the sprite.
        sprite->color = engine::Color::white();
    }
    UpDownCan::indicator.Remove(engine::Ref<engine::GameObject>(can));

    // The first and second cans stop here. The third sets the shared count back to 0, so the next
    // set of slots also starts from nothing.
    if (counter < kCansPerLoad) return;
    counter = 0;
    if (Vehicle) SendVehicle();
    else if (EndPos && engine::Camera::main()) {
        // The slide takes a second, so the callback tests a Ref to this slot before calling into
        // it.
        engine::Ref<PlacementOfCans> self(this);
        engine::DOMoveX(engine::Camera::main()->transform(), EndPos->position().x, kCameraSeconds).OnComplete([self] {
            if (self) self->HandOverToBurner();
        });
    } else {
        HandOverToBurner();
    }
}

void PlacementOfCans::SendVehicle() {
    if (Ind) Ind->SetActive(false);
    engine::GameObject& vehicle = *Vehicle;
    if (auto audio = vehicle.GetComponent<engine::AudioSource>()) audio->SetEnabled(true);
    if (auto shake = vehicle.GetComponent<ViberateObj>()) shake->SetEnabled(true);
    // The callback captures its own references to the vehicle and the milk can, not this, so it
    // does not depend on the slot still existing after the 2 second drive.
    engine::Ref<engine::GameObject> v = Vehicle, milk = MilkCan;
    engine::DOMove(vehicle.transform(), kVehicleExit, kVehicleSeconds).OnComplete([v, milk] {
        if (v)
            if (auto audio = v->GetComponent<engine::AudioSource>()) audio->SetEnabled(false);
        engine::SceneManager::LoadScene(kFactoryArrivalScene);
        EnableCollider(milk);
    });
}

// Starts the burner and makes the cans draggable again. Each reference is tested first, so an
// unassigned Burner or an empty entry in Cans is passed over.
void PlacementOfCans::HandOverToBurner() {
    EnableCollider(MilkCan);
    if (Burner) {
        if (auto anim = Burner->GetComponent<engine::Animator>()) anim->SetEnabled(true);
        if (auto audio = Burner->GetComponent<engine::AudioSource>()) audio->SetEnabled(true);
    }
    for (auto& can : Cans) {
        if (!can) continue;
        Ensure<fadeinout>(*can);
        Ensure<engine::BoxCollider2D>(*can).SetEnabled(true);
        // Ensure may return an existing component that was switched off, so it is enabled
        // explicitly as well.
        Ensure<Drag>(*can).SetEnabled(true);
        // Unlike the parts around it, this hint is only switched on where the can already has one;
        // it is not added.
        if (auto hint = can->GetComponent<UpDownBarens>()) hint->SetEnabled(true);
        Ensure<ScaleBtnEffect>(*can).startTween();
    }
}

}  // namespace game
