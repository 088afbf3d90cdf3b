#pragma once
// A cream tap over one box: a tap opens it, the cream stream runs down,
// then the box fills. When the third box is full the row of boxes
// moves on to the lid press and the camera follows.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class CreamInBox : public engine::Behaviour {
    TV_CLASS(CreamInBox, engine::Behaviour)

    static constexpr float kTapDegreesPerFrame = -5.0f;
    static constexpr float kStreamWidth = 0.52f, kStreamFull = 1.68f;
    static constexpr float kMilkWidth = 1.36f, kMilkFull = 1.21f;
    static constexpr int kBottles = 3;
    static constexpr float kMoveSeconds = 1.5f;

    // Bottles filled in the current row (shared by the row's taps).
    static inline int counter = 0;

    engine::Ref<engine::GameObject> layer;        // the stream, with its sound
    engine::Ref<engine::GameObject> bottlelayer;  // the milk level in the bottle
    engine::Ref<engine::GameObject> Bottles;      // the row
    engine::Ref<engine::Transform> Bottlespos, EndPos;
    engine::Ref<engine::GameObject> cap_button;
    bool layercompelete = false;       // the stream is running down
    bool bottleyaerCompelete = false;  // the bottle is filling

    void Start() override;
    void OnMouseDown() override;
    void Update() override;

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<CreamInBox>& t);

private:
    void Filled();
};

}  // namespace game
