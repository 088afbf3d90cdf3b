/*
 * Runs the elephant's treatment as a chain of steps, from tears to drops to pimples, and ends by
 * handing over to the cotton buds. Update passes the three tools to ToolDrag, which calls back
 * into OnToolHeld, and that picks the step by the held object's name. DragObject and my_pos are
 * shared between the steps: a finished step clears DragObject and puts its tool back at my_pos
 * itself. Waits are made of Invoke timers and tween callbacks, and the tool in use has its
 * collider off meanwhile.
 */
#include "game/treatments/ElephantManager.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/frame/TextController.h"
#include "game/treatments/CollisionElephant.h"
#include "game/treatments/SceneOps.h"

namespace game {

TV_REGISTER(ElephantManager)

namespace {

constexpr int kLoadingScene = 1;
constexpr int kLensSelection = 9;

using ops::overlap;
using ops::play;
using ops::setAnimator;
using ops::setCollider;
using ops::show;

// Takes the Animator off for good once a tool's step is over; setAnimator, used around each drag,
// only switches it.
void removeAnimator(const engine::Ref<engine::GameObject>& object) {
    if (!object) return;
    if (auto anim = object->GetComponent<engine::Animator>()) engine::Destroy(*anim);
}

}  // namespace

void ElephantManager::Reflect(engine::TypeBuilder<ElephantManager>& t) {
    using M = ElephantManager;
    // Invoke goes by a method's name as text, so the five timed methods are listed here as
    // handlers under the very strings passed to Invoke below.
    t.Field("face", &M::face)
        .Field("tray", &M::tray)
        .Field("newTray", &M::newTray)
        .Field("cottonBudTray", &M::cottonBudTray)
        .Field("bandageTray", &M::bandageTray)
        .Field("cotton", &M::cotton)
        .Field("dropper", &M::dropper)
        .Field("stick", &M::stick)
        .Field("stickColl", &M::stickColl)
        .Field("filling", &M::filling)
        .Field("fillingBar", &M::fillingBar)
        .Field("blink", &M::blink)
        .Field("tears", &M::tears)
        .Field("dropperColl", &M::dropperColl)
        .Field("pimples", &M::pimples)
        .Field("drop", &M::drop)
        .Field("par1", &M::par1)
        .Field("par2", &M::par2)
        .Field("par3", &M::par3)
        .Field("cottonBud", &M::cottonBud)
        .Field("pinks", &M::pinks)
        .Field("whitebase", &M::whitebase)
        .Field("eye", &M::eye)
        .Field("bandages", &M::bandages)
        .Field("nextBtn", &M::nextBtn)
        .Field("setBtn", &M::setBtn)
        .Field("location", &M::location)
        .Field("my_pos", &M::my_pos)
        .Field("DragObject", &M::DragObject)
        .Field("cottonCount", &M::cottonCount)
        .Field("dropCount", &M::dropCount)
        .Field("dropCounter", &M::dropCounter)
        .Field("pimpleCount", &M::pimpleCount)
        .Field("stickCounter", &M::stickCounter)
        .Handler("DelayStart", &M::DelayStart)
        .Handler("DelayStopDrops", &M::DelayStopDrops)
        .Handler("DelayPosition", &M::DelayPosition)
        .Handler("DelayCollider", &M::DelayCollider)
        .Handler("PimpleDelay", &M::PimpleDelay)
        .Handler("NextBtnPressed", &M::NextBtnPressed);
}

// A null tray returns before anything is scheduled, so arrived is not called and whatever was
// chained on it does not begin. The callback is optional: PimpleDelay passes none.
void ElephantManager::MoveTray(const engine::Ref<engine::GameObject>& which, bool in, std::function<void()> arrived) {
    if (!which) return;
    if (in) {
        ops::slideIn(which, kTrayIn, kTrayMove, std::move(arrived));
        return;
    }
    auto tween = engine::DOMove(which->transform(), kTrayOut, kTrayMove);
    if (arrived) tween.OnComplete(std::move(arrived));
}

void ElephantManager::Start() {
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                "Elephant Scene Started ");
    // Nothing earlier in this visit sets the elephant's reward: without this
    // the coins at the end would be whatever was left over, usually 0.
    GameManager::coinAmount = GameManager::patientReward;
    // A visit (a reload too) counts its buds and bandages from 0.
    CollisionElephant::ResetStatics();
    Invoke("DelayStart", kFirstTray);
}

void ElephantManager::DelayStart() {
    // The bar for the wiping appears only once the tray has arrived, about 4.5 seconds after
    // Start: 3.5 of waiting and 1 of sliding.
    MoveTray(tray, true, [this] { show(fillingBar, true); });
}

void ElephantManager::Update() {
    // The order of this list gives the index OnToolPicked receives: cotton 0, dropper 1, stick 2.
    // Reordering it would change the drawing layer for the wrong tool.
    ToolDrag::Frame({DragObject, my_pos, location}, {cotton, dropper, stick},
                    {ToolDrag::Flow::OneOf, ToolDrag::Grab::Centred, ToolDrag::Place::AfterStep}, *this);
}

// Changes only sprites on the dropper's direct children; one on the dropper object itself is left
// alone.
void ElephantManager::setDropperLayer(const char* layer) {
    if (!dropper) return;
    for (engine::Transform* child : dropper->transform().children())
        if (auto sprite = child->gameObject().GetComponent<engine::SpriteRenderer>()) sprite->sortingLayerName = layer;
}

void ElephantManager::OnToolPicked(int index) {
    // Held over the elephant, the dropper is drawn in front of its face.
    if (index == 1) setDropperLayer("body");
    setAnimator(DragObject, false);
}

void ElephantManager::OnToolHeld() {
    // The scene objects must be named exactly Cotton, Dropper and Stick; a tool with another name
    // could be dragged but would treat nothing.
    const std::string& name = DragObject->name;
    if (name == "Cotton") wipeTears();
    else if (name == "Dropper") dropIntoEyes();
    else if (name == "Stick") treatPimples();
}

void ElephantManager::OnToolReleased() {
    // DragObject is used without a test, so it must be set on entry and may be cleared only at the
    // end.
    DragObject->transform().SetPosition(my_pos);
    setDropperLayer("Default");
    setAnimator(DragObject, true);
    DragObject = {};
}

// ---- step 1: the tears -----------------------------------------------------------

void ElephantManager::wipeTears() {
    // Tears go in list order, one at a time. Each overlapping frame takes 0.005 off the alpha, so
    // a tear starting at 1 needs about 200 frames, in which the bar gains about 200 x 0.0025 =
    // 0.5. Progress counts frames, not seconds.
    if (cottonCount < kTears) {
        auto& tear = tears[cottonCount];
        if (!overlap(cotton, tear)) return;
        auto sprite = tear->GetComponent<engine::SpriteRenderer>();
        if (!sprite) return;
        engine::Color c = engine::Color::white();
        c.a = sprite->color.a - kWipeAlpha;
        sprite->color = c;
        if (c.a <= 0) {
            ++cottonCount;
        } else if (filling) {
            if (auto image = filling->GetComponent<engine::Image>()) image->SetFillAmount(image->fillAmount() + kWipeFill);
        }
        return;
    }
    // Reached in the first held frame after the second tear is gone, when cottonCount is 2. The
    // cotton is sent home here because the drag ends under the finger, without waiting for a
    // release. Swapping the two colliders opens the next step.
    DragObject = {};
    ops::burst(par1);
    for (auto& tear : tears) setCollider(tear, false);
    play("Task Complete");
    cotton->transform().SetPosition(my_pos);
    setCollider(cotton, false);
    setCollider(dropper, true);
    removeAnimator(cotton);
    show(fillingBar, false);
}

// ---- step 2: the drops -----------------------------------------------------------

void ElephantManager::dropIntoEyes() {
    if (dropperColl.Count() == 0) return;
    // Despite its name, dropCount is a random index drawn anew each held frame. Only that target
    // is tested, so with two eyes left a dropper held over one is accepted in about every second
    // frame.
    dropCount = engine::Random::Range(0, dropperColl.Count());
    // A copy rather than a reference into the list, because the callback below still needs the
    // target when it removes it from dropperColl.
    engine::Ref<engine::GameObject> target = dropperColl[dropCount];
    if (!target || !overlap(dropper, target)) return;
    const bool right = target->name == kRightDrop;
    // Only the two eyes take drops; anything else would leave the dropper
    // stuck with its collider off.
    if (!right && target->name != kLeftDrop) return;

    DragObject = {};
    show(blink, false);
    setCollider(dropper, false);
    setCollider(target, false);
    // The dropper is ready again after the move, the drops, the settling and the rest: 1 + 2 + 3 +
    // 2 = 8 seconds for the right eye, 1 + 5 + 3 + 2 = 11 for the left.
    engine::DOLocalMove(dropper->transform(), right ? kRightDropAt : kLeftDropAt, kDropperMove)
        .OnComplete([this, target, right] {
            ops::burst(drop);
            dropperColl.Remove(target);
            Invoke("DelayStopDrops", right ? kRightDrops : kLeftDrops);
        });
}

void ElephantManager::DelayStopDrops() {
    if (drop) drop->Stop();
    Invoke("DelayPosition", kDropsSettle);
}

void ElephantManager::DelayPosition() {
    setDropperLayer("Default");
    dropper->transform().SetPosition(my_pos);
    Invoke("DelayCollider", kDropperRest);
}

void ElephantManager::DelayCollider() {
    ++dropCounter;
    DragObject = dropper;
    setCollider(dropper, true);
    // After one eye the counter is 1 and the dropper is simply ready again; the second makes it 2
    // and closes the step. The tray then leaves, the hint shows, and 4 seconds later PimpleDelay
    // sends in newTray.
    if (dropCounter != kDrops) return;
    DragObject = {};
    ops::burst(par2);
    play("Task Complete");
    dropper->transform().SetPosition(my_pos);
    setCollider(dropper, false);
    show(blink, true);
    MoveTray(tray, false, [this] {
        if (auto text = engine::FindObjectOfType<TextController>()) text->DisplayText("Drag Stick to Pimples ");
        Invoke("PimpleDelay", kPimpleTrayDelay);
    });
}

void ElephantManager::PimpleDelay() { MoveTray(newTray, true); }

// ---- step 3: the pimples ---------------------------------------------------------

void ElephantManager::treatPimples() {
    if (pimples.Count() == 0) return;
    // Also an index and not a count: one of the remaining pimples is tested per held frame.
    pimpleCount = engine::Random::Range(0, pimples.Count());
    engine::Ref<engine::GameObject> pimple = pimples[pimpleCount];
    if (!pimple || !overlap(stickColl, pimple)) return;

    DragObject = {};
    setCollider(stickColl, false);
    setCollider(stick, false);
    setCollider(pimple, false);
    // The stick rests on the pimple during the 4 second fade; with DragObject empty and its
    // colliders off, the finger can't pull it away.
    stick->transform().SetPosition(pimple->transform().position());
    auto& kids = pimple->transform().children();
    // The first child fades in while the pimple's own sprite fades out. The step waits for the
    // latter; a pimple without a sprite counts as treated at once.
    if (!kids.empty())
        if (auto healed = kids.front()->gameObject().GetComponent<engine::SpriteRenderer>())
            ops::fadeSprite(*healed, 1, kPimpleFade);
    if (auto sore = pimple->GetComponent<engine::SpriteRenderer>())
        ops::fadeSprite(*sore, 0, kPimpleFade).OnComplete([this, pimple] { pimpleTreated(pimple); });
    else
        pimpleTreated(pimple);
}

void ElephantManager::pimpleTreated(engine::Ref<engine::GameObject> pimple) {
    stick->transform().SetPosition(my_pos);
    setCollider(stickColl, true);
    setCollider(stick, true);
    pimples.Remove(pimple);
    // With six pimples the counter reaches 4 while two are still listed, so the step goes on until
    // 6. The removal above must come first, or the list would still hold the pimple just treated.
    ++stickCounter;
    // Every pimple drawn on the face is treated before the step ends; a
    // face with more than the four the step asks for keeps none sore.
    if (stickCounter < kPimples || pimples.Count() > 0) return;
    DragObject = {};
    show(par3, true);
    play("Task Complete");
    stick->transform().SetPosition(my_pos);
    setCollider(stick, false);
    for (auto& left : pimples) setCollider(left, false);
    removeAnimator(stick);
    // The bud tray sets off only when newTray is away, and the buds get their colliders only when
    // their tray has arrived.
    MoveTray(newTray, false, [this] {
        MoveTray(cottonBudTray, true, [this] {
            for (auto& bud : cottonBud) setCollider(bud, true);
        });
    });
}

// ---- the end ---------------------------------------------------------------------

void ElephantManager::NextBtnPressed() {
    if (SettingHandler::isDrag) return;
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                " Elephant Scene Completed ");
    play("Next");
    // Must be set before the load: the scene loaded here is the loading scene, and sceneInd names
    // the one to follow it.
    LoadingScene::sceneInd = kLensSelection;
    engine::SceneManager::LoadScene(kLoadingScene);
}

}  // namespace game
