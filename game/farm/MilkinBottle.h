#pragma once
// A filling tap over one bottle: a tap opens it, the milk stream runs down,
// then the bottle fills. When the third bottle is full the row of bottles
// moves on to the capper and the camera follows.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class MilkinBottle : public engine::Behaviour {
    TV_CLASS(MilkinBottle, engine::Behaviour)

    static constexpr float kTapDegreesPerFrame = -5.0f;
    static constexpr float kStreamWidth = 0.52f, kStreamFull = 1.68f;
    static constexpr float kMilkWidth = 0.98f, kMilkFull = 1.96f;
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
    static void Reflect(engine::TypeBuilder<MilkinBottle>& t);

private:
    void Filled();
};

}  // namespace game
