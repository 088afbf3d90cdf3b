/*
 * Fills a container in two timed stages and counts the full ones in the row. A tap sets the first
 * flag; Update lengthens the stream, passes on to the second flag and raises the level, then calls
 * Filled. The count and the full size come from the subclass, and the third container sends the
 * row and the camera on and opens the capper.
 */
#include "game/farm/FillingTap.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "game/frame/ScaleBtnEffect.h"

namespace game {

TV_REGISTER(FillingTap)

void FillingTap::Reflect(engine::TypeBuilder<FillingTap>& t) {
    t.Field("layer", &FillingTap::layer)
        .Field("bottlelayer", &FillingTap::bottlelayer)
        .Field("Bottles", &FillingTap::Bottles)
        .Field("Bottlespos", &FillingTap::Bottlespos)
        .Field("EndPos", &FillingTap::EndPos)
        .Field("cap_button", &FillingTap::cap_button)
        .Field("layercompelete", &FillingTap::layercompelete)
        .Field("bottleyaerCompelete", &FillingTap::bottleyaerCompelete);
}

// A tap still waiting for its first touch pulses, so the child sees where to start.
// The row is the hall's own: it starts empty on every visit.
void FillingTap::Start() {
    filledInRow() = 0;
    if (auto box = GetComponent<engine::BoxCollider2D>(); box && box->enabled())
        if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->startTween();
}

void FillingTap::OnMouseDown() {
    if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
    if (auto box = GetComponent<engine::BoxCollider2D>()) {
        // With its collider switched off and then removed, this tap can be opened only once.
        box->SetEnabled(false);
        engine::Destroy(box.get());
    }
    layercompelete = true;
    if (layer)
        if (auto sound = layer->GetComponent<engine::AudioSource>()) sound->SetEnabled(true);
}

void FillingTap::Update() {
    const float dt = engine::Time::deltaTime;
    if (layercompelete) {
        auto stream = layer->GetComponent<engine::SpriteRenderer>();
        // The stream grows by one unit a second, so from nothing it would take about 1.68 seconds.
        if (stream->size.y < kStreamFull) {
            transform().SetLocalEulerZ(transform().localEulerZ() + kTapDegreesPerFrame);
            stream->size = {kStreamWidth, stream->size.y + dt};
        } else {
            layercompelete = false;
            bottleyaerCompelete = true;
        }
    }
    // Not an else: the level starts to rise in the same frame the stream reaches its full length.
    if (bottleyaerCompelete) {
        auto milk = bottlelayer->GetComponent<engine::SpriteRenderer>();
        const engine::Vector2 full = fullLevel();
        if (milk->size.y < full.y) {
            milk->size = {full.x, milk->size.y + dt};
        } else {
            // Cleared before Filled is called, so each tap adds exactly one to the count.
            bottleyaerCompelete = false;
            streamDone();
            layer->SetActive(false);
            engine::Log::Info(gameObject().name + "for Once");
            Filled();
        }
    }
}

void FillingTap::Filled() {
    // A reference to the count shared by this kind of tap, so the increment is seen by the others
    // in the row.
    int& counter = filledInRow();
    ++counter;
    if (counter != kBottles) return;
    counter = 0;
    engine::Transform& row = Bottles->transform();
    const engine::Vector3 to = Bottlespos->position();
    engine::DOMove(row, {to.x, to.y, row.localPosition().z}, kMoveSeconds);
    // The capper takes taps only once the row stands under it, so that each
    // cap lands on its bottle.
    auto atCapper = [this] {
        if (!cap_button) return;
        if (auto box = cap_button->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
        if (auto pulse = cap_button->GetComponent<ScaleBtnEffect>()) pulse->startTween();
    };
    engine::Camera* cam = engine::Camera::main();
    // Without a camera or an end point there is no pan to wait for, so the capper opens at once.
    if (!cam || !EndPos) return atCapper();
    engine::Transform& c = cam->transform();
    engine::Vector3 l = c.localPosition();
    // The pan lasts as long as the row's move, so its end also serves as the row's arrival.
    engine::DOMove(c, {EndPos->position().x, l.y, l.z}, kMoveSeconds).OnComplete(atCapper);
}

}  // namespace game
