#pragma once
// The burner: a can dragged onto it pours in (2 s, the other cans held back
// meanwhile); after the third pour the burner is full and the handle wants a tap.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"

namespace engine {
class BoxCollider2D;
}

namespace game {

class MilkDownIntoBurner : public engine::Behaviour {
    TV_CLASS(MilkDownIntoBurner, engine::Behaviour)

    static constexpr float kPourSeconds = 2.0f;
    static constexpr int kCans = 3;

    engine::Ref<engine::GameObject> can1, can2, can3;  // "Can1", "Can2", "Can3"
    engine::Ref<engine::GameObject> Handle;
    engine::Ref<engine::GameObject> MilkLayer;  // its sprite shows once the burner is full
    int Counter = 0;                            // cans poured

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void PourDone();  // run by name, kPourSeconds after a pour starts

    static void Reflect(engine::TypeBuilder<MilkDownIntoBurner>& t);

private:
    // The other cans' colliders switched off while one pours.
    engine::List<engine::Ref<engine::BoxCollider2D>> heldBack_;
};

}  // namespace game
