/*
 * Turns a trigger contact into a packed tool and, once enough are packed, into the end of the
 * scene. Each accepted item is stripped of its dragging parts, thrown into the zone and handed to
 * its own DestroyObject routine, while completedTask rises at once. The first routine to find the
 * count reached starts a timed chain: DelayBag, the bag's slide, then NextBtn. The delayed steps
 * are invoked by the names registered in Reflect, so a renamed method must change in both places.
 */
#include "game/clinic/CollisionHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/schedule/Routine.h"
#include "engine/tween/DOTween.h"
#include "game/clinic/BagPackManager.h"
#include "game/clinic/Drag_Items.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/menus/CoinCollectionSystem.h"

namespace game {

namespace {

constexpr engine::Vector3 kBagGone{-15.29f, -0.88f, 0.0f};
constexpr engine::Vector3 kTakenScale{0.8f, 0.8f, 0.0f};
constexpr float kJumpHeight = 3.0f;
constexpr float kJumpSeconds = 0.5f;
constexpr float kBagLeaves = 1.0f;

void play(const std::string& name) {
    if (AudioManager::instance) AudioManager::instance->Play(name);
}

void show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

}  // namespace

TV_REGISTER(CollisionHandler)

void CollisionHandler::Reflect(engine::TypeBuilder<CollisionHandler>& t) {
    t.Field("requiredNoOfTask", &CollisionHandler::requiredNoOfTask)
        .Field("completedTask", &CollisionHandler::completedTask)
        .Field("itemType", &CollisionHandler::itemType)
        .Handler("DelayBag", &CollisionHandler::DelayBag)
        .Handler("NextBtn", &CollisionHandler::NextBtn);
}

void CollisionHandler::Start() {
    if (auto box = GetComponent<engine::BoxCollider2D>()) box->isTrigger = true;
    mainScript = engine::FindObjectOfType<BagPackManager>();
}

// Both itemType and itemWorking must match; anything else that touches the zone leaves it
// unchanged.
void CollisionHandler::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& item = other.gameObject();
    engine::Log::Info("My Name : " + gameObject().name + "  drag script " + item.name);
    auto drag = item.GetComponent<Drag_Items>();
    if (!drag) return;
    if (drag->itemType != itemType || drag->itemWorking != ItemWorking::itemsColl) return;

    if (mainScript) show(mainScript->indicator, false);
    play("Placement");
    // Losing this behaviour and the collider keeps a later release from gliding the item home
    // against the jump below.
    engine::Destroy(*drag);
    if (auto box = item.GetComponent<engine::BoxCollider2D>()) engine::Destroy(*box);

    engine::Transform& t = item.transform();
    // Once the item is a child of the zone, the local jump target of zero is the zone's own
    // origin.
    t.SetParent(transform(), true);
    if (mainScript && mainScript->par2) mainScript->par2->Play();
    if (auto sprite = item.GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = kTakenSortingOrder;
    engine::DOLocalJump(t, {0, 0, 0}, kJumpHeight, 1, kJumpSeconds);
    engine::DOScale(t, kTakenScale, kJumpSeconds);

    StartCoroutine(DestroyObject(engine::Ref<engine::GameObject>(item)));
    // The routine waits before it reads the count, so this item is already included. With ten
    // required, if the tenth lands 0.3 s after the ninth, the ninth's routine wakes first, sees 10
    // and closes the bag.
    ++completedTask;
}

engine::Routine CollisionHandler::DestroyObject(engine::Ref<engine::GameObject> item) {
    co_await engine::WaitForSeconds(kDestroyDelay);
    // Several items may be counted within the same 0.8 s; the first routine
    // to wake to a full bag closes it, the others only put their item away.
    if (completedTask >= requiredNoOfTask && !closing) {
        closing = true;
        if (mainScript) {
            show(mainScript->indicator, false);
            show(mainScript->par3, true);
        }
        Invoke("DelayBag", kDelayBag);
        // With the collider off, no further item can enter during the 2 s before the bag is
        // swapped.
        if (auto box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    }
    play("Bag Place");
    if (item) engine::Destroy(item);
}

void CollisionHandler::DelayBag() {
    if (!mainScript) return;
    show(mainScript->Openbox, false);
    show(mainScript->box, true);
    if (!mainScript->box) return;
    engine::DOMove(mainScript->box->transform(), kBagGone, kBagLeaves).OnComplete([this] {
        // The amount is handed over before it is zeroed; in the reverse order the display would
        // receive 0.
        if (CoinCollectionSystem::instance) CoinCollectionSystem::instance->ShowOnDisplay(GameManager::coinAmount, true);
        GameManager::coinAmount = 0;
        Invoke("NextBtn", kNextBtnDelay);
    });
}

void CollisionHandler::NextBtn() {
    play("Task Complete");
    if (!mainScript) return;
    show(mainScript->next, true);
    show(mainScript->setBtn, false);
    show(mainScript->videoBtn, false);
}

}  // namespace game
