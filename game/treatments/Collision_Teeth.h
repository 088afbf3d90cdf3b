#pragma once
// A gap in the jaw that takes its own new tooth. The gap shows only while its
// tooth is held (Drag_Teeth turns its sprite, collider and animator on); when
// the tooth is dragged in, the socket keeps it, settles it in over 1 s and
// closes the gap. The socket tells the scene's dental manager (the lion's
// or the panda's), which ends the new-tooth step once every gap is filled;
// with neither manager it only places the tooth.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/clinic/ItemType.h"

namespace engine {
class Collider2D;
class Routine;
class SpriteRenderer;
}  // namespace engine

namespace game {

class LionManager;

class Collision_Teeth : public engine::Behaviour {
    TV_CLASS(Collision_Teeth, engine::Behaviour)

    static constexpr float kLayerDelay = 1.0f;
    static constexpr float kSettleSeconds = 1.0f;

    ItemType itemType = ItemType::teeth;
    engine::Ref<LionManager> mainScript;  // found at start
    // Teeth placed since the last completion, over all sockets.
    static inline int completedTask = 0;

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<Collision_Teeth>& t);

private:
    engine::Routine ChangeLayer(engine::Ref<engine::SpriteRenderer> sprite, float tempTime);
};

}  // namespace game
