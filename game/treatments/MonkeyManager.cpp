/*
 * Runs an ear treatment in three held-tool stages: tool1 fades the pieces of greenDirt, the bud
 * fades budGerms, and washing fades the single washingGerm. Timers and tweens bring the scene in,
 * then Update hands the tools to ToolDrag, whose callbacks lead to one hold method per tool. When
 * its germs are gone, a hold method calls its end method, which retires the tool and opens the
 * next stage. Between the first two stages the child taps the ear and chooses a bud head.
 * DragObject and the colliders tie the stages together.
 */
#include "game/treatments/MonkeyManager.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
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
#include "game/menus/CoinCollectionSystem.h"
#include "game/treatments/SceneOps.h"

namespace game {

TV_REGISTER(MonkeyManager)

void MonkeyManager::Reflect(engine::TypeBuilder<MonkeyManager>& t) {
    t.Field("mainScene", &MonkeyManager::mainScene)
        .Field("panel", &MonkeyManager::panel)
        .Field("zoom", &MonkeyManager::zoom)
        .Field("stand", &MonkeyManager::stand)
        .Field("light", &MonkeyManager::light)
        .Field("EarArea", &MonkeyManager::EarArea)
        .Field("tool1", &MonkeyManager::tool1)
        .Field("tool1Coll", &MonkeyManager::tool1Coll)
        .Field("greenDirt", &MonkeyManager::greenDirt)
        .Field("fire", &MonkeyManager::fire)
        .Field("progressBar", &MonkeyManager::progressBar)
        .Field("filling", &MonkeyManager::filling)
        .Field("earTap", &MonkeyManager::earTap)
        .Field("indicator", &MonkeyManager::indicator)
        .Field("budPopUp", &MonkeyManager::budPopUp)
        .Field("budsTick", &MonkeyManager::budsTick)
        .Field("okBtn", &MonkeyManager::okBtn)
        .Field("buds", &MonkeyManager::buds)
        .Field("budPas", &MonkeyManager::budPas)
        .Field("bud", &MonkeyManager::bud)
        .Field("budColl", &MonkeyManager::budColl)
        .Field("budGerms", &MonkeyManager::budGerms)
        .Field("budParticle", &MonkeyManager::budParticle)
        .Field("budProgressBar", &MonkeyManager::budProgressBar)
        .Field("budFilling", &MonkeyManager::budFilling)
        .Field("washing", &MonkeyManager::washing)
        .Field("washingColl", &MonkeyManager::washingColl)
        .Field("washingGerm", &MonkeyManager::washingGerm)
        .Field("washParticle", &MonkeyManager::washParticle)
        .Field("washingProgressBar", &MonkeyManager::washingProgressBar)
        .Field("washingFilling", &MonkeyManager::washingFilling)
        .Field("par1", &MonkeyManager::par1)
        .Field("par2", &MonkeyManager::par2)
        .Field("par3", &MonkeyManager::par3)
        .Field("nextBtn", &MonkeyManager::nextBtn)
        .Field("setBtn", &MonkeyManager::setBtn)
        .Field("DragObject", &MonkeyManager::DragObject)
        .Handler("ZoomView", &MonkeyManager::ZoomView)
        .Handler("OpenZoomView", &MonkeyManager::OpenZoomView)
        .Handler("EarPressed", &MonkeyManager::EarPressed)
        .Handler("BudsSelection", &MonkeyManager::BudsSelection)
        .Handler("OkPressed", &MonkeyManager::OkPressed)
        .Handler("budsDelay", &MonkeyManager::budsDelay)
        .Handler("NextBtn", &MonkeyManager::NextBtn)
        .Handler("NextButtonPressed", &MonkeyManager::NextButtonPressed);
}

namespace {

using ops::overlap;
using ops::play;
using ops::setAnimator;
using ops::setCollider;
using ops::stop;

void setAnimators(const engine::List<engine::Ref<engine::GameObject>>& items, bool on) {
    // Empty entries in the list are skipped.
    for (const auto& item : items)
        if (item) setAnimator(item, on);
}
// White with the alpha lowered by step; the alpha left.
float fade(const engine::Ref<engine::GameObject>& go, float step) {
    auto sprite = go->GetComponent<engine::SpriteRenderer>();
    // Callers take 0 or less as gone, so an object without a sprite counts as cleaned and cannot
    // hold up its stage.
    if (!sprite) return 0;
    // The alpha may end below 0, which is why callers test for <= 0. With a step of 0.4, say, 1
    // goes to 0.6, 0.2 and then -0.2, so the third call is the last.
    sprite->color = engine::Color(1, 1, 1, sprite->color.a - step);
    return sprite->color.a;
}
void addFill(const engine::Ref<engine::GameObject>& bar, float gain) {
    if (auto image = bar->GetComponent<engine::Image>()) image->SetFillAmount(image->fillAmount() + gain);
}
// One item of list, uniformly, new every frame (0 for an empty list, never read then).
int pick(const engine::List<engine::Ref<engine::GameObject>>& list) {
    return engine::Random::Range(0, list.Count());
}

}  // namespace

void MonkeyManager::Start() {
    // The clinic's earlier scenes spend coinAmount on their own rewards, so
    // the monkey's reward is put back from the patient chosen at selection.
    GameManager::coinAmount = GameManager::patientReward;
    // First of two timers: ZoomView shows the panel, and OpenZoomView swaps it and the main scene
    // for the zoomed view.
    Invoke("ZoomView", kZoomDelay);
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                "Monkey Scene Started");
}

void MonkeyManager::ZoomView() {
    panel->SetActive(true);
    Invoke("OpenZoomView", kPanelSeconds);
}

void MonkeyManager::OpenZoomView() {
    panel->SetActive(false);
    zoom->SetActive(true);
    mainScene->SetActive(false);
    engine::Ref<MonkeyManager> self = engine::Ref<MonkeyManager>(this);
    // The arrivals are chained: the stand, then the light and tool1, then the progress bar. The
    // callbacks hold a Ref and test it, because a tween may finish after this behaviour is gone.
    engine::DOMove(stand->transform(), kStandIn, kMoveSeconds).OnComplete([self] {
        if (!self) return;
        self->light->SetActive(true);
        engine::DOMove(self->tool1->transform(), kTool1In, kMoveSeconds).OnComplete([self] {
            if (self) self->progressBar->SetActive(true);
        });
    });
}

void MonkeyManager::Update() {
    ToolDrag::Fields fields{DragObject, my_pos, location};
    // The list order gives the index for OnToolPicked: 0 tool1, 1 bud, 2 washing.
    ToolDrag::Frame(fields, {tool1, bud, washing},
                    {ToolDrag::Flow::OneOf, ToolDrag::Grab::Centred, ToolDrag::Place::BeforeStep}, *this);
}

void MonkeyManager::OnToolPicked(int index) {
    // A new press may log its lines again; within one press sayOncePerPress keeps the per-frame
    // hold methods from flooding the log.
    saidInside_ = saidEarSound_ = false;
    if (index == 0) setAnimators(greenDirt, true);
    else if (index == 1) setAnimators(budGerms, true);
}

// said is taken by reference, so the caller's own flag is the one that gets set.
void MonkeyManager::sayOncePerPress(bool& said, const char* line) {
    if (said) return;
    said = true;
    engine::Log::Info(line);
}

void MonkeyManager::OnToolHeld() {
    // Names are compared exactly, capital included: "Washing", but "tool1" and "bud". An object
    // with another name can be dragged but treats nothing.
    const std::string& name = DragObject->name;
    if (name == "tool1") holdTool1();
    else if (name == "bud") holdBud();
    else if (name == "Washing") holdWashing();
}

void MonkeyManager::OnToolReleased() {
    // All the sounds and particles are stopped whichever tool was held, so no case has to be told
    // apart here.
    stop("tool1");
    stop("Wash");
    stop("budSound");  // a loop too: let go of, the bud falls silent
    DragObject->transform().SetPosition(my_pos);
    if (DragObject->name == "tool1") setAnimators(greenDirt, false);
    setAnimator(tool1, false);
    setAnimator(bud, false);
    fire->Stop();
    budParticle->Stop();
    washParticle->Stop();
    // Must come last, since the position and name above are read through DragObject.
    DragObject = {};
}

void MonkeyManager::holdTool1() {
    randomPoints = pick(greenDirt);
    // The last piece is removed in one frame and the stage ends in the next held one, when the
    // count is found to be 0.
    if (greenDirt.Count() == 0) {
        endTool1();
        return;
    }
    // Outside the ear the tool goes quiet but stays in hand; moving back in starts it again.
    if (!overlap(tool1Coll, EarArea)) {
        fire->Stop();
        stop("tool1");
        setAnimator(tool1, false);
        return;
    }
    // Sound and flame start only on entering the ear, otherwise the sound would restart every
    // frame.
    if (!fire->isPlaying()) {
        play("tool1");
        fire->Play();
    }
    // The bank logs the vibration, once per buzz.
    if (AudioManager::instance) AudioManager::instance->Vibrate();
    setAnimator(tool1, true);
    const auto dirt = greenDirt[randomPoints];
    // Only the piece picked for this frame can fade. With four left, each is tried about every
    // fourth frame, so a single piece clears faster once the others are gone.
    if (!overlap(tool1Coll, dirt)) return;
    sayOncePerPress(saidInside_, "inside ");
    // A touch either removes a piece or fills the bar: the one that finishes a piece adds nothing.
    // Removing by index is correct only because randomPoints was picked from this same list above.
    if (fade(dirt, kDirtStep) <= 0) greenDirt.RemoveAt(randomPoints);
    else addFill(filling, kDirtGain);
}

// Works through DragObject, so the end methods have to call it before they clear that reference.
// With its collider off and the object inactive, the tool cannot be picked again.
void MonkeyManager::retireHeldTool() {
    DragObject->transform().SetPosition(my_pos);
    setCollider(DragObject, false);
    DragObject->SetActive(false);
}

void MonkeyManager::endTool1() {
    play("Task Complete");
    stop("tool1");
    par3->SetActive(true);
    retireHeldTool();
    fire->Stop();
    DragObject = {};
    progressBar->SetActive(false);
    setAnimator(tool1, false);
    engine::Ref<MonkeyManager> self = engine::Ref<MonkeyManager>(this);
    // tool1 is already hidden, so this move mainly serves as the pause before the ear can be
    // tapped.
    engine::DOMove(tool1->transform(), kToolOut, kMoveSeconds).OnComplete([self] {
        if (!self) return;
        setCollider(self->earTap, true);
        // EarArea is off only while the ear waits for its tap. EarPressed turns it on again, and
        // holdWashing later depends on it.
        setCollider(self->EarArea, false);
        self->indicator->SetActive(true);
    });
}

void MonkeyManager::EarPressed() {
    if (SettingHandler::isDrag) return;
    play("Task Complete");
    setCollider(EarArea, true);
    par1->Play();
    par3->SetActive(false);
    setCollider(earTap, false);
    indicator->SetActive(false);
    budPopUp->SetActive(true);
}

void MonkeyManager::BudsSelection(int index) {
    if (SettingHandler::isDrag) return;
    play("Click");
    engine::Log::Info(std::to_string(budPas));
    setAnimator(okBtn, true);
    // Exactly one tick stays lit, the one whose position equals index; a new choice clears the old
    // one.
    for (int i = 0; i < budsTick.Count(); ++i) budsTick[i]->SetActive(i == index);
    budPas = index;
}

void MonkeyManager::OkPressed() {
    if (SettingHandler::isDrag) return;
    play("Task Complete");
    par2->Play();
    budPopUp->SetActive(false);
    // budPas starts at 0: OK without a choice takes the first bud.
    Invoke("budsDelay", kBudsDelay);
}

void MonkeyManager::budsDelay() {
    // The tick and the head share an index: choosing entry 2 lights budsTick[2] and brings
    // buds[2].
    const auto head = buds[budPas];
    engine::Ref<MonkeyManager> self = engine::Ref<MonkeyManager>(this);
    engine::DOLocalMove(head->transform(), kBudHeadOnBud, kMoveSeconds).OnComplete([self, head] {
        if (!self || !head) return;
        // The bud can be picked up only now that its head has arrived.
        setCollider(self->bud, true);
        setCollider(head, false);
        // As a child of the bud, the head follows every drag without code of its own.
        head->transform().SetParent(self->bud->transform());
        self->budProgressBar->SetActive(true);
    });
}

void MonkeyManager::holdBud() {
    randomBuds = pick(budGerms);
    // Same pattern as holdTool1: the stage ends in the held frame after the last germ went.
    if (budGerms.Count() == 0) {
        endBud();
        return;
    }
    // The bud wipes wherever a germ sits, in the ear or not.
    const auto germ = budGerms[randomBuds];
    if (!overlap(budColl, germ)) {
        // Leaving a germ stops only the particles; the sound goes on until the bud is released or
        // the stage ends.
        if (budParticle->isPlaying()) budParticle->Stop();
        return;
    }
    if (!budParticle->isPlaying()) budParticle->Play();
    // Started once and left running: a restart every frame is only a click.
    if (!AudioManager::instance || !AudioManager::instance->IsPlaying("budSound")) play("budSound");
    sayOncePerPress(saidEarSound_, "Ear Sound Play");
    sayOncePerPress(saidInside_, "inside ");
    if (fade(germ, kGermStep) <= 0) budGerms.RemoveAt(randomBuds);
    else addFill(budFilling, kGermGain);
}

void MonkeyManager::endBud() {
    stop("budSound");
    play("Task Complete");
    engine::Log::Info("Ear Sound 2");
    par2->Play();
    par3->SetActive(false);
    retireHeldTool();
    budParticle->Stop();
    DragObject = {};
    budProgressBar->SetActive(false);
    setAnimator(bud, false);
    engine::Ref<MonkeyManager> self = engine::Ref<MonkeyManager>(this);
    // The washing tool starts in only after the bud's move out has ended, and its bar appears once
    // it has arrived.
    engine::DOMove(bud->transform(), kToolOut, kMoveSeconds).OnComplete([self] {
        if (!self) return;
        engine::DOMove(self->washing->transform(), kWashingIn, kMoveSeconds).OnComplete([self] {
            if (self) self->washingProgressBar->SetActive(true);
        });
    });
}

void MonkeyManager::holdWashing() {
    // The ear area governs the spray and its sound, while the germ below is tested separately, so
    // spraying beside the germ shows water but cleans nothing.
    if (!overlap(washingColl, EarArea)) {
        washParticle->Stop();
        stop("Wash");
        setAnimator(washing, false);
        return;
    }
    if (!washParticle->isPlaying()) {
        washParticle->Play();
        play("Wash");
    }
    if (!overlap(washingColl, washingGerm)) return;
    sayOncePerPress(saidInside_, "inside ");
    // With one germ there is no list to run empty, so the stage ends in the very frame the germ
    // disappears.
    if (fade(washingGerm, kWashStep) <= 0) endWashing();
    else addFill(washingFilling, kWashGain);
}

void MonkeyManager::endWashing() {
    par3->SetActive(true);
    play("Task Complete");
    retireHeldTool();
    washParticle->Stop();
    stop("Wash");
    play("Task Complete");
    DragObject = {};
    washingProgressBar->SetActive(false);
    setAnimator(washing, false);
    engine::Ref<MonkeyManager> self = engine::Ref<MonkeyManager>(this);
    engine::DOMove(washing->transform(), kToolOut, kMoveSeconds).OnComplete([self] {
        if (!self) return;
        if (CoinCollectionSystem::instance)
            CoinCollectionSystem::instance->ShowOnDisplay(GameManager::coinAmount, true);
        // Cleared only after the amount has been handed over above. It is cleared even when there
        // is no coin display.
        GameManager::coinAmount = 0;
        // The Next button waits kNextDelay after the payout, leaving the coins time on screen.
        self->Invoke("NextBtn", kNextDelay);
    });
}

void MonkeyManager::NextBtn() {
    par1->Play();
    play("Task Complete");
    nextBtn->SetActive(true);
    setBtn->SetActive(false);
}

void MonkeyManager::NextButtonPressed() {
    // A press under the input lock is ignored, so nothing is reported and no scene is loaded.
    if (SettingHandler::isDrag) return;
    play("Next");
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                "Monkey Scene Completed");
    // Set before the load, because the scene loaded here is the loading scene and this names where
    // it leads.
    LoadingScene::sceneInd = kReportCheck;
    engine::SceneManager::LoadScene(kLoadingScene);
}

}  // namespace game
