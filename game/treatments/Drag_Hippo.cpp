/*
 * Gives each item type its reaction to being pressed and to reaching home again. The two tests,
 * usesHint() and hasSlot(), name different item types, so an item shows the manager's indicator or
 * lights its slot, but not both. An item that matches neither, or has no myMainObj to light, gets
 * no press reaction.
 */
#include "game/treatments/Drag_Hippo.h"

#include "engine/anim/Animator.h"
#include "engine/anim/SimpleAnimation.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/treatments/HippoManager.h"
#include "game/treatments/SceneOps.h"

namespace game {

TV_REGISTER(Drag_Hippo)

void Drag_Hippo::Reflect(engine::TypeBuilder<Drag_Hippo>&) {}

void Drag_Hippo::FindMainScript() { mainScript = engine::FindObjectOfType<HippoManager>(); }

bool Drag_Hippo::usesHint() const { return itemType == ItemType::drip || itemType == ItemType::bandageHippo; }

bool Drag_Hippo::hasSlot() const {
    return (itemType == ItemType::bones || itemType == ItemType::dressing) && myMainObj;
}

void Drag_Hippo::lightSlot(bool on) {
    ops::setZone(myMainObj, on);
}

void Drag_Hippo::OnPressReaction() {
    if (usesHint()) {
        if (mainScript && mainScript->indicator) mainScript->indicator->SetActive(true);
    } else if (hasSlot()) {
        lightSlot(true);
    }
}

void Drag_Hippo::OnReturnedHome() {
    if (usesHint()) {
        if (mainScript && mainScript->indicator) mainScript->indicator->SetActive(false);
    } else if (hasSlot()) {
        lightSlot(false);
    }
    // The dressing ends here with its slot dark. Other types go on to restart their
    // SimpleAnimation, if they have one.
    if (itemType == ItemType::dressing) return;
    if (auto anim = GetComponent<engine::SimpleAnimation>()) anim->Play();
}

}  // namespace game
