/*
 * Shows a tooth's socket while the tooth is held, and on release restores its drawing orders and
 * sends it home. A press switches the Animator off and a release switches it back on. A puzzle
 * piece is also scaled up and down by tweens.
 */
#include "game/treatments/Drag_Teeth.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/SimpleAnimation.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "game/frame/SettingHandler.h"
#include "game/treatments/SceneOps.h"

namespace game {

TV_REGISTER(Drag_Teeth)

void Drag_Teeth::showSocket(bool on) {
    ops::setZone(myMainObj, on);
}

void Drag_Teeth::OnPressReaction() {
    if (!myMainObj) return;
    if (itemType == ItemType::puzzleTeeth) {
        engine::DOScale(transform(), engine::Vector3{kPuzzleHeld, kPuzzleHeld, kPuzzleHeld}, kPuzzleScaleSeconds)
            .SetEase(engine::Ease::Linear);
    } else if (itemType != ItemType::teeth) {
        return;
    }
    showSocket(true);
    if (auto a = GetComponent<engine::Animator>()) a->SetEnabled(false);
}

void Drag_Teeth::OnMouseUp() {
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = mySortingOrdder;
    auto children = childSprites();
    // The saved orders and the child sprites may differ in number, so the loop stops at the
    // shorter list: with 3 sprites and 2 saved orders, the third keeps its current order.
    std::size_t n = std::min(children.size(), childSortingInd.size());
    for (std::size_t i = 0; i < n; ++i) children[i]->sortingOrder = childSortingInd[i];

    stop = true;
    if (SettingHandler::isDrag) return;
    ActionUpEvent.Raise();
    auto collider = GetComponent<engine::Collider2D>();
    // A disabled collider means no glide, yet the event above has already been raised and the code
    // below still runs.
    if (collider && collider->enabled()) engine::DOMove(transform(), Location, kGlideHome);

    auto anim = GetComponent<engine::SimpleAnimation>();
    if (itemType == ItemType::puzzleTeeth) {
        if (!myMainObj) return;
        engine::DOScale(transform(), engine::Vector3{kPuzzleResting, kPuzzleResting, kPuzzleResting},
                        kPuzzleScaleSeconds)
            .SetEase(engine::Ease::Linear);
        showSocket(false);
        if (auto a = GetComponent<engine::Animator>()) a->SetEnabled(true);
        // A puzzle piece leaves here without playing its SimpleAnimation; other items reach the
        // Play at the end.
        return;
    }
    if (itemType == ItemType::teeth && myMainObj) {
        showSocket(false);
        if (auto a = GetComponent<engine::Animator>()) a->SetEnabled(true);
    }
    if (anim) anim->Play();
}

}  // namespace game
