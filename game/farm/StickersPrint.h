#pragma once
// The label printer: each tap prints a label on the bottle under it and
// shifts the row on. After the third label the camera moves on to the crate
// and the bottles hop into it one by one; then the Next button shows.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class StickersPrint : public engine::Behaviour {
    TV_CLASS(StickersPrint, engine::Behaviour)

    static constexpr float kDimmed = 0.2f;
    static constexpr float kSpinDegreesPerFrame = -5.0f;
    static constexpr float kShift = 3.81f, kShiftSeconds = 1.0f, kPanSeconds = 1.5f;
    static constexpr float kJumpPower = 1.0f, kJumpSeconds = 1.0f;
    static constexpr int kBottles = 3;
    // Where the packed milk goes: out on the delivery race.
    static constexpr int kDeliveryRace = 8;

    engine::Ref<engine::GameObject> bottles;  // the row
    engine::Ref<engine::SpriteRenderer> X_ray;  // the printer's screen
    engine::Ref<engine::GameObject> box;        // the crate
    engine::Ref<engine::GameObject> Rotate;     // spins while printing
    engine::Ref<engine::GameObject> Next;
    engine::List<engine::Ref<engine::GameObject>> sticker;
    engine::List<engine::Ref<engine::Transform>> Packing_pos;
    engine::List<engine::Ref<engine::GameObject>> bottle;
    engine::Ref<engine::Transform> EndPos;
    bool istrue = false;  // Rotate is spinning
    int counter = 0;      // labels printed, then bottles packed

    void Update() override;
    void OnMouseDown() override;
    void OnClickNext();  // the Next button after packing

    static void Reflect(engine::TypeBuilder<StickersPrint>& t);

private:
    void Printed();
    void Pack();
};

}  // namespace game
