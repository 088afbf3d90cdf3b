#include "game/farm/BoxBtnClick.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/tween/DOTween.h"
#include "game/frame/ScaleBtnEffect.h"

namespace game {

TV_REGISTER(BoxBtnClick)

void BoxBtnClick::Reflect(engine::TypeBuilder<BoxBtnClick>& t) {
    t.Field("machine", &BoxBtnClick::machine)
        .Field("bottles", &BoxBtnClick::bottles)
        .Field("Caps", &BoxBtnClick::Caps)
        .Field("Bottle_parent", &BoxBtnClick::Bottle_parent)
        .Field("MiniGame", &BoxBtnClick::MiniGame)
        .Field("puzzles", &BoxBtnClick::puzzles)
        .Field("EndPos", &BoxBtnClick::EndPos)
        .Field("counter", &BoxBtnClick::counter);
}

void BoxBtnClick::OnMouseDown() {
    if (auto box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
    engine::DOLocalMove(machine->transform(), kPressed, kPressSeconds).OnComplete([this] { Pressed(); });
}

void BoxBtnClick::Pressed() {
    if (auto sound = GetComponent<engine::AudioSource>()) sound->SetEnabled(true);
    // The open lid goes and the closed box shows in its place.
    Caps[counter]->SetActive(false);
    Bottle_parent[counter]->SetActive(true);
    ++counter;
    engine::DOLocalMove(machine->transform(), kRaised, kRaiseSeconds).OnComplete([this] { Raised(); });
}

void BoxBtnClick::Raised() {
    if (auto sound = GetComponent<engine::AudioSource>()) sound->SetEnabled(false);
    if (counter == kBottles) {
        auto toPuzzle = [this] {
            if (MiniGame) MiniGame->SetActive(true);
            for (auto& piece : puzzles)
                if (piece) piece->AddComponent<engine::BoxCollider2D>();
        };
        engine::Camera* cam = engine::Camera::main();
        if (!cam || !EndPos) return toPuzzle();
        engine::Transform& c = cam->transform();
        engine::Vector3 l = c.localPosition();
        engine::DOMove(c, {EndPos->position().x, l.y, l.z}, kPanSeconds).OnComplete(toPuzzle);
        return;
    }
    engine::Transform& row = bottles->transform();
    engine::DOMoveX(row, row.position().x + kShift, kShiftSeconds).OnComplete([this] {
        if (auto box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
        if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->startTween();
    });
}

}  // namespace game
