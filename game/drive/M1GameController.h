#pragma once
// Scene 4, the ambulance drive: a lead-in of 4 s, then a countdown from
// maxMinute:00 while traffic cars come from the right along the three lanes.
// Reaching 0:00 without a crash awards the level's coins and goes on to the
// report check; a crash (see Collision) stops everything and leaves the way
// on to the fail pop-up's buttons.
//
// Invariant while driving: CarCount is the number of cars whose CanMove is
// set, never above kMaxMovingCars. Every drive starts with CarCount 0 and no
// crash flag, however the last one was left.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/schedule/Routine.h"

namespace game {

class M1PlayerController;
class Collision;

class M1GameController : public engine::Behaviour {
    TV_CLASS(M1GameController, engine::Behaviour)

    static constexpr int kMaxMovingCars = 4;
    static constexpr int kReportCheck = 6;
    static constexpr int kDrive = 4;
    static constexpr int kLoadingScene = 1;
    static constexpr int kDriveCoins = 100;
    static constexpr int kFirstSeconds = 30;
    static constexpr float kLeadIn = 4.0f;
    static constexpr float kFirstCarDelay = 0.2f;
    static constexpr float kWheelStep = -5.0f;  // degrees per frame

    // Cars moving now.
    static inline int CarCount = 0;
    // A crash has happened in this drive.
    static inline bool Crash = false;

    engine::List<engine::Ref<engine::GameObject>> Cars;      // each with a CarController
    engine::List<engine::Ref<engine::GameObject>> vechicle;  // the ambulance's wheels, 0 and 1
    engine::Ref<engine::GameObject> screenfader;
    engine::Ref<engine::GameObject> nextBtn;
    engine::Ref<engine::GameObject> setBtn;
    engine::Ref<engine::GameObject> mainVehicle;
    float timerSpeed = 1.0f;              // seconds per countdown tick
    engine::Ref<engine::GameObject> timer;  // has a Text
    engine::Ref<engine::GameObject> timerPop;
    int maxMinute = 0;
    engine::Ref<M1PlayerController> mainScript;  // found at start
    engine::Ref<Collision> mainHandler;          // found at start
    int minute = 0;
    int timeCount = 0;
    bool isTrue = false;  // driving: the wheels turn
    int x = 0;            // the car picked last
    engine::Ref<engine::GameObject> levelFailPOp;
    engine::Ref<engine::GameObject> levelCompPop;
    bool isFinish = false;  // crashed: the countdown can no longer end the drive

    void Awake() override;
    void Start() override;
    void Update() override;

    void MainDelay();
    // Sends out one idle car, unless kMaxMovingCars already move or no car is idle.
    void WhichCarToMove();
    void stopTimer();
    void Survival();
    void NextScene();
    void Restart();
    void NextBtnPressed();

    engine::Routine Delay();
    engine::Routine InitTimer();
    engine::Routine StartTimer();

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<M1GameController>& t);

private:
    void showTime(bool padSeconds);
    void setSlider(bool interactable);
    void stopCars();
};

}  // namespace game
