/*
 * Plays the germ game from the spray's slide-in to the coins and the Next button. Update feeds
 * ToolDrag, whose held callback draws one random spot per frame; spray fades that spot and
 * advances the bar, and a held frame that finds no spot left calls won. DragObject marks the spray
 * as being in hand, and both a release and the win clear it. After the win a timer brings up the
 * button that leads out.
 */
#include "game/treatments/GermsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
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

TV_REGISTER(GermsManager)

void GermsManager::Reflect(engine::TypeBuilder<GermsManager>& t) {
    // The NextBtn handler name has to match the string that won passes to Invoke.
    t.Field("welder", &GermsManager::welder)
        .Field("welderColl", &GermsManager::welderColl)
        .Field("weldingArea", &GermsManager::weldingArea)
        .Field("weldingPoints", &GermsManager::weldingPoints)
        .Field("weldingImages", &GermsManager::weldingImages)
        .Field("fire", &GermsManager::fire)
        .Field("par2", &GermsManager::par2)
        .Field("progressBar", &GermsManager::progressBar)
        .Field("filling", &GermsManager::filling)
        .Field("nextBtn", &GermsManager::nextBtn)
        .Field("setBtn", &GermsManager::setBtn)
        .Field("DragObject", &GermsManager::DragObject)
        .Field("my_pos", &GermsManager::my_pos)
        .Field("location", &GermsManager::location)
        .Field("randomPoints", &GermsManager::randomPoints)
        .Handler("NextBtn", &GermsManager::NextBtn)
        .Handler("NextButtonPressed", &GermsManager::NextButtonPressed);
}

namespace {

using ops::boundsOf;
using ops::play;
using ops::stop;

}  // namespace

void GermsManager::Start() {
    // This mini-game pays its own fixed reward, not the patient's.
    GameManager::coinAmount = kCoins;
    // The bar stays out of sight until the spray has finished its 1 second slide.
    ops::slideIn(welder, kToolHome, kSlideSeconds, [this] { progressBar->SetActive(true); });
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                "Germs Removing Dog Mini Game Scene Started");
}

void GermsManager::Update() {
    // A release must bring the tool home even while a panel holds the input
    // lock, which ToolDrag (seeing nothing under the lock) would miss.
    if (SettingHandler::isDrag) {
        // OnToolReleased uses DragObject without a test, so a button release with nothing in hand
        // must not reach it.
        if (engine::Input::GetMouseButtonUp(0) && DragObject) OnToolReleased();
        return;
    }
    ToolDrag::Frame({DragObject, my_pos, location}, {welder},
                    {ToolDrag::Flow::PressThenHold, ToolDrag::Grab::Centred, ToolDrag::Place::BeforeStep},
                    *this);
}

void GermsManager::OnToolPicked(int) {
    // Spots already gone have lost their markers from the list, so only those of the remaining
    // germs light up again.
    insideLogged_ = false;
    for (auto& marker : weldingImages)
        if (marker) marker->SetActive(true);
}

void GermsManager::OnToolHeld() {
    if (DragObject->name != "Gun") return;
    // Drawn before the empty check, but with no spots left the value goes unused, since won
    // returns first. With four spots left, one held over a single spot is hit in about every
    // fourth frame.
    randomPoints = engine::Random::Range(0, weldingPoints.Count());
    if (weldingPoints.Count() == 0) {
        won();
        return;
    }
    // Outside the welding area the effect and sound stop and no spot is tested, even one the tip
    // might touch.
    if (!boundsOf(welderColl).Intersects(boundsOf(weldingArea))) {
        stopSpray();
        return;
    }
    spray();
}

void GermsManager::spray() {
    // Held frames come one after another, so the sound starts only together with the effect
    // instead of restarting each frame.
    if (!fire->isPlaying()) {
        fire->Play();
        play("spray");
    }
    auto& spot = weldingPoints[randomPoints];
    if (!boundsOf(welderColl).Intersects(boundsOf(spot))) return;
    auto& marker = weldingImages[randomPoints];
    // Hidden from the first hit on its spot until the next press of the spray.
    marker->SetActive(false);
    if (!insideLogged_) {
        insideLogged_ = true;
        engine::Log::Info("inside ");
    }
    auto sprite = spot->GetComponent<engine::SpriteRenderer>();
    const float alpha = sprite->color.a - kFadeStep;
    sprite->color = {1, 1, 1, alpha};
    // Twenty steps of 0.05 from 1 don't land exactly on 0 in floats; a spot
    // within rounding of 0 is gone, so a full spot takes twenty sprays.
    if (alpha <= 1e-4f) {
        sprite->color.a = 0;
        // spot and marker are references into these lists, so they must not be used after the
        // removal; the return sees to that. Both lists drop the same index to stay paired.
        weldingPoints.RemoveAt(randomPoints);
        weldingImages.RemoveAt(randomPoints);
        return;
    }
    auto image = marker->GetComponent<engine::Image>();
    if (image && image->color.a > 0) {
        auto bar = filling->GetComponent<engine::Image>();
        // The twentieth spray returns above, so a full spot adds 19 x 0.0075 = 0.1425; seven such
        // spots would bring the bar to 0.9975.
        bar->SetFillAmount(bar->fillAmount() + kFillStep);
    }
}

void GermsManager::stopSpray() {
    fire->Stop();
    stop("spray");
}

// Called from a held frame, so it ends the drag itself: the tool goes home, loses its collider and
// is hidden, and DragObject is cleared.
void GermsManager::won() {
    welder->transform().SetPosition(my_pos);
    if (auto collider = welder->GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
    welder->SetActive(false);
    stopSpray();
    par2->Play();
    play("Task Complete");
    DragObject = {};
    if (CoinCollectionSystem::instance) CoinCollectionSystem::instance->ShowOnDisplay(GameManager::coinAmount, true);
    // Cleared only after the amount has been handed to the coin display; the other way round it
    // would show 0.
    GameManager::coinAmount = 0;
    Invoke("NextBtn", kNextDelay);
}

void GermsManager::OnToolReleased() {
    // The markers stay as they are: they keep pointing at the germs still
    // left for the next press (which shows them all again anyway).
    stop("spray");
    // Moving the spray home needs DragObject, so clearing it comes last.
    DragObject->transform().SetPosition(my_pos);
    fire->Stop();
    DragObject = {};
}

void GermsManager::NextBtn() {
    progressBar->SetActive(false);
    nextBtn->SetActive(true);
    setBtn->SetActive(false);
}

void GermsManager::NextButtonPressed() {
    if (SettingHandler::isDrag) return;
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                " Germs Removing Dog Mini Game Scene Completed ");
    // Scene 6 is where the loading scene goes on to, so it is stored before that scene is loaded.
    LoadingScene::sceneInd = kReportCheck;
    engine::SceneManager::LoadScene(kLoadingScene);
}

}  // namespace game
