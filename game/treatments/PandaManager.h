#pragma once
// Scene 10: the long dental visit, for whichever patient was picked. The
// patient opens its mouth; the child brushes with paste, pulls the damaged
// teeth with the plier (two kinds of pull), fits a new tooth from the tray,
// scrapes green germs with the pin, scans for a crack and mends it in a tooth
// puzzle, then taps germs inside the mouth and treats each sore with the
// syringe. The next button leads back to patient selection.
//
// The manager drags all six tools itself (ToolDrag) and plays each scripted
// step as a chain of tweens; steps open and close by enabling colliders.
// The sockets (Collision_Teeth) report each placed tooth to ToothPlaced.
#include <string>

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

class PandaManager : public engine::Behaviour, public ToolDrag::Client {
    TV_CLASS(PandaManager, engine::Behaviour)
public:
    static constexpr int kInteriorGermsForSyringe = 4;
    static constexpr float kDustStep = 0.1f;

    using Obj = engine::Ref<engine::GameObject>;

    static inline engine::Ref<PandaManager> instance;

    // One patient per selectable animal; child 0 of each is its head.
    engine::List<Obj> Animals;
    Obj openMouth, grid;
    Obj gridBrush, plierGrid, pinGrid;
    Obj paste, pasteColl, pasteCream;
    Obj brush, brushColl, frontBrush, backBrush;
    Obj mouthColl;
    engine::List<Obj> dust;
    Obj indicator, upperIndi;
    Obj plier, pilerTeeths, plierColl;
    engine::List<Obj> damagedTeeths;
    Obj Tray, trayColl;
    Obj pin, pinColl;
    engine::List<Obj> greenDirt;
    Obj openMouthBtn, indiMouth, mouthInterior;
    engine::List<Obj> interiorGerms;
    Obj nextBtn, setBtn, endParticles;
    engine::Ref<engine::ParticleSystem> bubbles, brushParticles, greenParticle, injectParticles;

    Obj scanner, scannerColl;
    engine::List<Obj> cracks;
    engine::List<Obj> teethPuzzle;
    int randomCracks = 0;

    Obj injection, injecColl, InjecLiquid, injecBottle, arrowIndi;
    engine::List<Obj> pimples;
    int randomPimples = 0;

    Obj DragObject;
    engine::Vector3 offset{0, 0, 0};
    engine::Vector3 my_pos{0, 0, 0};
    engine::Vector3 location{0, 0, 0};
    engine::Vector3 curScreenPoint{0, 0, 0};
    int randomDust = 0, randomTeeth = 0, randomGerms = 0;
    int interiorgermsCount = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    void DelaySound();
    void Brush();
    void Plier();
    void PinPressed();
    void TeethPuzzleScene();
    void MouthInteriorPressed();
    void MouthInteriorGerms(int index);
    void InjectionPressed();
    void DelayInjection();
    void OpenMouthClose();
    void NextBtnPressed();

    // A socket took a new tooth: from the tray (ends the new-tooth step) or
    // a puzzle piece (the last one solves the puzzle).
    void ToothPlaced();
    // The solved puzzle goes away and the mouth button lights up.
    void PuzzleSolved();

    // ToolDrag::Client
    void OnToolPicked(int index) override;
    void OnToolHeld() override;
    void OnToolReleased() override;

    // The shown patient and its head (child 0).
    Obj patient() const;
    Obj head() const;
    // The shown patient's object name, which every analytics text ends with.
    std::string patientName() const;

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<PandaManager>& t);

private:
    void PasteHeld();
    void BrushHeld();
    void PlierHeld();
    void PinHeld();
    void ScannerHeld();
    void InjectionHeld();
    void PullTurnedOver(Obj tooth);
    void PullStraight(Obj tooth);
    void ThrowTooth(Obj tooth, engine::Vector3 to);
    void ToolChosen(const Obj& button, const Obj& tool, engine::Vector3 place);
    Obj plunger() const;
    bool puzzleShown() const;

    // The steps the panda shares with the lion, and this visit's own count
    // of gaps; a new one with every visit of the scene.
    DentalVisit dental_;

    int puzzlePlaced_ = 0;      // pieces placed in the shown puzzle
    bool puzzleSolved_ = false;
};

}  // namespace game
