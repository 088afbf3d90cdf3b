/*
 * Adds to the shared drag item the reactions that buds and bandages need. A press hides the
 * manager's blink object and lights the item's own zone; the return home reverses both. For other
 * item types, or with no myMainObj, hasZone() is false and those reactions are skipped.
 */
#include "game/treatments/Drag_Elephant.h"

#include "engine/anim/Animator.h"
#include "engine/anim/SimpleAnimation.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/frame/SettingHandler.h"
#include "game/treatments/ElephantManager.h"
#include "game/treatments/SceneOps.h"

namespace game {

TV_REGISTER(Drag_Elephant)

void Drag_Elephant::Reflect(engine::TypeBuilder<Drag_Elephant>&) {}

void Drag_Elephant::FindMainScript() { mainScript = engine::FindObjectOfType<ElephantManager>(); }

bool Drag_Elephant::hasZone() const {
    return (itemType == ItemType::buds || itemType == ItemType::bandage) && myMainObj;
}

void Drag_Elephant::lightZone(bool on) {
    ops::setZone(myMainObj, on);
}

void Drag_Elephant::OnPressReaction() {
    if (!hasZone()) return;
    if (mainScript && mainScript->blink) mainScript->blink->SetActive(false);
    lightZone(true);
}

void Drag_Elephant::OnMouseUp() {
    auto collider = GetComponent<engine::Collider2D>();
    // Read before the base release runs, so the choice rests on the state at the moment of letting
    // go. Under the input lock, or with the collider already off, the collider is left alone.
    const bool glides = !SettingHandler::isDrag && collider && collider->enabled();
    Drag_Items::OnMouseUp();
    if (glides) collider->SetEnabled(false);
}

void Drag_Elephant::OnReturnedHome() {
    if (auto collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(true);
    if (hasZone()) {
        if (mainScript && mainScript->blink) mainScript->blink->SetActive(true);
        lightZone(false);
    }
    if (itemType == ItemType::bandage) return;
    if (auto anim = GetComponent<engine::SimpleAnimation>()) anim->Play();
}

}  // namespace game
