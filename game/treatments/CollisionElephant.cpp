/*
 * Handles a drop zone that accepts matching dragged items and carries the treatment through two
 * steps, buds and then bandages. OnTriggerEnter2D filters the item, settle fixes it in the zone,
 * and static counters shared by the zones decide when a step is complete. The second bud swaps the
 * trays. The last bandage starts a timed chain from bandagesDone through DelayBandages and Smile
 * to DelayNext, which pays the coins and shows the next button.
 */
#include "game/treatments/CollisionElephant.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/schedule/Routine.h"
#include "engine/tween/DOTween.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/treatments/Drag_Elephant.h"
#include "game/treatments/ElephantManager.h"
#include "game/treatments/SceneOps.h"

namespace game {

TV_REGISTER(CollisionElephant)
TV_RUN_STATE(CollisionElephant::ResetStatics)
TV_STATIC(CollisionElephant, completedTask)
TV_STATIC(CollisionElephant, completedBandage)

namespace {

// The trailing space is part of the object name. The comparison is exact, so trimming it would
// leave that zone's bandage without its new sprite.
constexpr const char* kFirstBandageZone = "Bandage ";
constexpr const char* kSecondBandageZone = "Bandage (1)";

using ops::play;
using ops::setAnimator;
using ops::setCollider;
using ops::show;

}  // namespace

void CollisionElephant::ResetStatics() {
    completedTask = 0;
    completedBandage = 0;
}

void CollisionElephant::Reflect(engine::TypeBuilder<CollisionElephant>& t) {
    t.Field("itemType", &CollisionElephant::itemType)
        .Field("image1", &CollisionElephant::image1)
        .Field("image2", &CollisionElephant::image2)
        .Handler("DelayBandages", &CollisionElephant::DelayBandages)
        .Handler("Smile", &CollisionElephant::Smile)
        .Handler("DelayNext", &CollisionElephant::DelayNext);
}

void CollisionElephant::Start() {
    // OnTriggerEnter2D needs a trigger collider. If the zone has a box, a circle on the same
    // object is left unchanged.
    if (auto box = GetComponent<engine::BoxCollider2D>()) box->isTrigger = true;
    else if (auto circle = GetComponent<engine::CircleCollider2D>()) circle->isTrigger = true;
    mainScript = engine::FindObjectOfType<ElephantManager>();
}

void CollisionElephant::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& item = other.gameObject();
    engine::Log::Info("drag script " + item.name);
    auto drag = item.GetComponent<Drag_Elephant>();
    if (!drag || drag->itemType != itemType) return;
    // A matching type is not enough: the item must also point to this very object as its target,
    // so one dropped on another zone of the same type is ignored.
    if (drag->myMainObj.get() != &gameObject()) return;

    if (drag->itemWorking == ItemWorking::budsColl) {
        // Static, because settle closes a zone after one item and the count has to span zones: the
        // first bud makes it 1, the second makes it 2, which passes the test and resets it.
        ++completedTask;
        settle(item);
        if (completedTask > 1) {
            completedTask = 0;
            if (mainScript) {
                if (mainScript->par2) mainScript->par2->Play();
                play("Task Complete");
                // The callback holds its own copy of the Ref and tests it, as the manager may be
                // gone by the time the tray has moved out.
                auto m = mainScript;
                ElephantManager::MoveTray(m->cottonBudTray, false,
                                          [m] { if (m) ElephantManager::MoveTray(m->bandageTray, true); });
            }
        }
    } else if (drag->itemWorking == ItemWorking::bandageColl) {
        // Turned off before the sprite is swapped and scaled, so that a running animation cannot
        // write over either.
        setAnimator(item, false);
        ++completedBandage;
        if (auto sprite = item.GetComponent<engine::SpriteRenderer>()) {
            if (gameObject().name == kFirstBandageZone) sprite->sprite = image1;
            else if (gameObject().name == kSecondBandageZone) sprite->sprite = image2;
        }
        engine::DOScale(item.transform(), engine::Vector3{1, 1, 1}, kSettle);
        settle(item);
        if (completedBandage >= kBandages) {
            completedBandage = 0;
            if (mainScript) ElephantManager::MoveTray(mainScript->bandageTray, false, [this] { bandagesDone(); });
        }
    }
}

// The item stops being draggable and slides into the middle of the zone;
// the zone goes dark.
void CollisionElephant::settle(engine::GameObject& item) {
    if (mainScript) show(mainScript->blink, false);
    engine::Log::Info("Inside Collision");
    // Without Drag_Elephant the item also fails the first check in OnTriggerEnter2D, so it cannot
    // be counted twice.
    if (auto drag = item.GetComponent<Drag_Elephant>()) engine::Destroy(*drag);
    if (auto collider = item.GetComponent<engine::Collider2D>()) engine::Destroy(*collider);
    setAnimator(gameObject(), false);
    setAnimator(item, false);
    setCollider(gameObject(), false);
    // With true the item keeps its place in the world under the new parent, so the slide below
    // starts where it was dropped and ends at local zero, the zone's own origin.
    item.transform().SetParent(transform(), true);
    StartCoroutine(ChangeLayer(item.GetComponent<engine::SpriteRenderer>(), kSettle));
    engine::DOLocalMove(item.transform(), engine::Vector3{0, 0, 0}, kSettle).OnStart([] { play("AnyThing Place"); });
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
}

engine::Routine CollisionElephant::ChangeLayer(engine::Ref<engine::SpriteRenderer> other, float tempTime) {
    // Waits as long as the slide takes, so the item keeps its own draw order while moving and
    // takes the zone's once at rest. The zone's renderer is disabled by then, but its sortingOrder
    // can still be read.
    co_await engine::WaitForSeconds(tempTime);
    auto own = GetComponent<engine::SpriteRenderer>();
    if (other && own) other->sortingOrder = own->sortingOrder;
}

void CollisionElephant::bandagesDone() {
    if (!mainScript) return;
    for (auto& pink : mainScript->pinks) show(pink, false);
    for (auto& bud : mainScript->cottonBud) show(bud, false);
    // Swapped while the bandages are still on show; the new sprites are in place when
    // DelayBandages hides them after the pause.
    for (auto& white : mainScript->whitebase)
        if (white)
            if (auto sprite = white->GetComponent<engine::SpriteRenderer>()) sprite->sprite = mainScript->eye;
    Invoke("DelayBandages", kHealedPause);
}

void CollisionElephant::DelayBandages() {
    if (!mainScript) return;
    for (auto& bandage : mainScript->bandages) show(bandage, false);
    show(mainScript->blink, true);
    if (mainScript->par2) mainScript->par2->Play();
    play("Task Complete");
    // Scheduled before the face check, so the coins and the next button still come when no face is
    // set.
    Invoke("Smile", kSmileDelay);
    if (!mainScript->face) return;
    engine::Transform& face = mainScript->face->transform();
    // The turns run one after another, so the shake lasts five times kShakeStep and ends back at
    // angle 0.
    engine::DOTween::Sequence()
        .Append(engine::DORotate(face, -kShakeAngle, kShakeStep))
        .Append(engine::DORotate(face, kShakeAngle, kShakeStep))
        .Append(engine::DORotate(face, -kShakeAngle, kShakeStep))
        .Append(engine::DORotate(face, kShakeAngle, kShakeStep))
        .Append(engine::DORotate(face, 0, kShakeStep));
}

void CollisionElephant::Smile() {
    if (CoinCollectionSystem::instance) CoinCollectionSystem::instance->ShowOnDisplay(GameManager::coinAmount, true);
    // Cleared once handed over, so a repeated call would award 0 instead of paying the patient's
    // reward again.
    GameManager::coinAmount = 0;
    Invoke("DelayNext", kNextDelay);
}

void CollisionElephant::DelayNext() {
    if (!mainScript) return;
    show(mainScript->nextBtn, true);
    show(mainScript->setBtn, false);
}

}  // namespace game
