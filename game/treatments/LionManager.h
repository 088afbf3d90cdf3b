#pragma once
// Scene 8: the lion's dental visit. The lion zooms in and opens its mouth;
// the child brushes with paste, pulls the damaged teeth with the plier, fits
// a new tooth from the tray (Drag_Teeth / Collision_Teeth), scrapes the green
// germs with the pin and taps away the germs inside the mouth. The manager
// drags the four tools itself every frame (ToolDrag) and plays each scripted
// pull or scrape as a chain of tweens under the input lock.
//
// The steps are opened and closed by enabling colliders: a tool can only be
// picked while its collider is on, so the paste comes before the brush, the
// plier waits for its grid button, and so on.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/treatments/DentalVisit.h"
#include "game/treatments/ToolDrag.h"

namespace engine {
class ParticleSystem;
}  // namespace engine

namespace game {

class LionManager : public engine::Behaviour, public ToolDrag::Client {
    TV_CLASS(LionManager, engine::Behaviour)

    static constexpr int kInteriorGermsNeeded = 8;
    static constexpr float kDustStep = 0.1f;
    static constexpr float kFillStep = 0.018f;

    using Obj = engine::Ref<engine::GameObject>;

    Obj Lion, face, teeth, openMouth, grid;
    Obj gridBrush, plierGrid, pinGrid;
    Obj paste, pasteColl, pasteCream;
    Obj brush, brushColl, frontBrush, backBrush;
    Obj mouthColl;
    engine::List<Obj> dust;
    Obj bar, filling, indicator, upperIndi;
    Obj plier, pilerTeeths, plierColl;
    engine::List<Obj> damagedTeeths;
    Obj Tray, trayColl;
    Obj pin, pinColl;
    engine::List<Obj> greenDirt;
    Obj openMouthBtn, indiMouth, mouthInterior;
    engine::List<Obj> interiorGerms;
    Obj nextBtn, setBtn, endParticles;
    engine::Ref<engine::ParticleSystem> par1, par2, bubbles, brushParticles;

    Obj DragObject;
    engine::Vector3 offset{0, 0, 0};
    engine::Vector3 my_pos{0, 0, 0};
    engine::Vector3 location{0, 0, 0};
    engine::Vector3 curScreenPoint{0, 0, 0};
    int randomDust = 0, randomTeeth = 0, randomGerms = 0;
    int interiorgermsCount = 0;

    void Start() override;
    void Update() override;

    void DelayText();
    void DelaySound();
    void Brush();
    void Plier();
    void PinPressed();
    void MouthInteriorPressed();
    void MouthInteriorGerms(int index);
    void Next();
    void NextBtnPressed();

    // ToolDrag::Client
    void OnToolPicked(int index) override;
    void OnToolHeld() override;
    void OnToolReleased() override;

    // A socket took a new tooth (Collision_Teeth): the step ends when every
    // gap the plier made is filled.
    void NewToothPlaced();

    static void Reflect(engine::TypeBuilder<LionManager>& t);

private:
    void PasteHeld();
    void BrushHeld();
    void PlierHeld();
    void PinHeld();
    void PullTooth(Obj tooth);
    void ToothThrown(Obj tooth);
    // Common to the three grid buttons once a tap is accepted.
    void ToolChosen(const Obj& button, const Obj& tool, engine::Vector3 place, bool burstFirst);

    // The steps the lion shares with the panda, and this visit's own count
    // of gaps; a new one with every visit of the scene.
    DentalVisit dental_;
};

}  // namespace game
