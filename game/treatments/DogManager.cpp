/*
 * Runs the dog's treatment as a fixed chain: pull splinters, press the hand to zoom in, lay on the
 * cold pack, use the applicator, pay the coins and offer the next scene. Each frame the drag
 * helper reports a tool as picked, held or released, and the held tool's step tests for contact. A
 * contact clears DragObject and switches off the tool's collider, then tweens and delayed calls by
 * name carry the step to its end, where the next tool is brought in. The splinter calls share
 * splinterCount, which is the index of the splinter being pulled and not a count, so it must not
 * change until SplinterOut is done.
 */
#include "game/treatments/DogManager.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/treatments/SceneOps.h"

namespace game {

TV_REGISTER(DogManager)

void DogManager::Reflect(engine::TypeBuilder<DogManager>& t) {
    // The handler names are the strings given to Invoke further down, so a rename has to be made
    // in both places. SplinterOut is called directly and needs no entry.
    t.Field("plucker", &DogManager::plucker)
        .Field("pluckerColl", &DogManager::pluckerColl)
        .Field("splinters", &DogManager::splinters)
        .Field("pimples", &DogManager::pimples)
        .Field("circles", &DogManager::circles)
        .Field("splinterCount", &DogManager::splinterCount)
        .Field("splinterCounter", &DogManager::splinterCounter)
        .Field("indicator", &DogManager::indicator)
        .Field("handCollider", &DogManager::handCollider)
        .Field("panel", &DogManager::panel)
        .Field("mainScene", &DogManager::mainScene)
        .Field("zoomView", &DogManager::zoomView)
        .Field("tray", &DogManager::tray)
        .Field("coldy", &DogManager::coldy)
        .Field("coldyColl", &DogManager::coldyColl)
        .Field("swellTip", &DogManager::swellTip)
        .Field("gun", &DogManager::gun)
        .Field("gunColl", &DogManager::gunColl)
        .Field("cut", &DogManager::cut)
        .Field("gunIndi", &DogManager::gunIndi)
        .Field("nextBtn", &DogManager::nextBtn)
        .Field("setBtn", &DogManager::setBtn)
        .Field("par2", &DogManager::par2)
        .Field("par3", &DogManager::par3)
        .Field("location", &DogManager::location)
        .Field("my_pos", &DogManager::my_pos)
        .Field("DragObject", &DogManager::DragObject)
        .Handler("HandPressed", &DogManager::HandPressed)
        .Handler("NextBtnPressed", &DogManager::NextBtnPressed)
        .Handler("DelayRotation", &DogManager::DelayRotation)
        .Handler("PluckerDelay", &DogManager::PluckerDelay)
        .Handler("DelaySplinter", &DogManager::DelaySplinter)
        .Handler("ZoomView", &DogManager::ZoomView)
        .Handler("TrayComes", &DogManager::TrayComes)
        .Handler("NextBtn", &DogManager::NextBtn);
}

void DogManager::Play(const std::string& sound) { ops::play(sound); }

// The object itself must exist; one without a collider is left as it is. SetAnimator follows the
// same rule.
void DogManager::SetCollider(const engine::Ref<engine::GameObject>& go, bool on) {
    if (auto collider = go->GetComponent<engine::Collider2D>()) collider->SetEnabled(on);
}

void DogManager::SetAnimator(const engine::Ref<engine::GameObject>& go, bool on) {
    if (auto animator = go->GetComponent<engine::Animator>()) animator->SetEnabled(on);
}

// Compares the bounds of the two colliders, so a contact can count slightly before the drawn
// shapes meet. An object without a collider never touches anything.
bool DogManager::Overlap(const engine::Ref<engine::GameObject>& a, const engine::Ref<engine::GameObject>& b) {
    auto ca = a->GetComponent<engine::Collider2D>();
    auto cb = b->GetComponent<engine::Collider2D>();
    return ca && cb && ca->bounds().Intersects(cb->bounds());
}

void DogManager::ShowCircles(bool on) {
    for (auto& circle : circles)
        if (circle) circle->SetActive(on);
}

void DogManager::Start() {
    // The dog sets no reward of its own: the coins it hands out at the end are
    // the chosen patient's, set when the patient was picked.
    GameManager::coinAmount = GameManager::patientReward;
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                "Dog Scene Started ");
    ops::slideIn(plucker, {3.99f, 0.13f, 0}, 1.0f);
}

void DogManager::Update() {
    // The order of the tools matters: OnToolPicked takes index 0 for the plucker and treats the
    // other two alike.
    ToolDrag::Frame({DragObject, my_pos, location, nullptr, nullptr}, {plucker, coldy, gun},
                    {ToolDrag::Flow::OneOf, ToolDrag::Grab::Centred, ToolDrag::Place::AfterStep}, *this);
}

// The plucker's hints are the circles of the splinters still to be caught; the cold pack and the
// applicator share gunIndi, which ColdyStep moves between their uses.
void DogManager::OnToolPicked(int index) {
    if (index == 0) ShowCircles(true);
    else gunIndi->SetActive(true);
    SetAnimator(DragObject, false);
}

void DogManager::OnToolHeld() {
    // The step is chosen by the object's name in the scene, so renaming one of these objects
    // leaves its tool without effect.
    const std::string& name = DragObject->name;
    if (name == "Plucker") PluckerStep();
    else if (name == "Coldy") ColdyStep();
    else if (name == "Gun") GunStep();
}

// DragObject is cleared last because the lines before it still need it.
void DogManager::OnToolReleased() {
    DragObject->transform().SetPosition(my_pos);
    gunIndi->SetActive(false);
    ShowCircles(false);
    SetAnimator(DragObject, true);
    DragObject = {};
}

// ---- splinters ----------------------------------------------------------------

void DogManager::PluckerStep() {
    engine::Log::Info("Inside Pucker ");
    if (splinters.Count() == 0) return;
    // One random splinter is tested per frame: with 4 left, a plucker resting on one of them
    // catches it in about 1 frame in 4. The index stays valid through the delayed calls because
    // the plucker can't be taken up again before SplinterOut.
    splinterCount = engine::Random::Range(0, splinters.Count());
    const auto splinter = splinters[splinterCount];
    if (!Overlap(pluckerColl, splinter)) return;

    DragObject = {};
    Play("Pin");
    // The plucker stays out of reach until it has pulled this one and come back.
    SetCollider(plucker, false);
    // Must come before the removal: a circle taken out of the list while visible would no longer
    // be reached by ShowCircles and would stay on screen.
    ShowCircles(false);
    if (splinterCount < circles.Count()) circles.RemoveAt(splinterCount);
    SetCollider(splinter, false);
    plucker->transform().SetPosition(splinter->transform().position());
    // Child 0 is shown during the pull and child 1 the rest of the time; SplinterOut swaps them
    // back.
    plucker->transform().GetChild(0).gameObject().SetActive(true);
    plucker->transform().GetChild(1).gameObject().SetActive(false);
    // As a child of the plucker, the splinter follows its turns until PluckerDelay sets it free.
    // From this contact to SplinterOut takes 7.6 s.
    splinter->transform().SetParent(plucker->transform());
    Invoke("DelayRotation", 1.5f);
}

void DogManager::DelayRotation() {
    auto& t = plucker->transform();
    engine::Sequence s = engine::DOTween::Sequence();
    s.Append(engine::DORotate(t, -95, 1.0f))
        .Append(engine::DORotate(t, -85, 1.0f))
        .AppendCallback([this] { Invoke("PluckerDelay", 1.5f); })
        .Append(engine::DORotate(t, -90, 1.0f));
}

void DogManager::PluckerDelay() {
    auto& t = plucker->transform();
    engine::DOLocalMoveX(t, t.position().x + 0.3f, 0.1f).OnComplete([this] {
        if (splinterCount < splinters.Count()) splinters[splinterCount]->transform().SetParent(nullptr);
        Invoke("DelaySplinter", 1.5f);
    });
}

void DogManager::DelaySplinter() {
    if (splinterCount >= splinters.Count()) return;
    const auto splinter = splinters[splinterCount];
    engine::DOMoveY(splinter->transform(), splinter->transform().position().y - 3.0f, 1.0f).OnComplete([this] {
        SplinterOut();
    });
}

// Splinters, pimples and circles are matched by index, so the same place is removed from each; the
// circle already went at the contact. After index 1 goes, the old index 2 is 1 in each list. A
// shorter pimple list is allowed for.
void DogManager::SplinterOut() {
    splinters[splinterCount]->SetActive(false);
    if (splinterCount < pimples.Count()) {
        ops::fade(pimples[splinterCount], 0, 2.0f);
        pimples.RemoveAt(splinterCount);
    }
    splinters.RemoveAt(splinterCount);
    ++splinterCounter;
    engine::Log::Info(std::to_string(splinterCounter));

    plucker->transform().SetPosition(my_pos);
    plucker->transform().GetChild(0).gameObject().SetActive(false);
    plucker->transform().GetChild(1).gameObject().SetActive(true);
    SetAnimator(plucker, true);
    // The step ends by the number pulled, not by an empty list, so the scene must hold at least
    // kSplintersToPull splinters.
    if (splinterCounter < kSplintersToPull) {
        SetCollider(plucker, true);
        return;
    }
    // The plucker is on its way out: it stays out of reach, or a child could
    // drag it back and leave it in the middle of the next step.
    par2->Play();
    Play("Task Complete");
    engine::DOMove(plucker->transform(), {18.5f, 0.6f, 0}, 1.0f).OnComplete([this] {
        indicator->SetActive(true);
        SetCollider(handCollider, true);
    });
}

// ---- zoom -----------------------------------------------------------------------

void DogManager::HandPressed() {
    // A press is ignored while the input lock is on. Switching the hand's collider off keeps a
    // second press from starting the zoom twice; the view changes 1 s later and the tray comes 1 s
    // after that.
    if (SettingHandler::isDrag) return;
    Play("Task Complete");
    SetCollider(handCollider, false);
    panel->SetActive(true);
    Invoke("ZoomView", 1.0f);
}

void DogManager::ZoomView() {
    panel->SetActive(false);
    mainScene->SetActive(false);
    zoomView->SetActive(true);
    Invoke("TrayComes", 1.0f);
}

void DogManager::TrayComes() { ops::slideIn(tray, {4.5f, -3.18f, 0}, 1.0f); }

// ---- cold pack --------------------------------------------------------------------

void DogManager::ColdyStep() {
    if (!Overlap(coldy, coldyColl)) return;
    DragObject = {};
    // Hidden before it moves, so its glide to the new place is not seen; picking up the applicator
    // shows it again.
    gunIndi->SetActive(false);
    // Ready for the applicator: the hint now points at the cut.
    engine::DOMove(gunIndi->transform(), {0.19f, -1.51f, 0}, 1.0f);
    SetCollider(coldy, false);
    engine::DOMove(coldy->transform(), {-0.02f, 1.7f, 0}, 1.0f).OnComplete([this] {
        // Detached before the tray leaves, since a pack still parented to the tray would be
        // carried off with it.
        coldy->transform().SetParent(nullptr);
        Play("Task Complete");
        par2->Play();
        // Nothing waits for this fade: the tray is gone after 1 s and the applicator in place
        // after 2 s, with the swelling still fading.
        ops::fade(swellTip, 0, 5.0f);
        engine::DOMove(tray->transform(), {13.81f, -3.18f, 0}, 1.0f).OnComplete([this] {
            ops::slideIn(gun, {4.56f, -1.53f, 0}, 1.0f);
        });
    });
}

// ---- applicator -------------------------------------------------------------------

void DogManager::GunStep() {
    if (!Overlap(gun, gunColl)) return;
    DragObject = {};
    gunIndi->SetActive(false);
    SetCollider(gun, false);
    engine::DOLocalMove(gun->transform(), {0.86f, -4.2f, 0}, 1.0f).OnComplete([this] {
        if (auto animator = gun->GetComponent<engine::Animator>()) {
            // The pickup switched the animator off, so it has to be on again before the clip is
            // played.
            animator->SetEnabled(true);
            animator->Play("Gun Move");
        }
        // The 8 s scaling of the cut sets the length of this step, whatever the length of the
        // clip. Counted from the contact, the coins come after 1 + 8 + 1 = 10 s and the next
        // button after 15 s.
        engine::DOScale(cut->transform(), engine::Vector3{1, 1, 1}, 8.0f).OnComplete([this] {
            par3->SetActive(true);
            Play("Task Complete");
            // Off before the exit, so the clip can't work against the glide.
            SetAnimator(gun, false);
            engine::DOMove(gun->transform(), {15.36f, -4.2f, 0}, 1.0f).OnComplete([this] {
                if (CoinCollectionSystem::instance)
                    CoinCollectionSystem::instance->ShowOnDisplay(GameManager::coinAmount, true);
                // Cleared after the display has been given the amount, and also when there is no
                // coin system.
                GameManager::coinAmount = 0;
                Invoke("NextBtn", 5.0f);
            });
        });
    });
}

void DogManager::NextBtn() {
    nextBtn->SetActive(true);
    setBtn->SetActive(false);
}

void DogManager::NextBtnPressed() {
    if (SettingHandler::isDrag) return;
    Play("Next");
    // The target scene is left in a static, which outlives the change to the loading scene, so it
    // has to be set before the load.
    LoadingScene::sceneInd = kGermsScene;
    engine::SceneManager::LoadScene(kLoadingScene);
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                " Dog Scene Completed ");
}

}  // namespace game
