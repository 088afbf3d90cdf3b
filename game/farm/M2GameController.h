#pragma once
// The picture puzzle of the bottling hall, on its panel: the nine pieces
// whirl for a moment and settle turned; each tap turns a piece a quarter.
// With every piece upright the panel goes, the milk picture slides in and
// the milk button leads on to the label printer.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class M2GameController : public engine::Behaviour {
    TV_CLASS(M2GameController, engine::Behaviour)

    static constexpr float kSpinSeconds = 3.0f;
    static constexpr float kSpinDegreesPerFrame = -5.0f;
    static constexpr float kCreamShift = 6.41f, kCreamSeconds = 1.0f;
    static constexpr float kLabelsPanSeconds = 1.5f;

    // The puzzle is solved (kept for the whole run; cleared each time the panel shows).
    static inline bool win = false;

    engine::Ref<engine::GameObject> MiniGame, Parent, Cream;
    engine::Ref<engine::SpriteRenderer> X_ray;
    engine::Ref<engine::GameObject> milk_icon_btn;
    engine::List<engine::Ref<engine::Transform>> pictures;  // the nine pieces, in order
    engine::List<float> Rotation;                           // each piece's settled turn
    bool rotate = false;                                    // the opening whirl is over
    // Where the milk button leads: the label printer and the camera's stop there.
    engine::Ref<engine::GameObject> labels;
    engine::Ref<engine::Transform> labelsPos;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void SpinDone();        // run by name
    void OnClickMilkIcon();  // the milk button

    // z folded into [0, 360): a piece turned a whole round reads upright again.
    static float Upright(float z);

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<M2GameController>& t);

private:
    void Solved();
};

}  // namespace game
