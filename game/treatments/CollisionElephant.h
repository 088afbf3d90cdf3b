#pragma once
// A drop zone on the elephant's face for one cotton bud or one bandage. It
// lights up (collider, sprite, animator on) only while its own item is held,
// and takes that item when they touch: the item settles into the zone and is
// drawn at the zone's order a second later. The second bud closes the bud
// step; the second bandage heals the eyes, and the zone that took it plays
// the ending (head shake, coins, Next).
#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/clinic/ItemType.h"

namespace engine {
class Routine;
class SpriteRenderer;
}  // namespace engine

namespace game {

class ElephantManager;

class CollisionElephant : public engine::Behaviour {
    TV_CLASS(CollisionElephant, engine::Behaviour)

    static constexpr float kSettle = 1.0f;
    static constexpr float kHealedPause = 3.0f;
    static constexpr float kSmileDelay = 5.0f;
    static constexpr float kNextDelay = 5.0f;
    static constexpr float kShakeStep = 1.0f;
    static constexpr float kShakeAngle = 10.0f;
    static constexpr int kBuds = 2;
    static constexpr int kBandages = 2;

    // Buds and bandages placed in this visit's step (ElephantManager resets them on entry).
    static inline int completedTask = 0;
    static inline int completedBandage = 0;

    ItemType itemType = ItemType::buds;
    engine::SpriteRef image1, image2;  // the bandage as it sits on each eye
    engine::Ref<ElephantManager> mainScript;  // found at start

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    engine::Routine ChangeLayer(engine::Ref<engine::SpriteRenderer> other, float tempTime);
    void DelayBandages();
    void Smile();
    void DelayNext();

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<CollisionElephant>& t);

private:
    void settle(engine::GameObject& item);
    void bandagesDone();
};

}  // namespace game
