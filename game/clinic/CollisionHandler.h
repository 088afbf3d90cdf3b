#pragma once
// The bag's drop zone. It takes items of its own kind that work on item
// colliders: each jumps into the bag and is destroyed 0.8 s later. When the
// count reaches requiredNoOfTask, the bag closes, drives off, pays the
// level's coins and shows Next.
//
// Several items may be counted within the same 0.8 s: the end sequence runs
// once, for the first DestroyObject that wakes to a full bag.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/clinic/ItemType.h"

namespace engine {
class Routine;
}

namespace game {

class BagPackManager;

class CollisionHandler : public engine::Behaviour {
    TV_CLASS(CollisionHandler, engine::Behaviour)

    static constexpr float kDestroyDelay = 0.8f;
    static constexpr float kDelayBag = 2.0f;
    static constexpr float kNextBtnDelay = 5.0f;
    static constexpr int kTakenSortingOrder = 9;

    int requiredNoOfTask = 0;
    int completedTask = 0;
    ItemType itemType = ItemType::items;
    engine::Ref<BagPackManager> mainScript;  // found at start

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void DelayBag();
    void NextBtn();

    static void Reflect(engine::TypeBuilder<CollisionHandler>& t);

private:
    bool closing = false;  // the end sequence has started
    engine::Routine DestroyObject(engine::Ref<engine::GameObject> item);
};

}  // namespace game
