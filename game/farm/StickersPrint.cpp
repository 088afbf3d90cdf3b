/*
 * Works in two phases that share counter: first labels printed, then bottles packed. In the first,
 * each tap leads from OnMouseDown() through a row shift to Printed(), which arms the collider
 * again until the third label. After the camera pan, Pack() calls itself again from its tween
 * callbacks, one bottle at a time, and finally shows Next. istrue lets Update() spin the roller
 * only while a label is printing.
 */
#include "game/farm/StickersPrint.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "game/frame/ScaleBtnEffect.h"

namespace game {

TV_REGISTER(StickersPrint)

void StickersPrint::Reflect(engine::TypeBuilder<StickersPrint>& t) {
    t.Field("bottles", &StickersPrint::bottles)
        .Field("X_ray", &StickersPrint::X_ray)
        .Field("box", &StickersPrint::box)
        .Field("Rotate", &StickersPrint::Rotate)
        .Field("Next", &StickersPrint::Next)
        .Field("sticker", &StickersPrint::sticker)
        .Field("Packing_pos", &StickersPrint::Packing_pos)
        .Field("bottle", &StickersPrint::bottle)
        .Field("EndPos", &StickersPrint::EndPos)
        .Field("istrue", &StickersPrint::istrue)
        .Field("counter", &StickersPrint::counter)
        .Handler("OnClickNext", &StickersPrint::OnClickNext);
}

void StickersPrint::Update() {
    if (istrue && Rotate) {
        engine::Transform& r = Rotate->transform();
        // The step is per frame, so the speed follows the frame rate: -5 at 60 frames a second is
        // -300 degrees a second.
        r.SetLocalEulerZ(r.localEulerZ() + kSpinDegreesPerFrame);
    }
}

void StickersPrint::OnMouseDown() {
    if (X_ray) X_ray->color.a = kDimmed;
    istrue = true;
    if (auto sound = GetComponent<engine::AudioSource>()) sound->SetEnabled(true);
    if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
    // Off before the shift starts: a tap during it would advance counter early and measure the
    // next shift from a halfway position.
    if (auto col = GetComponent<engine::BoxCollider2D>()) col->SetEnabled(false);
    sticker[counter]->SetActive(true);
    ++counter;
    engine::Transform& row = bottles->transform();
    engine::DOMoveX(row, row.position().x + kShift, kShiftSeconds).OnComplete([this] { Printed(); });
}

void StickersPrint::Printed() {
    if (auto sound = GetComponent<engine::AudioSource>()) sound->SetEnabled(false);
    if (X_ray) X_ray->color.a = 1;
    istrue = false;
    if (counter != kBottles) {
        if (auto pulse = GetComponent<ScaleBtnEffect>()) pulse->startTween();
        if (auto col = GetComponent<engine::BoxCollider2D>()) col->SetEnabled(true);
        return;
    }
    // The printer stays off after the third label: packing counts with the
    // same counter, and a fourth label has no bottle to go on.
    counter = 0;
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !EndPos) return Pack();
    engine::Transform& c = cam->transform();
    engine::Vector3 l = c.localPosition();
    engine::DOMove(c, {EndPos->position().x, l.y, l.z}, kPanSeconds).OnComplete([this] { Pack(); });
}

void StickersPrint::Pack() {
    // Checked before the lists are read, so the indices used are 0, 1 and 2; both bottle and
    // Packing_pos need three entries.
    if (counter == kBottles) {
        if (Next) Next->SetActive(true);
        return;
    }
    engine::GameObject& b = *bottle[counter];
    // The callbacks read counter afresh. It moves only in the innermost one, so the bottle put in
    // the crate is the one that has just jumped.
    engine::DOJump(b.transform(), Packing_pos[counter]->position(), kJumpPower, 1, kJumpSeconds).OnComplete([this] {
        // Done before the row shifts, so the packed bottle moves with the crate and not with the
        // row.
        bottle[counter]->transform().SetParent(box->transform());
        engine::Transform& row = bottles->transform();
        engine::DOMoveX(row, row.position().x + kShift, kShiftSeconds).OnComplete([this] {
            ++counter;
            Pack();
        });
    });
}

void StickersPrint::OnClickNext() { engine::SceneManager::LoadScene(kDeliveryRace); }

}  // namespace game
