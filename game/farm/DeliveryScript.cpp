/*
 * Runs one round of a two-lane driving game from a handful of flags. Each Update turns touches
 * into virtual input, checks for the finish, spawns traffic, works out the steering, tests for a
 * hit and drives; FixedUpdate then does the sideways movement and LateUpdate the lean. Both movers
 * start from the shared `position` and write it back, so anything else that moves the van must
 * update it too. gameStart gates the round: finish and crash clear it, and after a crash
 * replayButtonPressed sets it again.
 */
#include "game/farm/DeliveryScript.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/services/Services.h"
#include "engine/services/VirtualInput.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace game {

TV_REGISTER(DeliveryScript)

namespace {

// Moves at most maxDelta along the straight line and never overshoots: from 0 to 10 with a step of
// 4 gives 4, 8, then exactly 10. Landing on the target itself matters to steer, which compares the
// van's height with the lane limits without a tolerance. A zero distance returns before the
// division.
engine::Vector3 moveTowards(engine::Vector3 from, engine::Vector3 to, float maxDelta) {
    engine::Vector3 d = to - from;
    float len = d.magnitude();
    if (len <= maxDelta || len == 0) return to;
    return from + d * (maxDelta / len);
}

// Compares the colliders' bounds, not their outlines. A missing object or collider counts as no
// contact, so callers need no checks of their own.
bool overlaps(const engine::Ref<engine::GameObject>& a, const engine::Ref<engine::GameObject>& b) {
    if (!a || !b) return false;
    auto ca = a->GetComponent<engine::Collider2D>();
    auto cb = b->GetComponent<engine::Collider2D>();
    if (!ca || !cb) return false;
    auto ba = ca->bounds(), bb = cb->bounds();
    return ba.Intersects(bb);
}

// Null unless the button is both active in the hierarchy and interactable. Hiding or locking a
// control is therefore enough to make feedControls drop it.
engine::GameObject* shownButton(const engine::Ref<engine::GameObject>& go) {
    if (!go || !go->activeInHierarchy()) return nullptr;
    auto b = go->GetComponent<engine::Button>();
    return b && b->IsInteractable() ? go.get() : nullptr;
}

bool contains(const engine::Ref<engine::GameObject>& go, engine::Vector2 screen) {
    if (!shownButton(go)) return false;
    auto rect = go->GetComponent<engine::RectTransform>();
    return rect && rect->ContainsScreenPoint(screen);
}

}  // namespace

// Start overwrites done, race, instCars and gameStart, so values given to those four through here
// do not last into the round.
void DeliveryScript::Reflect(engine::TypeBuilder<DeliveryScript>& t) {
    t.Field("car", &DeliveryScript::car)
        .Field("cminY", &DeliveryScript::cminY)
        .Field("cmaxY", &DeliveryScript::cmaxY)
        .Field("moveSpeed", &DeliveryScript::moveSpeed)
        .Field("speed", &DeliveryScript::speed)
        .Field("maxX", &DeliveryScript::maxX)
        .Field("raceButton", &DeliveryScript::raceButton)
        .Field("upButton", &DeliveryScript::upButton)
        .Field("downButton", &DeliveryScript::downButton)
        .Field("cars", &DeliveryScript::cars)
        .Field("minX", &DeliveryScript::minX)
        .Field("minY", &DeliveryScript::minY)
        .Field("maxY", &DeliveryScript::maxY)
        .Field("minDelayTime", &DeliveryScript::minDelayTime)
        .Field("maxDelayTime", &DeliveryScript::maxDelayTime)
        .Field("carSpeed", &DeliveryScript::carSpeed)
        .Field("trafficSound", &DeliveryScript::trafficSound)
        .Field("effectPS", &DeliveryScript::effectPS)
        .Field("endPS", &DeliveryScript::endPS)
        .Field("stopper", &DeliveryScript::stopper)
        .Field("button", &DeliveryScript::button)
        .Field("replayButton", &DeliveryScript::replayButton)
        .Field("instantiatedCars", &DeliveryScript::instantiatedCars)
        .Field("dirY", &DeliveryScript::dirY)
        .Field("race", &DeliveryScript::race)
        .Field("pressed", &DeliveryScript::pressed)
        .Field("gameStart", &DeliveryScript::gameStart)
        .Field("instCars", &DeliveryScript::instCars)
        .Field("rotateOnce", &DeliveryScript::rotateOnce)
        .Field("done", &DeliveryScript::done)
        .Handler("replayButtonPressed", &DeliveryScript::replayButtonPressed)
        .Handler("playSound", &DeliveryScript::playSound)
        .Handler("TaskComplete", &DeliveryScript::TaskComplete)
        .Handler("OnClickHome", &DeliveryScript::OnClickHome);
}

// Needs `car` to be set. The places of the van and the camera are kept here because a replay puts
// both back, and `position` must match the van before the first movement step starts from it.
void DeliveryScript::Start() {
    engine::Camera* cam = engine::Camera::main();
    if (cam) cam->aspect = kCameraAspect;
    // Lets one finger stay on the race button while another changes lanes.
    engine::Input::multiTouchEnabled = true;
    carPosition = car->transform().position();
    position = carPosition;
    if (cam) cameraPosition = cam->transform().position();
    done = false;
    race = false;
    instCars = true;
    gameStart = true;
}

void DeliveryScript::OnDestroy() {
    // The virtual controls outlive the scene; a held on-screen button must
    // not keep driving whatever comes next.
    auto& vi = engine::Services::virtualInput();
    // Lets go only of what the on-screen controls were holding at the last feed.
    if (fedRace_) vi.ReleaseButton(engine::VirtualInput::kRace);
    if (fedAxis_) vi.SetAxis(engine::VirtualInput::kVertical, 0);
}

// Tested in a fixed order, so where buttons overlap the race button wins, then up.
DeliveryScript::Control DeliveryScript::controlAt(engine::Vector2 screen) const {
    if (contains(raceButton, screen)) return Control::Race;
    if (contains(upButton, screen)) return Control::Up;
    if (contains(downButton, screen)) return Control::Down;
    return Control::None;
}

// None is not usable, so a finger that lands beside the buttons loses its entry in the same
// feedControls call. Sliding onto a button afterwards does nothing, because an entry is made only
// when a touch begins.
bool DeliveryScript::usable(Control c) const {
    switch (c) {
        case Control::Race: return shownButton(raceButton) != nullptr;
        case Control::Up: return shownButton(upButton) != nullptr;
        case Control::Down: return shownButton(downButton) != nullptr;
        case Control::None: break;
    }
    return false;
}

void DeliveryScript::feedControls() {
    std::set<int> down;  // fingers on the screen now
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        engine::Touch t = engine::Input::GetTouch(i);
        // A lifting finger is still listed for this frame. Leaving it out of `down` is what ends
        // its hold below.
        if (t.phase == engine::TouchPhase::Ended) continue;
        down.insert(t.fingerId);
        if (t.phase == engine::TouchPhase::Began) holds_[t.fingerId] = controlAt(t.position);
    }
    if (engine::Input::GetMouseButton(0)) {
        down.insert(kMouse);
        if (engine::Input::GetMouseButtonDown(0)) {
            engine::Vector3 m = engine::Input::mousePosition();
            holds_[kMouse] = controlAt({m.x, m.y});
        }
    }
    // A lifted finger lets go; so does a control that was hidden or locked
    // under it (the crash, the finish).
    std::erase_if(holds_, [&](const auto& h) { return !down.count(h.first) || !usable(h.second); });

    // Several fingers may hold the same control; it stays down until the last of them lets go.
    bool raceNow = false, up = false, downLane = false;
    for (const auto& [finger, c] : holds_) {
        raceNow = raceNow || c == Control::Race;
        up = up || c == Control::Up;
        downLane = downLane || c == Control::Down;
    }

    auto& vi = engine::Services::virtualInput();
    // Sent only when the state changes, so a long hold is one press and not a new one each frame.
    if (raceNow && !fedRace_) vi.PressButton(engine::VirtualInput::kRace);
    if (!raceNow && fedRace_) vi.ReleaseButton(engine::VirtualInput::kRace);
    fedRace_ = raceNow;

    // Up and down held together cancel out: 1 - 1 = 0.
    float axis = (up ? 1.0f : 0.0f) - (downLane ? 1.0f : 0.0f);
    // Zero is written once, when the hold ends. After that the axis is left alone, so idle buttons
    // do not override other input.
    if (axis != 0 || fedAxis_) vi.SetAxis(engine::VirtualInput::kVertical, axis);
    fedAxis_ = axis != 0;
}

void DeliveryScript::Update() {
    feedControls();

    // `done` keeps this to one run although the van stays on the marker. finish clears gameStart,
    // so the next line ends the frame.
    if (!done && overlaps(stopper, car)) finish();
    if (!gameStart) return;

    // A one-shot permit: spawning uses it up and nextTrafficCar hands out the next after its
    // delay.
    if (instCars) spawnTrafficCar();

    auto& vi = engine::Services::virtualInput();
    steer(vi.GetAxis(engine::VirtualInput::kVertical));
    // FixedUpdate and LateUpdate read this copy, not steer_.
    dirY = steer_;
    // One finger is enough: a press sets the van going and it drives on
    // after the finger lifts, until a crash or the finish.
    if (vi.GetButtonDown(engine::VirtualInput::kRace)) {
        race = true;
        pressed = true;
    }

    if (dirY == 0) {
        // Straightening also re-arms the flag, so the next lane change can lean again.
        car->transform().SetLocalEulerZ(0);
        rotateOnce = false;
    }

    for (const auto& other : instantiatedCars) {
        if (overlaps(other, car)) {
            // One hit is enough. crash clears `pressed`, so the driving step below is skipped in
            // this same frame, and the traffic stays in the list until a replay.
            crash();
            break;
        }
    }

    if (pressed) {
        engine::Transform& ct = car->transform();
        // The target takes the van's own height, so driving changes only x and leaves the lane to
        // FixedUpdate.
        ct.SetPosition(moveTowards(position, {maxX, ct.position().y, 0}, speed * engine::Time::deltaTime));
        if (engine::Camera* cam = engine::Camera::main()) {
            engine::Transform& camT = cam->transform();
            // Tests where the camera is before the move, so it may end slightly past the limit:
            // with the van at 16.5 it goes from 20.0 to 20.2, and from then on it stays.
            if (camT.position().x <= kCameraStopX)
                camT.SetPosition({ct.position().x + kCameraLead, camT.position().y, kCameraZ});
        }
        position = ct.position();
    }
}

// A lane button, tapped or held, takes the van into its lane: the van keeps
// steering after the finger lifts until it is there. A held button keeps
// it steering (and leaning) for as long as it is held, the other button
// turns it back.
void DeliveryScript::steer(float axis) {
    if (axis != 0) {
        // Only the sign counts: an axis of 0.3 steers as fully as 1.
        const float to = axis > 0 ? 1.0f : -1.0f;
        // Turned back halfway: lean the new way.
        if (steer_ == -to) {
            // dirY jumps from one sign to the other without a frame at 0, so Update would not
            // straighten the van. Doing it here lets LateUpdate lean from 0 to the new side
            // instead of keeping the old tilt.
            car->transform().SetLocalEulerZ(0);
            rotateOnce = false;
        }
        steer_ = to;
    } else if (steer_ != 0) {
        const float y = car->transform().position().y;
        // With the input released, steering ends once the lane is reached; the next lines of
        // Update then see 0 and level the van.
        if ((steer_ > 0 && y >= cmaxY) || (steer_ < 0 && y <= cminY)) steer_ = 0;
    }
}

// Steering needs no race button: with one finger the child must be able to
// change lanes while the van stands as well as while it drives.
void DeliveryScript::FixedUpdate() {
    if (!gameStart) return;
    engine::Transform& ct = car->transform();
    float step = moveSpeed * engine::Time::deltaTime;
    // The target x is the van's own, so the whole step goes into changing lanes.
    if (dirY > 0) ct.SetPosition(moveTowards(position, {ct.position().x, cmaxY, 0}, step));
    else if (dirY < 0) ct.SetPosition(moveTowards(position, {ct.position().x, cminY, 0}, step));
    // Without this the next driving step would start from the old height and pull the van back out
    // of its lane change.
    position = ct.position();
}

void DeliveryScript::LateUpdate() {
    // Once per hold: the flag is only set by a tilt, so the frame the axis
    // leaves 0 is the one that tilts.
    if (rotateOnce || dirY == 0) return;
    engine::Transform& ct = car->transform();
    if (dirY > 0) {
        // The angle is 0 when a lean starts, so adding gives 15 degrees one way and subtracting
        // below gives 15 the other.
        ct.SetLocalEulerZ(ct.localEulerZ() + kTilt);
        engine::Log::Info("dirY");
    } else {
        ct.SetLocalEulerZ(ct.localEulerZ() - kTilt);
    }
    rotateOnce = true;
}

// Copies a random template into a random lane, at the template's own x. With no templates the
// permit stays set and nothing is spawned.
void DeliveryScript::spawnTrafficCar() {
    if (cars.Count() == 0) return;
    const engine::Ref<engine::GameObject>& tmpl = cars[engine::Random::Range(0, cars.Count())];
    float laneY = engine::Random::Range(0, 2) == 0 ? minY : maxY;
    engine::GameObject& copy = engine::Instantiate(*tmpl, engine::Vector3{tmpl->transform().position().x, laneY, 0});
    copy.transform().SetEulerZ(0);
    // Templates wait hidden off the road; their copies drive.
    copy.SetActive(true);
    engine::Ref<engine::GameObject> ref(&copy);
    instantiatedCars.Add(ref);
    instCars = false;
    // carSpeed is the duration of the trip in seconds, so a larger value makes slower traffic. On
    // arrival the copy takes itself off the list, which keeps the collision loop to cars still on
    // the road.
    engine::Tween tw = engine::DOMove(copy.transform(), {minX, laneY, 0}, carSpeed).OnComplete([this, ref] {
        instantiatedCars.Remove(ref);
        if (ref) engine::Destroy(ref);
    });
    trafficTweens_.push_back(tw);
    StartCoroutine(nextTrafficCar());
}

// A crash or finish stops this wait before it can set the flag, which is why the replay has to set
// it itself.
engine::Routine DeliveryScript::nextTrafficCar() {
    co_await engine::WaitForSeconds(engine::Random::Range(minDelayTime, maxDelayTime));
    instCars = true;
}

// Start it after StopAllCoroutines, or it is cancelled with the rest. The target is tested after
// the wait because it may be gone by then.
engine::Routine DeliveryScript::showLater(engine::Ref<engine::GameObject> target, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (target) target->SetActive(true);
}

// The tweens must be paused before this, as finish and crash do, because the handles needed to
// stop them are dropped here.
void DeliveryScript::destroyTraffic() {
    for (const auto& c : instantiatedCars)
        if (c) engine::Destroy(c);
    instantiatedCars.clear();
    trafficTweens_.clear();
}

// Locks the buttons but leaves them in view. Fingers on them lose their hold at the next feed and
// must be put down again after a replay.
void DeliveryScript::setControlsInteractable(bool value) {
    for (auto* go : {&raceButton, &upButton, &downButton})
        if (*go)
            if (auto b = (*go)->GetComponent<engine::Button>()) b->interactable = value;
}

void DeliveryScript::showControls(bool value) {
    for (auto* go : {&raceButton, &upButton, &downButton})
        if (*go) (*go)->SetActive(value);
}

void DeliveryScript::finish() {
    done = true;
    gameStart = false;
    // Ends the wait for the next traffic car. It has to come before showLater below, which it
    // would otherwise stop as well.
    StopAllCoroutines();
    for (auto& tw : trafficTweens_) tw.Pause();
    destroyTraffic();
    if (trafficSound) trafficSound->Stop();
    pressed = false;
    // A lane change under way at the finish line would otherwise keep
    // steering the parked car.
    race = false;
    steer_ = 0;
    showControls(false);
    TaskComplete();
    StartCoroutine(showLater(button, kButtonDelay));
}

// Unlike finish, this leaves the halted traffic on the road for the child to see; the replay
// removes it.
void DeliveryScript::crash() {
    if (trafficSound) trafficSound->Stop();
    gameStart = false;
    race = false;
    pressed = false;
    steer_ = 0;
    StopAllCoroutines();
    for (auto& tw : trafficTweens_) tw.Pause();
    setControlsInteractable(false);
    StartCoroutine(showLater(replayButton, kReplayDelay));
}

void DeliveryScript::replayButtonPressed() {
    replayButton->SetActive(false);
    if (trafficSound) trafficSound->Play();
    destroyTraffic();
    setControlsInteractable(true);
    car->transform().SetPosition(carPosition);
    // Resetting the transform alone is not enough: the next step would start from the place of the
    // crash.
    position = carPosition;
    steer_ = 0;
    dirY = 0;
    if (engine::Camera* cam = engine::Camera::main()) cam->transform().SetPosition(cameraPosition);
    // `pressed` is still false from the crash, so traffic starts again while the van waits.
    gameStart = true;
    instCars = true;
}

void DeliveryScript::playSound() {
    if (effectPS.Count() == 0) return;
    if (auto& ps = effectPS[engine::Random::Range(0, effectPS.Count())]) ps->Play();
}

void DeliveryScript::TaskComplete() {
    if (endPS) endPS->Play();
}

// Nothing of the race itself leads anywhere; the finish panel's button takes
// the child back to the farm menu to start the chain again.
void DeliveryScript::OnClickHome() { engine::SceneManager::LoadScene(kFarmMenu); }

}  // namespace game
