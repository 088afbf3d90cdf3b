#include "game/farm/CreamInBox.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "game/frame/ScaleBtnEffect.h"

namespace game {

TV_REGISTER(CreamInBox)
TV_RUN_STATE(CreamInBox::ResetStatics)
TV_STATIC(CreamInBox, counter)

void CreamInBox::ResetStatics() { counter = 0; }

void CreamInBox::Reflect(engine::TypeBuilder<CreamInBox>& t) {
    t.Field("layer", &CreamInBox::layer)
        .Field("bottlelayer", &CreamInBox::bottlelayer)
        .Field("Bottles", &CreamInBox::Bottles)
        .Field("Bottlespos", &CreamInBox::Bottlespos)
        .Field("EndPos", &CreamInBox::EndPos)
        .Field("cap_button", &CreamInBox::cap_button)
        .Field("layercompelete", &CreamInBox::layercompelete)
        .Field("bottleyaerCompelete", &CreamInBox::bottleyaerCompelete);
}

// A tap still waiting for its first touch pulses, so the child sees where to start.
void CreamInBox::Start() {
    if (auto box = GetComponent<engine::BoxCollider2D>(); box && box->enabled())
        if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->startTween();
}

void CreamInBox::OnMouseDown() {
    if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
    if (auto box = GetComponent<engine::BoxCollider2D>()) {
        box->SetEnabled(false);
        engine::Destroy(box.get());
    }
    layercompelete = true;
    if (layer)
        if (auto sound = layer->GetComponent<engine::AudioSource>()) sound->SetEnabled(true);
}

void CreamInBox::Update() {
    const float dt = engine::Time::deltaTime;
    if (layercompelete) {
        auto stream = layer->GetComponent<engine::SpriteRenderer>();
        if (stream->size.y < kStreamFull) {
            transform().SetLocalEulerZ(transform().localEulerZ() + kTapDegreesPerFrame);
            stream->size = {kStreamWidth, stream->size.y + dt};
        } else {
            layercompelete = false;
            bottleyaerCompelete = true;
        }
    }
    if (bottleyaerCompelete) {
        auto milk = bottlelayer->GetComponent<engine::SpriteRenderer>();
        if (milk->size.y < kMilkFull) {
            milk->size = {kMilkWidth, milk->size.y + dt};
        } else {
            if (auto sound = layer->GetComponent<engine::AudioSource>()) sound->SetEnabled(false);
            bottleyaerCompelete = false;
            layer->SetActive(false);
            engine::Log::Info(gameObject().name + "for Once");
            Filled();
        }
    }
}

void CreamInBox::Filled() {
    ++counter;
    if (counter != kBottles) return;
    counter = 0;
    engine::Transform& row = Bottles->transform();
    const engine::Vector3 to = Bottlespos->position();
    engine::DOMove(row, {to.x, to.y, row.localPosition().z}, kMoveSeconds);
    auto atCapper = [this] {
        if (cap_button)
            if (auto pulse = cap_button->GetComponent<ScaleBtnEffect>()) pulse->startTween();
    };
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !EndPos) return atCapper();
    engine::Transform& c = cam->transform();
    engine::Vector3 l = c.localPosition();
    engine::DOMove(c, {EndPos->position().x, l.y, l.z}, kMoveSeconds).OnComplete(atCapper);
}

}  // namespace game
