/*
 * Runs the lion's dental visit as a chain of steps, each opened by the one before. Timers and
 * tweens bring in the grid, whose buttons send tools in through ToolChosen. Update gives the tools
 * to ToolDrag, which calls back on pick, hold and release; OnToolHeld then passes the frame to the
 * step of the tool in DragObject. Work shared with DentalVisit goes through dental_, which
 * receives this manager. Colliders decide what can be used next, and SettingHandler::isDrag blocks
 * taps during scripted moves. Tapping the interior germs ends the visit and pays the coins.
 */
#include "game/treatments/LionManager.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenProperty.h"
#include "engine/ui/Image.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/treatments/SceneOps.h"

namespace game {

namespace {

using engine::Vector3;
using Obj = engine::Ref<engine::GameObject>;

constexpr int kLoadingScene = 1;
constexpr int kReportCheck = 6;

constexpr float kIntroDelay = 4.5f;
constexpr float kSoundDelay = 1.8f;
constexpr float kLionZoom = 2.2f;
constexpr Vector3 kLionPlace{0.0f, 0.58f, 0.0f};
constexpr Vector3 kGridIn{-5.5f, 0.0f, 0.0f};
// Same height as kGridIn, so the grid leaves and returns along a straight horizontal line.
constexpr Vector3 kGridOut{-16.48f, 0.0f, 0.0f};

constexpr Vector3 kBrushPlace{4.65f, -2.94f, 0.0f};
constexpr Vector3 kPastePlace{-5.21f, -2.66f, 0.0f};
constexpr Vector3 kPlierPlace{5.13f, -2.62f, 0.0f};
constexpr Vector3 kPinPlace{3.29f, -3.32f, 0.0f};

constexpr Vector3 kPasteSqueeze{2.66f, -1.43f, 0.0f};
constexpr Vector3 kPasteEase{2.11f, -1.31f, 0.0f};
constexpr Vector3 kPasteGone{-12.84f, -1.03f, 0.0f};

constexpr Vector3 kPlierPull{-0.538f, -1.94f, 0.0f};
constexpr Vector3 kToothThrow{4.06f, -2.79f, 0.0f};
constexpr Vector3 kTrayIn{-4.96f, -2.92f, 0.0f};

constexpr int kJawOrder = 26;

using ops::burst;
using ops::childOf;
using ops::halt;
using ops::overlap;
using ops::play;
using ops::setAnimator;
using ops::setCollider;
using ops::setOrder;
using ops::show;
using ops::stop;

}  // namespace

TV_REGISTER(LionManager)

void LionManager::Reflect(engine::TypeBuilder<LionManager>& t) {
    using L = LionManager;
    t.Field("Lion", &L::Lion).Field("face", &L::face).Field("teeth", &L::teeth);
    // openMouth, grid, the tools and the other members that DentalVisit works on are left to this
    // call; only the lion's own fields are named here.
    DentalVisit::Fields(t);
    t.Field("bar", &L::bar)
        .Field("filling", &L::filling)
        .Field("par1", &L::par1)
        .Field("par2", &L::par2)
        .Handler("DelayText", &L::DelayText)
        .Handler("DelaySound", &L::DelaySound)
        .Handler("Brush", &L::Brush)
        .Handler("Plier", &L::Plier)
        .Handler("PinPressed", &L::PinPressed)
        .Handler("MouthInteriorPressed", &L::MouthInteriorPressed)
        .Handler("MouthInteriorGerms", &L::MouthInteriorGerms)
        .Handler("Next", &L::Next)
        .Handler("NextBtnPressed", &L::NextBtnPressed);
}

void LionManager::Start() {
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                "Lion Scene Started ");
    // The lion pays what the chosen patient is worth: nothing else sets the
    // amount on the way here, and the wallet would otherwise count 0 coins.
    GameManager::coinAmount = GameManager::patientReward;
    dental_.Begin(*this, {kGridIn, kTrayIn, "Brush", nullptr, "Brush"});
    Invoke("DelayText", kIntroDelay);
}

void LionManager::DelayText() {
    Invoke("DelaySound", kSoundDelay);
    engine::DOScale(Lion->transform(), kLionZoom, 2.2f);
    // The move takes 1 s and the zoom 2.2 s, so the mouth opens and the grid comes in while the
    // lion is still growing for another 1.2 s.
    engine::DOMove(Lion->transform(), kLionPlace, 1.0f).OnComplete([this] {
        show(openMouth, true);
        play("Open Mouth");
        engine::DOMove(grid->transform(), kGridIn, 1.0f);
    });
}

void LionManager::DelaySound() {}

// Reached only after the caller has checked the input lock. The button loses its collider, so each
// tool can be asked for once, and the grid slides out to make room. burstFirst changes only
// whether the particles or the click come first.
void LionManager::ToolChosen(const Obj& button, const Obj& tool, Vector3 place, bool burstFirst) {
    if (burstFirst) {
        burst(par1);
        play("Click");
    } else {
        play("Click");
        burst(par1);
    }
    play("Task Complete");
    ops::fade(button, 0.5f, 1.0f);
    setAnimator(button, false);
    setCollider(button, false);
    engine::DOMove(grid->transform(), kGridOut, 1.0f);
    // The brush is the one tool that needs a partner: the paste follows once the brush has
    // arrived.
    if (tool == brush) ops::slideIn(tool, place, 1.0f, [this] { ops::slideIn(paste, kPastePlace, 1.0f); });
    else ops::slideIn(tool, place, 1.0f);
}

void LionManager::Brush() {
    // isDrag is the shared input lock. PullTooth sets it, and a tap that comes meanwhile is
    // dropped, not kept for later.
    if (SettingHandler::isDrag) return;
    ToolChosen(gridBrush, brush, kBrushPlace, false);
}

void LionManager::Plier() {
    if (SettingHandler::isDrag) return;
    ToolChosen(plierGrid, plier, kPlierPlace, true);
}

void LionManager::PinPressed() {
    if (SettingHandler::isDrag) return;
    ToolChosen(pinGrid, pin, kPinPlace, true);
}

// ---- the per-frame drag ------------------------------------------------------------

void LionManager::Update() {
    ToolDrag::Fields f{DragObject, my_pos, location, &offset, &curScreenPoint};
    ToolDrag::Style style{ToolDrag::Flow::OneOf, ToolDrag::Grab::KeepOffset, ToolDrag::Place::BeforeStep};
    // The order of this list gives the index OnToolPicked receives: 0 paste, 1 brush, 2 plier, 3
    // pin. Reordering it means changing the test for 2 there.
    ToolDrag::Frame(f, {paste, brush, plier, pin}, style, *this);
}

void LionManager::OnToolPicked(int index) {
    // dental_ sees every pick first; only a plier pick it has not dealt with goes on to the
    // animators below.
    if (dental_.Picked(*this, index) || index != 2) return;
    setAnimator(plier, false);
    setAnimator(pilerTeeths, true);
}

void LionManager::OnToolHeld() {
    // The step is chosen by the object's name, so renaming a tool in the scene silently disables
    // it. Picking goes by index instead.
    const std::string& name = DragObject->name;
    if (name == "Toothpaste") PasteHeld();
    else if (name == "Brush") BrushHeld();
    else if (name == "Plier") PlierHeld();
    else if (name == "Pin") PinHeld();
}

void LionManager::OnToolReleased() {
    stop("Brush");
    // DragObject is cleared only after this call, so dental_ can still see which tool was let go.
    dental_.Released(*this);
    DragObject = {};
}

// ---- paste -------------------------------------------------------------------------

void LionManager::PasteHeld() {
    if (!overlap(pasteColl, brushColl)) return;
    show(indicator, false);
    // Together with the cleared DragObject this makes the step run once; the tweens below own the
    // paste from here on.
    setCollider(paste, false);
    DragObject = {};  // the release will not send the paste home
    // Counted from the touch: the paste reaches the brush at 1 s, the cream grows from 1 s to 3 s,
    // and at 4 s the brush can be picked. The brush therefore never starts with half-grown cream.
    engine::DOMove(paste->transform(), kPasteSqueeze, 1.0f).OnComplete([this] {
        if (pasteCream) engine::DOScale(pasteCream->transform(), 1.0f, 2.0f);
        stop("Paste");
        setCollider(mouthColl, true);
        engine::DOMove(paste->transform(), kPasteEase, 3.0f).OnComplete([this] {
            engine::DOMove(paste->transform(), kPasteGone, 1.0f);
            burst(par1);
            play("Task Complete");
            show(bar, true);
            setCollider(brush, true);
            setAnimator(brush, true);
        });
    });
}

// ---- brush -------------------------------------------------------------------------

void LionManager::BrushHeld() {
    if (dust.Count() == 0) return;
    switch (dental_.BrushStep(*this)) {
        case DentalVisit::Scrub::Touched:
            // The bar is optional. Each touch adds kFillStep, 0.018, so an empty bar is full after
            // 56 touches (56 x 0.018 = 1.008).
            if (filling)
                if (auto image = filling->GetComponent<engine::Image>()) image->SetFillAmount(image->fillAmount() + kFillStep);
            break;
        case DentalVisit::Scrub::AllClean:
            burst(par1);
            show(bar, false);
            break;
        default:
            break;
    }
}

// ---- plier -------------------------------------------------------------------------

void LionManager::PlierHeld() {
    if (damagedTeeths.Count() == 0) return;
    // One random tooth is tested per frame, so a touch may be noticed a few frames late. The check
    // above keeps the range from being empty.
    randomTeeth = engine::Random::Range(0, damagedTeeths.Count());
    Obj tooth = damagedTeeths[randomTeeth];
    // Touching is not enough: a listed tooth under any other name stays where it is.
    if (overlap(plierColl, tooth) && tooth->name == "damage teeth 1") PullTooth(tooth);
}

void LionManager::PullTooth(Obj tooth) {
    DentalVisit::PullBegins(*this);
    setAnimator(tooth, false);

    engine::Transform& p = plier->transform();
    // The jaws are found by position among the plier's children, so their order in the scene
    // matters.
    engine::Transform* jaw0 = childOf(plier, 0);
    engine::Transform* jaw1 = childOf(plier, 1);

    // All input waits until the tooth has been thrown away.
    SettingHandler::isDrag = true;
    auto s = engine::DOTween::Sequence();
    s.Append(engine::DOMove(p, kPlierPull, 1.0f)).Join(engine::DORotate(p, 180.0f, 0.8f));
    // The second jaw is raised in the drawing order before the jaws turn.
    s.AppendCallback([jaw1] {
        if (jaw1)
            if (auto sprite = jaw1->gameObject().GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = kJawOrder;
    });
    DentalVisit::AppendTurn(s, jaw0, -5.0f, 0.8f);
    DentalVisit::AppendTurn(s, jaw1, 10.0f, 0.8f);
    // As a child of the plier the tooth follows the swings below. It is tested again because the
    // callback runs well after the pull began.
    s.AppendCallback([this, tooth] {
        if (!tooth) return;
        tooth->transform().SetParent(plier->transform(), true);
        engine::DOScale(tooth->transform(), Vector3{0.8f, 0.8f, 0.0f}, 1.0f);
        play("Tooth Off");
    });
    s.Append(engine::DORotate(p, 185.0f, 0.8f));
    s.AppendInterval(0.2f);  // the tooth's 1 s scale runs on past the 0.8 s turn
    // A callback takes no time in the sequence, so the head rocks while the plier goes on swinging
    // between 185 and 175 degrees, 5 to each side of 180.
    s.AppendCallback([this] {
        if (face) DentalVisit::Rock(face->transform(), {2.0f, -3.0f, -2.0f, 3.0f, 0.0f}, [] { play("Tooth Off"); });
    });
    s.Append(engine::DORotate(p, 175.0f, 0.8f));
    s.Append(engine::DORotate(p, 185.0f, 0.8f));
    s.Append(engine::DORotate(p, 175.0f, 0.8f));
    s.AppendCallback([this, tooth] {
        play("Tooth pulling");
        if (!tooth) return;
        engine::Transform& t = tooth->transform();
        // The local jump and spin below are measured in the parent's space, so kToothThrow is a
        // place relative to the face. Left on the plier, the tooth would also turn with it.
        if (face) t.SetParent(face->transform(), true);
        setCollider(plier, false);
        setCollider(tooth, false);
        setAnimator(tooth, false);
        // Shrinking ends at 0.3 + 0.5 = 0.8 s, together with the spin. The 1 s jump ends last,
        // which is why ToothThrown hangs on the jump.
        engine::DOScale(t, 0.4f, 0.5f).SetDelay(0.3f);
        engine::DOLocalRotate(t, 360.0f, 0.8f, engine::RotateMode::FastBeyond360).SetEase(engine::Ease::Linear);
        engine::DOLocalJump(t, kToothThrow, 4.0f, 1, 1.0f).SetEase(engine::Ease::Linear).OnComplete([this, tooth] {
            ToothThrown(tooth);
        });
    });
}

void LionManager::ToothThrown(Obj tooth) {
    if (auto jaw1 = childOf(plier, 1))
        if (auto sprite = jaw1->gameObject().GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = kJawOrder;
    // Undoes the turn of the pull, which left the plier at 175 degrees.
    engine::DORotate(plier->transform(), 0.0f, 0.8f);
    dental_.ToothLanded(*this, tooth);
}

void LionManager::NewToothPlaced() { dental_.NewToothPlaced(*this); }

// ---- pin ---------------------------------------------------------------------------

void LionManager::PinHeld() {
    dental_.PinStep(
        *this, "Pin", nullptr, [this] { burst(par1); },
        [this] {
            // Opens the last step: this collider lets the mouth button be tapped, and
            // MouthInteriorPressed turns it off again so that the interior opens once.
            setCollider(openMouthBtn, true);
            show(indiMouth, true);
        });
}

// ---- mouth interior and the end --------------------------------------------------

void LionManager::MouthInteriorPressed() {
    if (SettingHandler::isDrag) return;
    burst(par1);
    play("Task Complete");
    play("Click");
    show(mouthInterior, true);
    setCollider(openMouthBtn, false);
    show(indiMouth, false);
}

void LionManager::MouthInteriorGerms(int index) {
    if (SettingHandler::isDrag) return;
    play("Click");
    burst(par2);
    // Counts taps, whichever germ they hit; index matters only to ShakeAway.
    ++interiorgermsCount;

    DentalVisit::ShakeAway(*this, index);

    // Tested for equality, so the eighth tap alone runs the ending. A ninth would pass 8 and
    // return here without paying again.
    if (interiorgermsCount != kInteriorGermsNeeded) return;
    burst(par1);
    play("Task Complete");
    show(mouthInterior, false);
    show(openMouth, false);
    show(teeth, false);
    if (CoinCollectionSystem::instance) CoinCollectionSystem::instance->ShowOnDisplay(GameManager::coinAmount, true);
    // Cleared after the payout, so the same reward cannot be shown twice.
    GameManager::coinAmount = 0;
    Invoke("Next", 5.0f);
}

void LionManager::Next() {
    burst(par1);
    play("Task Complete");
    show(nextBtn, true);
    show(setBtn, false);
}

void LionManager::NextBtnPressed() {
    if (SettingHandler::isDrag) return;
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                " Lion Scene Completed ");
    play("Next");
    // The loading scene is what gets loaded next; sceneInd names the destination behind it and has
    // to be set first.
    LoadingScene::sceneInd = kReportCheck;
    engine::SceneManager::LoadScene(kLoadingScene);
}

}  // namespace game
