/*
 * Runs the puzzle from its opening whirl to the way out. Start records the turn of each piece,
 * Update whirls them until SpinDone puts the recorded turns back, and from then on the same Update
 * watches for the moment when all of them stand upright. Solved then clears the panel and slides
 * Cream in before waking the milk button, whose handler pans the camera to the labels. The static
 * win flag keeps the solving from running twice.
 */
#include "game/farm/M2GameController.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Statics.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "game/frame/ScaleBtnEffect.h"

namespace game {

TV_REGISTER(M2GameController)
TV_RUN_STATE(M2GameController::ResetStatics)
TV_STATIC(M2GameController, win)

void M2GameController::ResetStatics() { win = false; }

void M2GameController::Reflect(engine::TypeBuilder<M2GameController>& t) {
    t.Field("MiniGame", &M2GameController::MiniGame)
        .Field("Parent", &M2GameController::Parent)
        .Field("Cream", &M2GameController::Cream)
        .Field("X_ray", &M2GameController::X_ray)
        .Field("milk_icon_btn", &M2GameController::milk_icon_btn)
        .Field("pictures", &M2GameController::pictures)
        .Field("Rotation", &M2GameController::Rotation)
        .Field("rotate", &M2GameController::rotate)
        .Field("labels", &M2GameController::labels)
        .Field("labelsPos", &M2GameController::labelsPos)
        .Handler("SpinDone", &M2GameController::SpinDone)
        .Handler("OnClickMilkIcon", &M2GameController::OnClickMilkIcon);
}

namespace {
const char* Said(bool b) { return b ? "True" : "False"; }
}  // namespace

// fmod keeps the sign of z, so negative turns are lifted by a round: -90 gives 270, and 450 gives
// 90. A tiny negative such as -0.000001 rounds to exactly 360 when lifted, so that value is
// returned as 0 to stay inside the range.
float M2GameController::Upright(float z) {
    float folded = std::fmod(z, 360.0f);
    if (folded < 0) folded += 360.0f;
    return folded == 360.0f ? 0.0f : folded;
}

void M2GameController::OnEnable() {
    engine::Log::Info(std::string("Before  MiniGame Activated :  ") + Said(win));
    // win is static and outlives the panel, so a value left from an earlier round would keep
    // Update from checking this one.
    win = false;
    engine::Log::Info(std::string("After  MiniGame Activated :  ") + Said(win));
}

void M2GameController::Start() {
    win = false;
    Rotation.clear();
    // A missing piece still adds a 0, which keeps Rotation and pictures in step for the shared
    // index in SpinDone.
    for (auto& piece : pictures) Rotation.Add(piece ? piece->localEulerZ() : 0.0f);
    rotate = false;
    // SpinDone is called by name, so this string and the one registered in Reflect have to change
    // together.
    Invoke("SpinDone", kSpinSeconds);
}

void M2GameController::SpinDone() {
    rotate = true;
    for (int i = 0; i < pictures.Count(); ++i) {
        if (!pictures[i]) continue;
        // How far the whirl went depends on the frame rate, so the recorded turn is written back
        // instead of trusting where the piece stopped.
        pictures[i]->SetLocalEulerZ(Rotation[i]);
        if (auto box = pictures[i]->gameObject().GetComponent<engine::Collider2D>()) box->isTrigger = true;
    }
}

void M2GameController::Update() {
    if (!rotate)
        for (auto& piece : pictures)
            if (piece) piece->SetLocalEulerZ(piece->localEulerZ() + kSpinDegreesPerFrame);
    // An empty list has to leave here, because the loop below would find nothing wrong with it and
    // report the puzzle solved.
    if (win || pictures.empty()) return;
    // The comparison with 0 is exact, so a piece has to land on a whole round: four quarter turns
    // read as 0, while 359.9 does not. An empty entry also holds back the win.
    for (auto& piece : pictures)
        if (!piece || Upright(piece->localEulerZ()) != 0.0f) return;
    Solved();
}

void M2GameController::Solved() {
    // Set first, so the next Update returns early and the slide isn't started again.
    win = true;
    if (MiniGame) MiniGame->SetActive(false);
    engine::Log::Info("Once Time Only ");
    auto arrived = [this] {
        if (X_ray) X_ray->color = engine::Color::white();
        if (milk_icon_btn) {
            if (auto box = milk_icon_btn->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
            if (auto pulse = milk_icon_btn->GetComponent<ScaleBtnEffect>()) pulse->startTween();
        }
        if (Parent) Parent->SetActive(false);
    };
    // With no picture to slide in, the closing steps run directly, so the milk button still wakes.
    if (!Cream) return arrived();
    engine::Transform& c = Cream->transform();
    // The shift is added to where Cream stands now, so moving it in the scene moves its end point
    // as well.
    engine::DOMoveX(c, c.position().x + kCreamShift, kCreamSeconds).OnComplete(arrived);
}

// The milk button takes the child to the label printer, which then wants a tap.
void M2GameController::OnClickMilkIcon() {
    // The button goes quiet before the pan starts, so a second tap can't begin another one.
    if (milk_icon_btn) {
        if (auto box = milk_icon_btn->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
        if (auto pulse = milk_icon_btn->GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
    }
    auto atLabels = [this] {
        if (!labels) return;
        if (auto box = labels->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
        if (auto pulse = labels->GetComponent<ScaleBtnEffect>()) pulse->startTween();
    };
    engine::Camera* cam = engine::Camera::main();
    // The label printer is woken even when there is no pan, since nothing else here would do it.
    if (!cam || !labelsPos) return atLabels();
    engine::Transform& c = cam->transform();
    engine::Vector3 l = c.localPosition();
    engine::DOMove(c, {labelsPos->position().x, l.y, l.z}, kLabelsPanSeconds).OnComplete(atLabels);
}

}  // namespace game
