/*
 * Runs each tap as a chain of tweens: the head comes down, Pressed() closes a container, the head
 * lifts, and Raised() either shifts the row or pans the camera to the puzzle. The collider goes
 * off at the tap and comes back only after a row shift, so two cycles can't overlap and counter
 * stays in step with the row. Subclasses supply the pressed position and the closing itself.
 */
#include "game/farm/RowPress.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/tween/DOTween.h"
#include "game/frame/ScaleBtnEffect.h"

namespace game {

TV_REGISTER(RowPress)

void RowPress::Reflect(engine::TypeBuilder<RowPress>& t) {
    t.Field("machine", &RowPress::machine)
        .Field("bottles", &RowPress::bottles)
        .Field("Caps", &RowPress::Caps)
        .Field("Bottle_parent", &RowPress::Bottle_parent)
        .Field("MiniGame", &RowPress::MiniGame)
        .Field("puzzles", &RowPress::puzzles)
        .Field("EndPos", &RowPress::EndPos)
        .Field("counter", &RowPress::counter);
}

void RowPress::OnMouseDown() {
    if (auto box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
    engine::DOLocalMove(machine->transform(), pressedAt(), kPressSeconds).OnComplete([this] { Pressed(); });
}

void RowPress::Pressed() {
    if (auto sound = GetComponent<engine::AudioSource>()) sound->SetEnabled(true);
    // Called before the increment, so three taps pass 0, 1 and 2, and counter reads 3 when
    // Raised() checks it.
    close(counter);
    ++counter;
    engine::DOLocalMove(machine->transform(), kRaised, kRaiseSeconds).OnComplete([this] { Raised(); });
}

void RowPress::Raised() {
    if (auto sound = GetComponent<engine::AudioSource>()) sound->SetEnabled(false);
    if (counter == kBottles) {
        // The press collider stays off on this path, so no fourth tap can ask for close(3).
        auto toPuzzle = [this] {
            if (MiniGame) MiniGame->SetActive(true);
            for (auto& piece : puzzles)
                if (piece) piece->AddComponent<engine::BoxCollider2D>();
        };
        engine::Camera* cam = engine::Camera::main();
        // Without a camera or a target the puzzle opens at once, with no pan.
        if (!cam || !EndPos) return toPuzzle();
        engine::Transform& c = cam->transform();
        engine::Vector3 l = c.localPosition();
        engine::DOMove(c, {EndPos->position().x, l.y, l.z}, kPanSeconds).OnComplete(toPuzzle);
        return;
    }
    engine::Transform& row = bottles->transform();
    // Measured from where the row stands now, so shifts add up: a row at x = 0 goes to 3.8, then
    // 7.6.
    engine::DOMoveX(row, row.position().x + kShift, kShiftSeconds).OnComplete([this] {
        if (auto box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
        if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->startTween();
    });
}

}  // namespace game
