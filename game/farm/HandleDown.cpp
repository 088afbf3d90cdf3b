/*
 * Plays the burner's closing as a chain in which each step starts the next: handle, machine,
 * pause, camera pan, rollers. With everything assigned it lasts 0.5 + 0.5 + 2 + 1 = 4 seconds. A
 * missing machine, camera or endpos drops its own step and the chain carries on.
 */
#include "game/farm/HandleDown.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/tween/DOTween.h"
#include "game/frame/ScaleBtnEffect.h"

namespace game {

TV_REGISTER(HandleDown)

void HandleDown::Reflect(engine::TypeBuilder<HandleDown>& t) {
    t.Field("machine", &HandleDown::machine)
        .Field("roller", &HandleDown::roller)
        .Field("roller1", &HandleDown::roller1)
        .Field("fire", &HandleDown::fire)
        .Field("endpos", &HandleDown::endpos);
}

namespace {

// Invites a tap and makes it possible: the pulse draws the eye and the collider lets the touch
// through. An empty reference or a missing component is passed over.
void WakeStation(const engine::Ref<engine::GameObject>& go) {
    if (!go) return;
    if (auto pulse = go->GetComponent<ScaleBtnEffect>()) pulse->startTween();
    if (auto box = go->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
}

}  // namespace

void HandleDown::OnMouseDown() {
    // Removing the collider keeps a second tap from starting the chain again while the first is
    // still running.
    if (auto box = GetComponent<engine::BoxCollider2D>()) {
        box->SetEnabled(false);
        engine::Destroy(box.get());
    }
    if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
    engine::DORotate(transform(), kHandleDegrees, kHandleSeconds).OnComplete([this] { MachineClosed(); });
}

void HandleDown::MachineClosed() {
    auto then = [this] {
        engine::DOTween::Sequence().AppendInterval(kWaitSeconds).AppendCallback([this] {
            engine::Camera* cam = engine::Camera::main();
            if (!cam || !endpos) return AtRollers();
            engine::Transform& c = cam->transform();
            engine::Vector3 l = c.localPosition();
            engine::DOMove(c, {endpos->position().x, l.y, l.z}, kPanSeconds).OnComplete([this] { AtRollers(); });
        });
    };
    // The pause and the pan still follow when there is no machine to lower.
    if (!machine) return then();
    engine::DOMove(machine->transform(), kMachineDown, kMachineSeconds).OnComplete(then);
}

// The fire is switched off here, after the pan, so it stays on through the pause and the camera's
// move.
void HandleDown::AtRollers() {
    if (fire) fire->SetEnabled(false);
    WakeStation(roller);
    WakeStation(roller1);
}

}  // namespace game
