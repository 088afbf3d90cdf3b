#pragma once
// The delivery race: the child sets the milk car driving to the right with
// the race button and moves it between the two lanes with the lane buttons,
// while traffic cars come from the right at random. One finger is enough:
// a tap on the race button and the car drives on by itself, a tap on a lane
// button and it steers all the way into that lane (holding works too).
// Touching a traffic car freezes the road and offers a replay, after which
// the car waits for the race button again; reaching the finish marker ends
// the race with an effect and shows `button`.
//
// The on-screen buttons only feed the virtual controls (axis "Vertical",
// button "Race"); the race itself reads nothing but those, so the arrow keys
// and the space bar drive it the same way.
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "engine/schedule/Routine.h"
#include "engine/tween/Tween.h"
#include <map>
#include <vector>

namespace game {

class DeliveryScript : public engine::Behaviour {
    TV_CLASS(DeliveryScript, engine::Behaviour)

    static constexpr int kFarmMenu = 0;
    static constexpr float kCameraAspect = 1.5f;
    static constexpr float kCameraStopX = 20.1f;    // past this the camera stays put
    static constexpr float kCameraLead = 3.7f;      // the camera looks this far ahead of the car
    static constexpr float kCameraZ = -10.0f;
    static constexpr float kTilt = 15.0f;           // degrees, while steering
    static constexpr float kButtonDelay = 1.0f;     // finish → button
    static constexpr float kReplayDelay = 2.0f;     // crash → replay button

    engine::Ref<engine::GameObject> car;
    float cminY = 0, cmaxY = 0;
    float moveSpeed = 0;
    float speed = 0;
    float maxX = 0;
    engine::Ref<engine::GameObject> raceButton, upButton, downButton;
    engine::List<engine::Ref<engine::GameObject>> cars;
    float minX = 0;
    float minY = 0, maxY = 0;
    float minDelayTime = 0, maxDelayTime = 0;
    float carSpeed = 0;
    engine::Ref<engine::AudioSource> trafficSound;
    engine::List<engine::Ref<engine::ParticleSystem>> effectPS;
    engine::Ref<engine::ParticleSystem> endPS;
    engine::Ref<engine::GameObject> stopper;
    engine::Ref<engine::GameObject> button;
    engine::Ref<engine::GameObject> replayButton;

    engine::List<engine::Ref<engine::GameObject>> instantiatedCars;
    engine::Vector3 position;
    engine::Vector3 carPosition;
    engine::Vector3 cameraPosition;
    float dirY = 0;  // steering now: a lane button held, or a lane change under way
    bool race = false;
    bool pressed = false;
    bool gameStart = false;
    bool instCars = false;
    bool rotateOnce = false;
    bool done = false;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void replayButtonPressed();
    void playSound();
    void TaskComplete();
    // The finish panel's way home: the farm menu.
    void OnClickHome();

    static void Reflect(engine::TypeBuilder<DeliveryScript>& t);

private:
    void feedControls();
    void steer(float axis);
    void finish();
    void crash();
    void spawnTrafficCar();
    void destroyTraffic();
    void setControlsInteractable(bool value);
    void showControls(bool value);
    engine::Routine nextTrafficCar();
    engine::Routine showLater(engine::Ref<engine::GameObject> target, float seconds);

    std::vector<engine::Tween> trafficTweens_;  // paused together on a crash
    enum class Control { None, Race, Up, Down };
    Control controlAt(engine::Vector2 screen) const;
    bool usable(Control c) const;

    // Like a pedal: a finger holds the control it went down on until it
    // lifts, wherever it slides meanwhile. kMouse stands for the mouse.
    static constexpr int kMouse = -1;
    std::map<int, Control> holds_;
    float steer_ = 0;              // +1 / -1: on the way into the upper / lower lane
    bool fedRace_ = false;         // the on-screen race button holds "Race" down
    bool fedAxis_ = false;         // the on-screen lane buttons set "Vertical"
};

}  // namespace game
