#include "game/farm/CapButnClick.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "game/frame/ScaleBtnEffect.h"

namespace game {

TV_REGISTER(CapButnClick)

void CapButnClick::Reflect(engine::TypeBuilder<CapButnClick>& t) {
    t.Field("machine", &CapButnClick::machine)
        .Field("bottles", &CapButnClick::bottles)
        .Field("Caps", &CapButnClick::Caps)
        .Field("Bottle_parent", &CapButnClick::Bottle_parent)
        .Field("MiniGame", &CapButnClick::MiniGame)
        .Field("puzzles", &CapButnClick::puzzles)
        .Field("EndPos", &CapButnClick::EndPos)
        .Field("counter", &CapButnClick::counter);
}

void CapButnClick::OnMouseDown() {
    if (auto box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
    engine::DOLocalMove(machine->transform(), kPressed, kPressSeconds).OnComplete([this] { Pressed(); });
}

void CapButnClick::Pressed() {
    if (auto sound = GetComponent<engine::AudioSource>()) sound->SetEnabled(true);
    engine::GameObject& cap = *Caps[counter];
    cap.transform().SetParent(Bottle_parent[counter]->transform());
    if (auto sprite = cap.GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = kCapSortingOrder;
    ++counter;
    engine::DOLocalMove(machine->transform(), kRaised, kRaiseSeconds).OnComplete([this] { Raised(); });
}

void CapButnClick::Raised() {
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
