/*
 * Runs the drive from its start to its reward. Awake clears the shared state, Start sets up the
 * clock, and after a lead-in MainDelay starts two coroutines: one sends the first car, the other
 * leads into the countdown. Further cars come when a moving car calls WhichCarToMove. If time runs
 * out first, stopTimer shows the completion pop-up, Survival pays the coins and NextScene loads;
 * after a crash, Collision shows the fail pop-up and the ways on are Restart and NextBtnPressed.
 */
#include "game/drive/M1GameController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/drive/CarController.h"
#include "game/drive/Collision.h"
#include "game/drive/M1PlayerController.h"
#include "game/drive/ScrollBackGround.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"

namespace game {

TV_REGISTER(M1GameController)
TV_RUN_STATE(M1GameController::ResetStatics)
TV_STATIC(M1GameController, CarCount)
TV_STATIC(M1GameController, Crash)

namespace {

// Null while there is no AudioManager, which turns play and stop below into no-ops.
AudioManager* bank() { return AudioManager::instance ? &*AudioManager::instance : nullptr; }

void play(const char* name) {
    if (auto* b = bank()) b->Play(name);
}

void stop(const char* name) {
    if (auto* b = bank()) b->Stop(name);
}

// Start and NextScene touch the music when one of these two tracks is playing, so music that is
// silent stays silent.
bool musicPlaying(const AudioManager& b) {
    return b.IsPlayingAt(AudioManager::kMusic) || b.IsPlayingAt(AudioManager::kDriveMusic);
}

// Null for an empty slot or an object without a CarController, so callers have one pointer to
// test.
CarController* carOf(const engine::Ref<engine::GameObject>& car) {
    if (!car) return nullptr;
    auto c = car->GetComponent<CarController>();
    return c ? &*c : nullptr;
}

}  // namespace

// Covers this class's two statics. CarController has a Crash flag of its own, which Awake clears
// separately.
void M1GameController::ResetStatics() {
    CarCount = 0;
    Crash = false;
}

// MainDelay, Survival and NextScene are also started through Invoke by name; the compiler does not
// check those strings, so a rename has to change them too.
void M1GameController::Reflect(engine::TypeBuilder<M1GameController>& t) {
    t.Field("Cars", &M1GameController::Cars)
        .Field("vechicle", &M1GameController::vechicle)
        .Field("screenfader", &M1GameController::screenfader)
        .Field("nextBtn", &M1GameController::nextBtn)
        .Field("setBtn", &M1GameController::setBtn)
        .Field("mainVehicle", &M1GameController::mainVehicle)
        .Field("timerSpeed", &M1GameController::timerSpeed)
        .Field("timer", &M1GameController::timer)
        .Field("timerPop", &M1GameController::timerPop)
        .Field("maxMinute", &M1GameController::maxMinute)
        .Field("mainScript", &M1GameController::mainScript)
        .Field("mainHandler", &M1GameController::mainHandler)
        .Field("minute", &M1GameController::minute)
        .Field("timeCount", &M1GameController::timeCount)
        .Field("isTrue", &M1GameController::isTrue)
        .Field("x", &M1GameController::x)
        .Field("levelFailPOp", &M1GameController::levelFailPOp)
        .Field("levelCompPop", &M1GameController::levelCompPop)
        .Field("isFinish", &M1GameController::isFinish)
        .Handler("MainDelay", &M1GameController::MainDelay)
        .Handler("WhichCarToMove", &M1GameController::WhichCarToMove)
        .Handler("stopTimer", &M1GameController::stopTimer)
        .Handler("Survival", &M1GameController::Survival)
        .Handler("NextScene", &M1GameController::NextScene)
        .Handler("Restart", &M1GameController::Restart)
        .Handler("NextBtnPressed", &M1GameController::NextBtnPressed);
}

void M1GameController::Awake() {
    // A drive left by the next button or through the settings panel keeps
    // its counts and crash flags; the new drive must not inherit them, or
    // fewer cars would come and the wheels would stand still.
    ResetStatics();
    CarController::Crash = false;
}

void M1GameController::Start() {
    if (auto* b = bank(); b && musicPlaying(*b)) {
        b->BgController(false);
        b->BgController(true);
    }
    play("Siren");
    // The reward waits here for the whole drive, until Survival pays it out.
    GameManager::coinAmount = kDriveCoins;
    minute = maxMinute;
    if (auto text = timer->GetComponent<engine::Text>()) text->text = std::to_string(minute) + ":00";
    Invoke("MainDelay", kLeadIn);
    timeCount = kFirstSeconds;
    if (auto* p = engine::FindObjectOfType<M1PlayerController>()) mainScript = p;
    if (auto* c = engine::FindObjectOfType<Collision>()) mainHandler = c;
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                "Ambulance Mini Scene Started ");
}

void M1GameController::Update() {
    // MainDelay sets isTrue and Survival clears it, so the wheels turn between the two unless a
    // crash stops them.
    if (!isTrue || Crash) return;
    for (int i = 0; i < 2; ++i) {
        auto& wheel = vechicle[i]->transform();
        wheel.SetLocalEulerZ(wheel.localEulerZ() + kWheelStep);
    }
}

void M1GameController::setSlider(bool interactable) {
    if (mainScript && mainScript->slider) mainScript->slider->interactable = interactable;
}

void M1GameController::MainDelay() {
    StartCoroutine(Delay());
    StartCoroutine(InitTimer());
    timerPop->SetActive(true);
    isTrue = true;
    setSlider(true);
}

// Sends just the first car; each later one is requested by a car on its way.
engine::Routine M1GameController::Delay() {
    co_await engine::WaitForSeconds(kFirstCarDelay);
    WhichCarToMove();
    setSlider(true);
}

// The caller asks for padding when timeCount has one digit: minute 1 and timeCount 5 give "1:05".
void M1GameController::showTime(bool padSeconds) {
    if (auto text = timer->GetComponent<engine::Text>())
        text->text = std::to_string(minute) + (padSeconds ? ":0" : ":") + std::to_string(timeCount);
}

// The first tick stands apart because it takes one off the minutes and the seconds together: from
// minute 2 and timeCount 60 it shows 1:59. The guard keeps a clock that starts at minute 0 from
// going negative.
engine::Routine M1GameController::InitTimer() {
    co_await engine::WaitForSeconds(timerSpeed);
    if (minute > 0) --minute;
    --timeCount;
    showTime(false);
    StartCoroutine(StartTimer());
}

engine::Routine M1GameController::StartTimer() {
    for (;;) {
        co_await engine::WaitForSeconds(timerSpeed);
        --timeCount;
        if (timeCount >= 10) {
            showTime(false);
            continue;
        }
        showTime(true);
        if (timeCount > 0) continue;
        if (minute == 0) {
            if (!isFinish) stopTimer();
            co_return;
        }
        // At 1:00 this leaves minute 0 and timeCount 60 without redrawing, so the next tick shows
        // 0:59 and the 60 is not displayed.
        --minute;
        timeCount = 60;
    }
}

// Sends at most one car per call, and none once kMaxMovingCars are out. The draw covers the whole
// list, so hitting a moving car means drawing again: with cars 0 and 2 of four out, a 2 is redrawn
// and a 3 is sent. The idle check comes first because without an idle car the loop could not end.
void M1GameController::WhichCarToMove() {
    while (CarCount < kMaxMovingCars) {
        bool anyIdle = false;
        for (const auto& car : Cars)
            if (auto* c = carOf(car); c && !c->CanMove) anyIdle = true;
        if (!anyIdle) {
            // With fewer than four cars all on the road, a retry could never succeed.
            engine::Log::Info("No idle car to move");
            return;
        }
        x = engine::Random::Range(0, Cars.Count());
        play("Car Horn");
        if (auto* c = carOf(Cars[x]); c && !c->CanMove) {
            // Count and flag change together; the car undoes both when it reaches EndPos.
            ++CarCount;
            c->CanMove = true;
            return;
        }
        engine::Log::Info("Moving");
    }
}

// Halts the cars where they are without lowering CarCount, which Survival has already zeroed.
void M1GameController::stopCars() {
    for (const auto& car : Cars)
        if (auto* c = carOf(car)) c->CanMove = false;
}

void M1GameController::stopTimer() {
    StopAllCoroutines();
    timerPop->SetActive(false);
    levelCompPop->SetActive(true);
    mainVehicle->SetActive(false);
    stop("Siren");
    Invoke("Survival", 1.0f);
}

void M1GameController::Survival() {
    // A crash may be flagged in the second between stopTimer and this call; then no coins are paid
    // and no scene change is booked.
    if (Crash) return;
    screenfader->SetActive(true);
    Crash = false;
    CarController::Crash = false;
    CarCount = 0;
    if (CoinCollectionSystem::instance)
        CoinCollectionSystem::instance->ShowOnDisplay(GameManager::coinAmount, true);
    else
        engine::Log::Error("M1GameController: no coin counter to award the drive's coins");
    // Zeroed after ShowOnDisplay has been given the amount, and also when there is no counter, so
    // nothing carries over.
    GameManager::coinAmount = 0;
    // Booked before StopAllCoroutines runs below, so this relies on that call leaving pending
    // invokes alone.
    Invoke("NextScene", 5.0f);
    setBtn->SetActive(false);
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                "Ambulance Mini Scene Completed ");
    isTrue = false;
    for (const auto& car : Cars) car->SetActive(false);
    setSlider(false);
    StopAllCoroutines();
    timerPop->SetActive(false);
    // The road is reached through Collision's plane reference, so without a Collision this step is
    // skipped.
    if (mainHandler && mainHandler->plane)
        if (auto road = mainHandler->plane->GetComponent<ScrollBackGround>()) road->scrollSpeed = 0;
    stopCars();
}

void M1GameController::NextScene() {
    if (auto* b = bank(); b && musicPlaying(*b)) {
        if (auto src = b->SourceAt(AudioManager::kMusic)) src->Play();
        if (auto src = b->SourceAt(AudioManager::kDriveMusic)) src->Stop();
    }
    // sceneInd holds the destination, while the scene loaded here is the loading screen that leads
    // to it.
    LoadingScene::sceneInd = kReportCheck;
    engine::SceneManager::LoadScene(kLoadingScene);
}

void M1GameController::Restart() {
    LoadingScene::sceneInd = kDrive;
    engine::SceneManager::LoadScene(kLoadingScene);
    // Statics outlive the scene, so they are cleared by hand. The reward needs no reset, as the
    // new drive's Start sets it again.
    Crash = false;
    CarController::Crash = false;
    nextBtn->SetActive(false);
    CarCount = 0;
}

void M1GameController::NextBtnPressed() {
    if (SettingHandler::isDrag) return;
    // Both buttons are hidden during the three-second wait, so neither a second press nor a
    // restart can compete with the scene change already booked.
    nextBtn->SetActive(false);
    Invoke("NextScene", 3.0f);
    if (mainHandler && mainHandler->Restart) mainHandler->Restart->SetActive(false);
    // The drive's reward was set when it started; this way on earns nothing,
    // so it must not be left for the next level to hand out.
    GameManager::coinAmount = 0;
}

}  // namespace game
