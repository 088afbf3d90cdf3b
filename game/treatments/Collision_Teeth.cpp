/*
 * Fits a dragged tooth into the slot made for it. OnTriggerEnter2D checks the tooth, fixes it in
 * place by removing its drag script and collider, then reports it to the scene's manager, which is
 * a LionManager if Start found one and otherwise the PandaManager instance. The tooth glides in
 * while ChangeLayer waits to give it the slot's drawing order.
 */
#include "game/treatments/Collision_Teeth.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/schedule/Routine.h"
#include "engine/tween/DOTween.h"
#include "game/frame/AudioManager.h"
#include "game/treatments/Drag_Teeth.h"
#include "game/treatments/LionManager.h"
#include "game/treatments/PandaManager.h"
#include "game/treatments/SceneOps.h"

namespace game {

namespace {

using ops::play;
using ops::setAnimator;

}  // namespace

TV_REGISTER(Collision_Teeth)
TV_STATIC(Collision_Teeth, completedTask)
TV_RUN_STATE(Collision_Teeth::ResetStatics)

void Collision_Teeth::ResetStatics() { completedTask = 0; }

void Collision_Teeth::Reflect(engine::TypeBuilder<Collision_Teeth>& t) { t.Field("itemType", &Collision_Teeth::itemType); }

void Collision_Teeth::Start() {
    if (auto box = GetComponent<engine::BoxCollider2D>()) box->isTrigger = true;
    mainScript = engine::FindObjectOfType<LionManager>();
}

void Collision_Teeth::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& tooth = other.gameObject();
    engine::Log::Info("drag script " + tooth.name);
    auto drag = tooth.GetComponent<Drag_Teeth>();
    if (!drag) return;
    if (drag->itemType != itemType || drag->itemWorking != ItemWorking::teethCOll) return;
    // A tooth of the right kind is still refused unless this object is its own target slot.
    if (drag->myMainObj.getObject() != &gameObject()) return;

    ++completedTask;
    engine::Log::Info(std::to_string(completedTask));
    // Without its drag script and the collider that touched, the tooth cannot be pulled out or
    // counted a second time.
    engine::Destroy(*drag);
    engine::Destroy(other);
    setAnimator(gameObject(), false);
    setAnimator(tooth, false);
    // Parented first, so that the local target {0, 0, 0} below is the slot's origin.
    tooth.transform().SetParent(transform(), true);
    StartCoroutine(ChangeLayer(tooth.GetComponent<engine::SpriteRenderer>(), kLayerDelay));
    play("Placement");
    engine::DOScale(tooth.transform(), 1.0f, kSettleSeconds);
    engine::DOLocalMove(tooth.transform(), {0, 0, 0}, kSettleSeconds);
    // Switched off, not destroyed: ChangeLayer still needs this renderer's sortingOrder after its
    // wait.
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
    if (auto box = GetComponent<engine::Collider2D>()) box->SetEnabled(false);

    if (mainScript) {
        mainScript->NewToothPlaced();
    } else if (PandaManager::instance) {
        PandaManager::instance->ToothPlaced();
    }
    // The count goes from 0 to 1 and back to 0 with each tooth, so progress is followed by the
    // manager told above, not here.
    if (completedTask == 1) completedTask = 0;
}

engine::Routine Collision_Teeth::ChangeLayer(engine::Ref<engine::SpriteRenderer> sprite, float tempTime) {
    co_await engine::WaitForSeconds(tempTime);
    auto mine = GetComponent<engine::SpriteRenderer>();
    // Either renderer may have gone during the wait, or the tooth may never have had one; then the
    // order is left as it is.
    if (sprite && mine) sprite->sortingOrder = mine->sortingOrder;
}

}  // namespace game
