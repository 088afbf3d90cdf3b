/*
 * Plays the hippo's treatment as a chain of steps, each started by a dragged item touching its
 * zone or by the end of the step before. OnTriggerEnter2D checks the item and picks the step; the
 * step takes away the item's Drag_Hippo, then uses tweens and Invoke to switch on the collider or
 * object needed next. That switching is what keeps the order: drip, bandage, tap on the stand,
 * scanner, bones, dressing, ending. The zones are separate objects that share the HippoManager
 * found in Start and the static count completedTask.
 */
#include "game/treatments/CollisionHippo.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RunState.h"
#include "engine/core/Statics.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/schedule/Routine.h"
#include "engine/tween/DOTween.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/TextController.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/treatments/Drag_Hippo.h"
#include "game/treatments/HippoManager.h"
#include "game/treatments/SceneOps.h"

namespace game {

namespace {

constexpr float kJumpHeight = 3.0f;
constexpr float kJumpSeconds = 0.5f;
constexpr engine::Vector3 kHungScale{0.8f, 0.8f, 0.0f};
constexpr engine::Vector3 kBandageScale{0.2f, 0.2f, 0.0f};

using ops::burst;
using ops::play;
using ops::setAnimator;
using ops::setCollider;
using ops::show;

}  // namespace

TV_REGISTER(CollisionHippo)
TV_RUN_STATE(CollisionHippo::ResetStatics)
TV_STATIC(CollisionHippo, completedTask)

void CollisionHippo::ResetStatics() { completedTask = 0; }

void CollisionHippo::Reflect(engine::TypeBuilder<CollisionHippo>& t) {
    using C = CollisionHippo;
    // Apart from DripStandPressed, these handler names are the strings given to Invoke further
    // down, so a rename has to change both places.
    t.Field("itemType", &C::itemType)
        .Handler("DripStandPressed", &C::DripStandPressed)
        .Handler("DelayScanner", &C::DelayScanner)
        .Handler("PuzzleOpen", &C::PuzzleOpen)
        .Handler("ClosePuzzle", &C::ClosePuzzle)
        .Handler("LeftFoot", &C::LeftFoot)
        .Handler("NextBtn", &C::NextBtn);
}

void CollisionHippo::Start() {
    // The zone has to be a trigger for its contacts to arrive in OnTriggerEnter2D.
    if (auto box = GetComponent<engine::BoxCollider2D>()) box->isTrigger = true;
    mainScript = engine::FindObjectOfType<HippoManager>();
}

void CollisionHippo::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& obj = other.gameObject();
    engine::Log::Info("My Name : " + gameObject().name + "  drag script " + obj.name);
    auto drag = obj.GetComponent<Drag_Hippo>();
    // The steps use mainScript without checking it, so this is where a scene without a
    // HippoManager is turned away. An item already placed has lost its Drag_Hippo and stops here
    // too, so it cannot run its step twice.
    if (!drag || drag->itemType != itemType || !mainScript) return;
    switch (drag->itemWorking) {
        case ItemWorking::dripColl: dripHung(*drag); break;
        case ItemWorking::bandageHippoColl: bandagePlaced(*drag); break;
        case ItemWorking::scannerColl: scanned(*drag); break;
        case ItemWorking::bonesColl:
            // Bones and the dressing fit one slot each: the item must name this very object as its
            // target. For the drip, the bandage and the scanner a matching itemType is enough.
            if (drag->myMainObj.get() == &gameObject()) bonePlaced(*drag);
            break;
        case ItemWorking::dressingColl:
            if (drag->myMainObj.get() == &gameObject()) dressingPlaced(*drag);
            break;
        default: break;
    }
}

// ---- the steps ------------------------------------------------------------------

void CollisionHippo::handOver(Drag_Hippo& item) {
    // The object outlives this call but item does not, so callers take their own reference to the
    // object beforehand and use only that afterwards.
    engine::GameObject& obj = item.gameObject();
    // Has to be read before item is destroyed below.
    if (auto sprite = obj.GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = item.mySortingOrdder;
    burst(mainScript->par2);
    play("Task Complete");
    if (auto box = obj.GetComponent<engine::BoxCollider2D>()) engine::Destroy(*box);
    engine::Destroy(item);
}

void CollisionHippo::dripHung(Drag_Hippo& item) {
    engine::GameObject& obj = item.gameObject();
    burst(mainScript->par1);
    show(mainScript->indicator, false);
    setCollider(gameObject(), false);
    handOver(item);
    engine::Transform& t = obj.transform();
    // Parented before the jump starts, because the jump's target of {0, 0, 0} is local and so
    // means this zone's origin.
    t.SetParent(transform(), true);
    engine::DOLocalJump(t, {0, 0, 0}, kJumpHeight, 1, kJumpSeconds);
    engine::DOScale(t, kHungScale, kJumpSeconds);
    // The bandage can be picked up and placed only once the stand has arrived, as its collider is
    // switched on at the end of this move.
    engine::DOMove(mainScript->dripStand->transform(), kStandIn, kMove).OnComplete([this] {
        setCollider(*mainScript->dripCOll, true);
        setCollider(*mainScript->bandage, true);
        setAnimator(*mainScript->bandage, true);
    });
    StartCoroutine(DestroyObject(engine::Ref<engine::GameObject>(obj)));
}

void CollisionHippo::bandagePlaced(Drag_Hippo& item) {
    engine::GameObject& obj = item.gameObject();
    setCollider(gameObject(), false);
    // With no parent, the bandage cannot be carried along by another object's move while it
    // travels to its place at the drip.
    obj.transform().SetParent(nullptr, true);
    show(mainScript->indicator, false);
    setAnimator(obj, false);
    engine::DOScale(obj.transform(), kBandageScale, kMove);
    handOver(item);
    burst(mainScript->par2);
    engine::DOMove(obj.transform(), kBandageAtDrip, kMove).OnComplete([this] {
        engine::DOMove(mainScript->tray->transform(), kTrayGone, kMove);
        // The stand becomes tappable 13 s after the bandage is dropped: 1 s for the bandage's move
        // and 12 s for the liquid to shrink to nothing.
        engine::DOScaleY(mainScript->dripLiquid->transform(), 0, kDripSeconds).OnComplete([this] {
            setCollider(*mainScript->dripStandColl, true);
            setAnimator(*mainScript->dripStandColl, true);
        });
    });
}

void CollisionHippo::scanned(Drag_Hippo& item) {
    engine::GameObject& obj = item.gameObject();
    setCollider(gameObject(), false);
    setAnimator(obj, false);
    handOver(item);
    obj.transform().SetParent(transform(), true);
    // The puzzle opens 3 s after the drop: 1 s of movement, then the 2 s delay.
    engine::DOMove(obj.transform(), kScannerAtFoot, kMove).OnComplete([this] { Invoke("PuzzleOpen", kPuzzleDelay); });
}

void CollisionHippo::countTask() {
    engine::Log::Info(std::to_string(completedTask));
    ++completedTask;
    engine::Log::Info("Inside Collision");
}

void CollisionHippo::bonePlaced(Drag_Hippo& item) {
    countTask();
    burst(mainScript->par1);
    place(item, [] { play("AnyThing Place"); });
    // The slot's picture is switched off and not destroyed, because ChangeLayer still reads its
    // sortingOrder a second later.
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
    setCollider(gameObject(), false);
    // The count is shared by all slots, so whichever slot takes the fifth bone closes the puzzle.
    // Four bones leave it at 4; the fifth makes it 5 and it returns to 0. The 2 s delay lets that
    // bone finish its 1 s move before the puzzle is hidden.
    if (completedTask >= kBones) {
        completedTask = 0;
        Invoke("ClosePuzzle", kPuzzleDelay);
        play("Task Complete");
    }
}

void CollisionHippo::dressingPlaced(Drag_Hippo& item) {
    countTask();
    burst(mainScript->par2);
    // By the time this callback runs, place has made the dressing a child of this zone, so hanging
    // the zone on the foot takes the dressing with it.
    place(item, [this] {
        engine::DOMove(mainScript->dressingTray->transform(), kDressingTrayGone, kMove);
        // From here on the dressing is carried by the foot through its wiggle.
        transform().SetParent(mainScript->leftFoot->transform(), true);
        Invoke("LeftFoot", kLeftFootDelay);
        play("Task Complete");
    });
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
    setCollider(gameObject(), false);
}

// Removes the item's collider and drag script so it can no longer be moved or counted, then
// parents it to the slot and slides it to the slot's origin. onMoveStart is called directly at the
// end, when the tweens have been started but not finished.
void CollisionHippo::place(Drag_Hippo& item, const std::function<void()>& onMoveStart) {
    engine::GameObject& obj = item.gameObject();
    play("Task Complete");
    if (auto col = obj.GetComponent<engine::Collider2D>()) engine::Destroy(*col);
    engine::Destroy(item);
    setAnimator(gameObject(), false);
    setAnimator(obj, false);
    engine::DOScale(obj.transform(), 1.0f, kMove);
    if (auto box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    obj.transform().SetParent(transform(), true);
    // The item keeps its own drawing order during the 1 s move and takes the slot's order as it
    // arrives.
    if (auto sprite = obj.GetComponent<engine::SpriteRenderer>()) StartCoroutine(ChangeLayer(sprite, kMove));
    engine::DOLocalMove(obj.transform(), {0, 0, 0}, kMove);
    onMoveStart();
}

engine::Routine CollisionHippo::DestroyObject(engine::Ref<engine::GameObject> tempObj) {
    co_await engine::WaitForSeconds(kDripDestroy);
    // The object may have gone during the wait, so the reference is tested again before use.
    if (tempObj) engine::Destroy(tempObj);
}

// The Ref is taken by value because the coroutine goes on after the caller's local variable has
// ended. Both renderers are checked after the wait, since either may be gone by then.
engine::Routine CollisionHippo::ChangeLayer(engine::Ref<engine::SpriteRenderer> other, float tempTime) {
    co_await engine::WaitForSeconds(tempTime);
    auto own = GetComponent<engine::SpriteRenderer>();
    if (other && own) other->sortingOrder = own->sortingOrder;
}

// ---- later steps, run by name ---------------------------------------------------------

void CollisionHippo::DripStandPressed() {
    // This step does not come through OnTriggerEnter2D, so it needs its own check for the manager.
    if (!mainScript) return;
    burst(mainScript->par2);
    play("Task Complete");
    setAnimator(*mainScript->dripStandColl, false);
    // With the collider off, further taps on the stand cannot start the step again.
    setCollider(*mainScript->dripStandColl, false);
    // The hint appears when the stand is gone, 1 s after the tap, and the scanner starts to slide
    // in 3.5 s later, at 4.5 s.
    engine::DOMove(mainScript->dripStand->transform(), kStandGone, kMove).OnComplete([this] {
        if (auto text = engine::FindObjectOfType<TextController>()) text->DisplayText(kScanHint);
        Invoke("DelayScanner", kScannerDelay);
    });
}

void CollisionHippo::DelayScanner() {
    engine::GameObject& scanner = *mainScript->Scanner;
    setCollider(scanner, true);
    setAnimator(scanner, true);
    ops::slideIn(mainScript->Scanner, kScannerIn, kMove);
}

void CollisionHippo::PuzzleOpen() {
    show(mainScript->Scanner, false);
    show(mainScript->puzzleMiniGame, true);
}

void CollisionHippo::ClosePuzzle() {
    show(mainScript->par3, true);
    play("Task Complete");
    show(mainScript->puzzleMiniGame, false);
    for (int i = 0; i < mainScript->tears.Count(); ++i) show(mainScript->tears[i], false);
    ops::slideIn(mainScript->dressingTray, kDressingTrayIn, kMove);
    // The dressing's collider is switched on here, after the bones are done, which keeps the
    // dressing out of the earlier steps.
    setCollider(*mainScript->dressingColl, true);
}

// Turns the foot to -10, then 10, then back to 0, 1 s each, by starting each turn when the last
// one ends. The smile and coins therefore come at 2 s and the Next button at 7 s.
void CollisionHippo::LeftFoot() {
    engine::Transform& foot = mainScript->leftFoot->transform();
    engine::DORotate(foot, -kWiggleAngle, kMove).OnComplete([this] {
        engine::DORotate(mainScript->leftFoot->transform(), kWiggleAngle, kMove).OnComplete([this] {
            engine::DORotate(mainScript->leftFoot->transform(), 0, kMove);
            // The smile and the coins come as the foot turns back, not when it rests.
            if (auto face = mainScript->sadFace->GetComponent<engine::SpriteRenderer>())
                face->sprite = mainScript->smileFace;
            if (CoinCollectionSystem::instance)
                CoinCollectionSystem::instance->ShowOnDisplay(GameManager::coinAmount, true);
            // Cleared after the payout so the same reward cannot be shown and paid again by a
            // later step.
            GameManager::coinAmount = 0;
            Invoke("NextBtn", kNextBtnDelay);
        });
    });
}

void CollisionHippo::NextBtn() {
    show(mainScript->nextBtn, true);
    show(mainScript->setBtn, false);
}

}  // namespace game
