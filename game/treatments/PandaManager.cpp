/*
 * Runs a dental visit from the patient's first appearance to the return to patient selection.
 * Update hands six tools to ToolDrag::Frame, which calls back on pick, hold and release, and the
 * hold callback chooses a step by the held object's name. Brushing and scraping go through
 * dental_, while the pulls, the crack puzzle and the syringe are driven here by tween callbacks
 * and named Invokes. A step opens the next by sliding in a tool or switching on a collider, so the
 * stage order lives in those calls, not in a state variable. Clearing DragObject inside a step
 * takes the tool away from the drag, and the button handlers return while SettingHandler::isDrag
 * is set.
 */
#include "game/treatments/PandaManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenProperty.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/AudioManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/SelectionManager.h"
#include "game/treatments/Collision_Teeth.h"
#include "game/treatments/SceneOps.h"

namespace game {

namespace {

using engine::Vector3;
using Obj = engine::Ref<engine::GameObject>;

// NextBtnPressed loads the first scene and leaves the second in LoadingScene::sceneInd.
constexpr int kLoadingScene = 1;
constexpr int kPatientSelection = 2;

constexpr float kSoundDelay = 1.8f;
constexpr float kHeadGrow = 3.0f;
// Only x differs, so the grid slides sideways by 8.86 units between the two places.
constexpr Vector3 kGridIn{-7.62f, 0.0f, 0.0f};
constexpr Vector3 kGridOut{-16.48f, 0.0f, 0.0f};

constexpr Vector3 kBrushPlace{6.56f, -2.9f, 0.0f};
constexpr Vector3 kPastePlace{-6.62f, -1.94f, 0.0f};
constexpr Vector3 kPlierPlace{6.91f, -2.62f, 0.0f};
constexpr Vector3 kPinPlace{6.0f, -2.29f, 0.0f};

// The paste visits these in order: 1 s to the squeeze, 3 s easing back while the cream grows, 1 s
// to leave.
constexpr Vector3 kPasteSqueeze{3.87f, -1.83f, 0.0f};
constexpr Vector3 kPasteEase{3.45f, -1.65f, 0.0f};
constexpr Vector3 kPasteGone{-12.84f, -1.03f, 0.0f};

// The pull targets are world positions for DOMove. The throw targets are local, read in the
// patient's space, because ThrowTooth puts the tooth under the patient before it jumps.
constexpr Vector3 kPullTurnedOver{1.601f, -1.8f, 0.0f};
constexpr Vector3 kPullStraight{-1.257f, -2.376f, 0.0f};
constexpr Vector3 kThrowTurnedOver{4.06f, -2.79f, 0.0f};
constexpr Vector3 kThrowStraight{-3.93f, -0.74f, 0.0f};
constexpr Vector3 kTrayIn{-6.16f, 0.0f, 0.0f};
constexpr Vector3 kScannerIn{6.52f, -2.59f, 0.0f};

// The four vectors are not in one space: kSyringeBack is local to the syringe's parent,
// kSyringeGone is a world position, and kPlungerPull is an offset that is added for the push and
// subtracted for the return.
constexpr Vector3 kSyringeIn{5.59f, -2.26f, 0.0f};
constexpr Vector3 kSyringeBack{6.26f, -2.24f, 1.0f};
constexpr Vector3 kSyringeGone{20.37f, -1.16f, 0.0f};
constexpr Vector3 kPlungerPull{0.24f, 0.2f, 0.0f};

// Sorting orders: a higher number draws in front. Jaw child 1 rests at 15 and drops to 8 for a
// pull, so sprites with an order in between then draw over it.
constexpr int kPinRestOrder = 12;
constexpr int kJawPullOrder = 8;
constexpr int kJawRestOrder = 15;
// The last piece settles into its socket over 1 s before the puzzle goes.
constexpr float kPuzzleSettle = 1.0f;

using ops::burst;
using ops::childOf;
using ops::fade;
using ops::halt;
using ops::overlap;
using ops::play;
using ops::setAnimator;
using ops::setCollider;
using ops::setOrder;
using ops::show;
using ops::stop;

// Reaches direct children only, and passes over those without an Animator.
void setChildAnimators(const Obj& o, bool on) {
    if (!o) return;
    for (engine::Transform* child : o->transform().children())
        if (auto a = child->gameObject().GetComponent<engine::Animator>()) a->SetEnabled(on);
}
// A missing child or sprite renderer makes this a no-op, so a plier without a second jaw still
// goes through its pull.
void setChildOrder(const Obj& o, int i, int order) {
    if (auto c = childOf(o, i))
        if (auto s = c->gameObject().GetComponent<engine::SpriteRenderer>()) s->sortingOrder = order;
}
void report(const std::string& text) {
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel, text);
}

}  // namespace

TV_REGISTER(PandaManager)
TV_RUN_STATE(PandaManager::ResetStatics)

void PandaManager::Reflect(engine::TypeBuilder<PandaManager>& t) {
    using P = PandaManager;
    t.Field("Animals", &P::Animals);
    DentalVisit::Fields(t);
    // The names given to Invoke further down must match the handler strings here letter for
    // letter, so rename both together.
    t.Field("greenParticle", &P::greenParticle)
        .Field("injectParticles", &P::injectParticles)
        .Field("scanner", &P::scanner)
        .Field("scannerColl", &P::scannerColl)
        .Field("cracks", &P::cracks)
        .Field("teethPuzzle", &P::teethPuzzle)
        .Field("randomCracks", &P::randomCracks)
        .Field("injection", &P::injection)
        .Field("injecColl", &P::injecColl)
        .Field("InjecLiquid", &P::InjecLiquid)
        .Field("injecBottle", &P::injecBottle)
        .Field("arrowIndi", &P::arrowIndi)
        .Field("pimples", &P::pimples)
        .Field("randomPimples", &P::randomPimples)
        .Handler("DelaySound", &P::DelaySound)
        .Handler("Brush", &P::Brush)
        .Handler("Plier", &P::Plier)
        .Handler("PinPressed", &P::PinPressed)
        .Handler("TeethPuzzleScene", &P::TeethPuzzleScene)
        .Handler("MouthInteriorPressed", &P::MouthInteriorPressed)
        .Handler("MouthInteriorGerms", &P::MouthInteriorGerms)
        .Handler("InjectionPressed", &P::InjectionPressed)
        .Handler("DelayInjection", &P::DelayInjection)
        .Handler("OpenMouthClose", &P::OpenMouthClose)
        .Handler("NextBtnPressed", &P::NextBtnPressed)
        .Handler("ToothPlaced", &P::ToothPlaced)
        .Handler("PuzzleSolved", &P::PuzzleSolved);
}

// instance is null from here until Awake sets it again.
void PandaManager::ResetStatics() { instance = nullptr; }

void PandaManager::Awake() { instance = this; }

// With 5 animals, a selected index of 7 or -1 gives Animals[0]. The result is an empty reference
// when the list is empty, so callers test it before use.
Obj PandaManager::patient() const {
    const int i = SelectionManager::selectedAnimal;
    // A patient index this scene has no head for shows the first patient
    // rather than an empty chair.
    if (i >= 0 && i < Animals.Count()) return Animals[i];
    return Animals.Count() > 0 ? Animals[0] : Obj{};
}

// The head is whatever stands first among the patient's children. Start and ThrowTooth add more
// children to the patient, so this relies on the head keeping that first place.
Obj PandaManager::head() const {
    Obj p = patient();
    if (!p || p->transform().childCount() == 0) return {};
    return Obj(&p->transform().GetChild(0).gameObject());
}

std::string PandaManager::patientName() const {
    Obj p = patient();
    return p ? p->name : std::string{};
}

// ---- the opening ---------------------------------------------------------------------

void PandaManager::Start() {
    // This visit is free: no coins are paid here, so coinAmount is left alone.
    const std::string started = "Game Play Started " + patientName();
    report(started);
    engine::Log::Info(started);
    Invoke("DelaySound", kSoundDelay);
    // The shared setup runs before the patient is checked, so it happens even when there is no
    // patient or head and the opening below is skipped.
    dental_.Begin(*this, {kGridIn, kTrayIn, "Tooth Brush Sound", "Tooth Brush Sound", nullptr});

    Obj p = patient();
    Obj h = head();
    if (!p || !h) return;
    show(p, true);
    // The reparenting waits for the end of the 3 s growth. The body is still a child of the head
    // until then and grows with it; detached earlier, it would stay at its starting size.
    engine::DOScale(h->transform(), 1.0f, kHeadGrow).OnComplete([this] {
        Obj p = patient();
        Obj h = head();
        if (!p || !h) return;
        // The body stays still while the head rocks during a pull.
        if (h->transform().childCount() > 0) h->transform().GetChild(0).SetParent(p->transform(), true);
        // The mouth goes under the head so that it rocks with it during a pull. Keeping the world
        // pose stops it from jumping when its parent changes.
        if (openMouth) {
            openMouth->transform().SetParent(h->transform(), true);
            show(openMouth, true);
        }
        // Tools can be chosen only from this point, when the grid comes into view.
        engine::DOMove(grid->transform(), kGridIn, 1.0f);
        burst(greenParticle);
    });
}

void PandaManager::DelaySound() {}

// ---- the tool grid -------------------------------------------------------------------

void PandaManager::ToolChosen(const Obj& button, const Obj& tool, Vector3 place) {
    // The button loses its collider so that the same tool is not chosen twice, and the grid leaves
    // while the tool comes in.
    play("Click");
    fade(button, 0.5f, 1.0f);
    setAnimator(button, false);
    setCollider(button, false);
    engine::DOMove(grid->transform(), kGridOut, 1.0f);
    stop("Back Swipe");
    // The brush brings the paste with it, started from the brush's arrival, so the two come in one
    // after the other: brush from 0 to 1 s, paste from 1 to 2 s. The paste has to be used first,
    // since PasteHeld is what switches the brush's collider on.
    if (tool == brush)
        ops::slideIn(tool, place, 1.0f, [this] {
            stop("Back Swipe");
            ops::slideIn(paste, kPastePlace, 1.0f);
        });
    else ops::slideIn(tool, place, 1.0f);
}

void PandaManager::Brush() {
    // A tooth pull holds this lock, so a grid button pressed meanwhile does nothing.
    if (SettingHandler::isDrag) return;
    ToolChosen(gridBrush, brush, kBrushPlace);
}

void PandaManager::Plier() {
    if (SettingHandler::isDrag) return;
    ToolChosen(plierGrid, plier, kPlierPlace);
}

void PandaManager::PinPressed() {
    if (SettingHandler::isDrag) return;
    ToolChosen(pinGrid, pin, kPinPlace);
}

// ---- the per-frame drag ------------------------------------------------------------

void PandaManager::Update() {
    ToolDrag::Fields f{DragObject, my_pos, location, &offset, &curScreenPoint};
    ToolDrag::Style style{ToolDrag::Flow::PressThenHold, ToolDrag::Grab::KeepOffset, ToolDrag::Place::BeforeStep};
    // The position in this list is the index OnToolPicked receives: plier 2, scanner 4, syringe 5.
    // Reordering the list means changing the cases there too.
    ToolDrag::Frame(f, {paste, brush, plier, pin, scanner, injection}, style, *this);
}

void PandaManager::OnToolPicked(int index) {
    // A true result means the shared visit has dealt with this tool, and the cases below are
    // skipped.
    if (dental_.Picked(*this, index)) return;
    switch (index) {
        // The plier's own animation stops so that it doesn't work against the drag, while the
        // teeth it can pull start moving as a hint. OnToolReleased turns both around.
        case 2:
            setAnimator(plier, false);
            setChildAnimators(pilerTeeths, true);
            break;
        case 4:
            setAnimator(scanner, false);
            show(upperIndi, true);
            break;
        case 5:
            setAnimator(injection, false);
            for (auto& sore : pimples) setAnimator(sore, true);
            break;
        default:
            break;
    }
}

void PandaManager::OnToolHeld() {
    // The strings must equal the scene objects' names exactly, odd spellings included. A tool with
    // any other name can be dragged but does no work.
    const std::string& name = DragObject->name;
    if (name == "Toothpaste") PasteHeld();
    else if (name == "Brush") BrushHeld();
    else if (name == "Plier") PlierHeld();
    else if (name == "Pin") PinHeld();
    else if (name == "scanar") ScannerHeld();
    else if (name == "Injection") InjectionHeld();
}

void PandaManager::OnToolReleased() {
    play("Hold Releasing");
    stop("Tooth Brush Sound");
    dental_.Released(*this);
    // The release doesn't ask which tool was held; it puts every one of these back to its idle
    // state, which is harmless for those that were not touched.
    setAnimator(plier, true);
    setAnimator(pin, true);
    setAnimator(scanner, true);
    setAnimator(injection, true);
    setChildAnimators(pilerTeeths, false);
    for (auto& sore : pimples) setAnimator(sore, false);
    setOrder(pin, kPinRestOrder);
    DragObject = {};
}

// ---- paste -------------------------------------------------------------------------

void PandaManager::PasteHeld() {
    // Runs on each held frame until the paste meets the brush. The paste's collider and DragObject
    // are then both cleared, so the sequence starts once.
    if (!overlap(pasteColl, brushColl)) return;
    play("Task Complete");
    show(indicator, false);
    setCollider(paste, false);
    engine::DOMove(paste->transform(), kPasteSqueeze, 1.0f).OnComplete([this] {
        if (pasteCream) engine::DOScale(pasteCream->transform(), 1.0f, 2.0f);
        setCollider(mouthColl, true);
        // Switched off here so that showing it 3 s later is a real change from off to on;
        // activating an object that is already active does nothing.
        show(endParticles, false);
        stop("Back Swipe");
        engine::DOMove(paste->transform(), kPasteEase, 3.0f).OnComplete([this] {
            engine::DOMove(paste->transform(), kPasteGone, 1.0f);
            show(endParticles, true);
            play("Task Complete");
            // The brush can be taken 4 s after the touch: 1 s for the squeeze move and 3 s for the
            // easing back.
            setCollider(brush, true);
            setAnimator(brush, true);
        });
    });
    DragObject = {};  // the release will not send the paste home
}

// ---- brush -------------------------------------------------------------------------

void PandaManager::BrushHeld() {
    // With no dust left the brush may still be dragged, but no step runs.
    if (dust.Count() == 0) return;
    dental_.BrushStep(*this);
}

// ---- plier -------------------------------------------------------------------------

void PandaManager::PlierHeld() {
    // From the first hold on the plier moves with the head, so that it rocks
    // with it while a tooth comes out.
    if (Obj h = head()) plier->transform().SetParent(h->transform(), true);
    // Guards the draw below, which would have no valid index in an empty list.
    if (damagedTeeths.Count() == 0) return;
    // One tooth is drawn per frame and only that one is tested. With 3 teeth left, a plier resting
    // on one of them hits it after about 3 frames on average, so the touch is not always noticed
    // at once.
    randomTeeth = engine::Random::Range(0, damagedTeeths.Count());
    Obj tooth = damagedTeeths[randomTeeth];
    if (!overlap(plierColl, tooth)) return;
    // The name decides the kind of pull. A damaged tooth with neither name is touched without
    // effect.
    if (tooth->name == "damage teeth 1") PullTurnedOver(tooth);
    else if (tooth->name == "damage teeth 2") PullStraight(tooth);
}

// Plays as one sequence whose appended steps follow each other. Taking each jaw turn at its 0.8 s,
// the throw comes after 1 + 2 x 0.8 + 4 x 0.8 = 5.8 s; the 0.8 s turn to 180 degrees is joined to
// the move and adds nothing.
void PandaManager::PullTurnedOver(Obj tooth) {
    DentalVisit::PullBegins(*this);

    engine::Transform& p = plier->transform();
    engine::Transform* jaw0 = childOf(plier, 0);
    engine::Transform* jaw1 = childOf(plier, 1);

    auto s = engine::DOTween::Sequence();
    // All input waits from the start of the move until the tooth is thrown.
    s.Append(engine::DOMove(p, kPullTurnedOver, 1.0f).OnStart([] { SettingHandler::isDrag = true; }))
        .Join(engine::DORotate(p, 180.0f, 0.8f));
    s.AppendCallback([this] { setChildOrder(plier, 1, kJawPullOrder); });
    DentalVisit::AppendTurn(s, jaw0, -5.0f, 0.8f);
    DentalVisit::AppendTurn(s, jaw1, 10.0f, 0.8f);
    // The tooth is attached only after the jaws have turned, and from then on it follows each
    // twist of the plier. It is tested because seconds have passed since it was touched.
    s.AppendCallback([this, tooth] {
        if (tooth) tooth->transform().SetParent(plier->transform(), true);
        play("Plier");
    });
    s.Append(engine::DORotate(p, 185.0f, 0.8f));
    // A callback takes no time in the sequence, so the rocking runs alongside the twists that
    // follow. The last angle is 0, which leaves the head upright.
    s.AppendCallback([this] {
        if (Obj h = head()) DentalVisit::Rock(h->transform(), {2.0f, -3.0f, -2.0f, 3.0f, 0.0f});
    });
    s.Append(engine::DORotate(p, 175.0f, 0.8f));
    s.AppendCallback([] { play("Plier"); });
    s.Append(engine::DORotate(p, 185.0f, 0.8f));
    s.Append(engine::DORotate(p, 175.0f, 0.8f));
    s.AppendCallback([this, tooth] { ThrowTooth(tooth, kThrowTurnedOver); });
}

void PandaManager::PullStraight(Obj tooth) {
    // Input stays live during the move: the lock comes only when the plier
    // has reached the tooth. The plier itself can't be taken again on its
    // way there (a second pull, and a home in mid-air).
    DentalVisit::PullBegins(*this);

    engine::Transform& p = plier->transform();
    engine::DOMove(p, kPullStraight, 1.0f).OnComplete([this, tooth] {
        SettingHandler::isDrag = true;
        // This runs a second after the touch and captures only this and the tooth, so the plier's
        // transform and jaws are looked up afresh.
        engine::Transform& p = plier->transform();
        engine::Transform* jaw0 = childOf(plier, 0);
        engine::Transform* jaw1 = childOf(plier, 1);
        auto s = engine::DOTween::Sequence();
        s.AppendCallback([this] { setChildOrder(plier, 1, kJawPullOrder); });
        DentalVisit::AppendTurn(s, jaw0, -5.0f, 0.8f);
        s.AppendCallback([] { play("Plier"); });
        DentalVisit::AppendTurn(s, jaw1, 5.0f, 0.8f);
        s.AppendCallback([this, tooth] {
            if (tooth) tooth->transform().SetParent(plier->transform(), true);
            play("Plier");
        });
        s.Append(engine::DORotate(p, 7.0f, 0.8f));
        s.AppendCallback([] { play("Plier"); });
        s.Append(engine::DORotate(p, -7.0f, 0.8f));
        s.AppendCallback([this] {
            if (Obj h = head()) DentalVisit::Rock(h->transform(), {3.0f, -4.0f, 2.0f, -1.0f, 0.0f});
        });
        s.Append(engine::DORotate(p, 7.0f, 0.8f));
        s.Append(engine::DORotate(p, -7.0f, 0.8f));
        // The jaw's order is restored before the throw here. ThrowTooth does that on landing only
        // for the turned-over pull, which also has to turn the plier back.
        s.AppendCallback([this, tooth] {
            setChildOrder(plier, 1, kJawRestOrder);
            ThrowTooth(tooth, kThrowStraight);
        });
    });
}

void PandaManager::ThrowTooth(Obj tooth, Vector3 to) {
    setCollider(plier, false);
    if (!tooth) return;
    engine::Transform& t = tooth->transform();
    // Moving the tooth from the plier to the patient frees it from the plier and from the rocking
    // head, and makes the jump target local to the patient.
    if (Obj p = patient()) t.SetParent(p->transform(), true);
    setCollider(tooth, false);
    setAnimator(tooth, false);
    // The shrink runs from 0.3 to 0.8 s and the spin ends at 0.8 s too, so the tooth is small and
    // still for the last 0.2 s of its 1 s jump.
    engine::DOScale(t, 0.4f, 0.5f).SetDelay(0.3f);
    // FastBeyond360 is needed for a full turn: 360 degrees is the same orientation as 0, and the
    // default mode takes the shortest way, which is no movement.
    engine::DOLocalRotate(t, 360.0f, 0.8f, engine::RotateMode::FastBeyond360).SetEase(engine::Ease::Linear);
    // The target also tells which pull this was. The exact comparison works because the callers
    // pass the constants unchanged; a new throw target would count as a straight pull.
    const bool turnedOver = to == kThrowTurnedOver;
    engine::DOLocalJump(t, to, 4.0f, 1, 1.0f).SetEase(engine::Ease::Linear).OnComplete([this, tooth, turnedOver] {
        if (turnedOver) {
            setChildOrder(plier, 1, kJawRestOrder);
            // The last twist left the plier at 175 degrees, so it is turned back to 0 once the
            // tooth has landed.
            engine::DORotate(plier->transform(), 0.0f, 0.8f);
        }
        dental_.ToothLanded(*this, tooth);
    });
}

// ---- the new tooth and the tooth puzzle ---------------------------------------------

bool PandaManager::puzzleShown() const {
    // A crack's index is also its puzzle's index. The range check covers a puzzle list shorter
    // than the list of cracks.
    if (randomCracks < 0 || randomCracks >= teethPuzzle.Count()) return false;
    const Obj& puzzle = teethPuzzle[randomCracks];
    return puzzle && puzzle->activeSelf();
}

// Serves two stages: while a puzzle is showing, a call counts one of its pieces; otherwise it is
// the new tooth and goes to the shared visit.
void PandaManager::ToothPlaced() {
    show(endParticles, false);
    if (puzzleShown()) {
        // The solved puzzle stays active for another second. A further call in that time is
        // dropped here, neither counted nor taken for a new tooth.
        if (puzzleSolved_) return;
        const Obj& puzzle = teethPuzzle[randomCracks];
        // Inactive objects are included, so a socket that has been switched off still counts
        // towards the goal. With 3 sockets the first two calls return below and the third solves
        // the puzzle.
        const int sockets = static_cast<int>(puzzle->GetComponentsInChildren<Collision_Teeth>(true).size());
        ++puzzlePlaced_;
        if (puzzlePlaced_ < sockets) return;
        puzzleSolved_ = true;
        play("Task Complete");
        show(endParticles, true);
        Invoke("PuzzleSolved", kPuzzleSettle);
        return;
    }
    dental_.NewToothPlaced(*this);
}

void PandaManager::PuzzleSolved() {
    // Hiding the puzzle also makes puzzleShown false, so later calls to ToothPlaced go to the
    // shared visit again.
    if (randomCracks >= 0 && randomCracks < teethPuzzle.Count()) show(teethPuzzle[randomCracks], false);
    setCollider(openMouthBtn, true);
    show(indiMouth, true);
}

// ---- pin ---------------------------------------------------------------------------

void PandaManager::PinHeld() {
    // The scanner, and with it the next stage, comes in only through the second callback.
    dental_.PinStep(
        *this, nullptr, "Germs", [this] { show(endParticles, true); },
        [this] { ops::slideIn(scanner, kScannerIn, 1.0f); });
}

// ---- scanner -----------------------------------------------------------------------

void PandaManager::ScannerHeld() {
    if (cracks.Count() == 0) return;
    // As with the teeth, one random crack is tested per frame. The index stays in randomCracks
    // because it later picks the puzzle.
    randomCracks = engine::Random::Range(0, cracks.Count());
    Obj crack = cracks[randomCracks];
    if (!overlap(scannerColl, crack)) return;
    if (crack->name != "Crack 1" && crack->name != "Crack 2") return;

    show(upperIndi, false);
    // Takes the scanner from the drag, which would otherwise pull it back to the pointer during
    // the glide below.
    DragObject = {};
    // One crack is found: the scanner gliding onto it can't be taken up
    // again for a second find (and a second puzzle).
    setCollider(scanner, false);
    Vector3 at = crack->transform().position();
    // Only x and y come from the crack, so the scanner ends at depth 0: a crack at (1.2, -0.4, 3)
    // sends it to (1.2, -0.4, 0).
    engine::DOMove(scanner->transform(), {at.x, at.y, 0.0f}, 0.2f).OnComplete([this, crack] {
        play("Task Complete");
        if (auto mark = childOf(crack, 0)) mark->gameObject().SetActive(true);
        setCollider(crack, false);
        Invoke("TeethPuzzleScene", 3.0f);
    });
}

void PandaManager::TeethPuzzleScene() {
    report("Puzzle  Started " + patientName());
    if (randomCracks < 0 || randomCracks >= teethPuzzle.Count()) return;
    const Obj& puzzle = teethPuzzle[randomCracks];
    engine::Log::Info(puzzle ? puzzle->name : std::string{"none"});
    setAnimator(scanner, false);
    // Both are reset before the puzzle shows, because from that moment ToothPlaced counts pieces
    // against them.
    puzzlePlaced_ = 0;
    puzzleSolved_ = false;
    show(puzzle, true);
    // ScannerHeld cut the drag short, so no release sent the scanner back; it is put back here.
    scanner->transform().SetPosition(my_pos);
}

// ---- mouth interior ------------------------------------------------------------------

void PandaManager::MouthInteriorPressed() {
    if (SettingHandler::isDrag) return;
    play("Click");
    show(mouthInterior, true);
    report("Mouth Interior Started " + patientName());
    // With its collider off, the button opens the interior and sends the report once.
    setCollider(openMouthBtn, false);
    show(indiMouth, false);
}

void PandaManager::MouthInteriorGerms(int index) {
    if (SettingHandler::isDrag) return;
    play("Click");
    ++interiorgermsCount;

    DentalVisit::ShakeAway(*this, index);

    // Equality, not at least: the syringe slides in on the one press that reaches the number, and
    // further presses don't bring it in again.
    if (interiorgermsCount == kInteriorGermsForSyringe) ops::slideIn(injection, kSyringeIn, 1.0f);
}

// ---- syringe -----------------------------------------------------------------------

Obj PandaManager::plunger() const {
    // The plunger is the syringe's second child; without one the result is an empty reference.
    engine::Transform* t = childOf(injection, 1);
    return t ? Obj(&t->gameObject()) : Obj{};
}

void PandaManager::InjectionHeld() {
    if (pimples.Count() == 0) return;
    randomPimples = engine::Random::Range(0, pimples.Count());
    Obj sore = pimples[randomPimples];
    if (!overlap(injecColl, sore)) return;
    play("Task Complete");
    DragObject = {};
    setAnimator(sore, false);
    setAnimator(injection, false);
    Vector3 at = sore->transform().position();
    // The syringe is set on the sore at once, and the two colliders below swap roles: the next
    // press reaches the plunger instead of dragging the syringe. randomPimples must keep its value
    // until DelayInjection has removed this sore.
    injection->transform().SetPosition({at.x, at.y, 1.0f});
    setCollider(injection, false);
    setCollider(plunger(), true);
    show(arrowIndi, true);
}

void PandaManager::InjectionPressed() {
    if (SettingHandler::isDrag) return;
    play("Click");
    show(injecBottle, true);
    Obj push = plunger();
    // The push is relative to where the plunger stands now, since the syringe sits at a different
    // place for each sore. DelayInjection subtracts the same vector.
    if (push) engine::DOMove(push->transform(), push->transform().position() + kPlungerPull, 1.0f);
    if (InjecLiquid) engine::DOScale(InjecLiquid->transform(), 1.0f, 1.0f);
    // The sore shrinks away but stays in the list, so the index remains valid until
    // DelayInjection.
    if (randomPimples >= 0 && randomPimples < pimples.Count())
        engine::DOScale(pimples[randomPimples]->transform(), 0.0f, 1.0f);
    show(arrowIndi, false);
    setCollider(push, false);
    // The tweens above take 1 s, so after 2 s the plunger is at rest before the syringe jumps
    // away.
    Invoke("DelayInjection", 2.0f);
}

void PandaManager::DelayInjection() {
    show(endParticles, false);
    halt(greenParticle);
    // Later sores move down one place: with 3 sores and index 1 removed, the old index 2 becomes
    // 1. After this randomPimples no longer names the treated sore, and InjectionHeld draws a new
    // one. The count tested after the plunger's return is the number of sores left.
    if (randomPimples >= 0 && randomPimples < pimples.Count()) pimples.RemoveAt(randomPimples);

    engine::DOLocalJump(injection->transform(), kSyringeBack, 4.0f, 1, 1.0f).OnComplete([this] {
        // The syringe can be taken again only once its plunger is back: its
        // return is a move in the world, which a syringe carried off to the
        // next sore would leave behind.
        if (InjecLiquid) engine::DOScale(InjecLiquid->transform(), 0.0f, 1.0f);
        burst(injectParticles);
        Obj push = plunger();
        if (!push) {
            setCollider(injection, true);
            return;
        }
        engine::DOMove(push->transform(), push->transform().position() - kPlungerPull, 1.5f).OnComplete([this] {
            halt(injectParticles);
            setCollider(injection, true);
            setAnimator(injection, true);
            if (pimples.Count() > 0) {
                // The syringe stays the held tool, like the pin after a scrape.
                DragObject = injection;
                return;
            }
            // The last sore: the syringe leaves for good, so it must not be
            // left as the held tool to follow the next press on the screen.
            DragObject = {};
            show(endParticles, true);
            play("Task Complete");
            // Under the open mouth, the tray's collider object disappears together with it when
            // the mouth is hidden below.
            if (trayColl && openMouth) trayColl->transform().SetParent(openMouth->transform(), true);
            engine::DOMove(injection->transform(), kSyringeGone, 1.0f).OnComplete([this] {
                show(mouthInterior, false);
                report("Mouth Interior Completed " + patientName());
                show(openMouth, false);
                // Indices 2 and 3 count the head's children as they stand now. Start has moved the
                // first child out, so the ones after it have each come down by one.
                if (auto look = childOf(head(), 2)) look->gameObject().SetActive(false);
                Invoke("OpenMouthClose", 0.2f);
            });
        });
    });
}

void PandaManager::OpenMouthClose() {
    // The closing look fades in over 2 s, but the next button appears at once and can be pressed
    // before the fade is over.
    if (auto look = childOf(head(), 3)) {
        look->gameObject().SetActive(true);
        if (auto s = look->gameObject().GetComponent<engine::SpriteRenderer>()) ops::fadeSprite(*s, 1.0f, 2.0f);
    }
    show(nextBtn, true);
    show(setBtn, false);
}

void PandaManager::NextBtnPressed() {
    if (SettingHandler::isDrag) return;
    const std::string done = "Game Play Completed " + patientName();
    report(done);
    engine::Log::Info(done);
    play("Task Complete");
    // Set before the load, so that the target is in place when the loading scene starts.
    LoadingScene::sceneInd = kPatientSelection;
    engine::SceneManager::LoadScene(kLoadingScene);
}

}  // namespace game
