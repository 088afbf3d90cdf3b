/*
 * Moves one category at a time through open, choose, confirm and return, keeping no state of its
 * own: everything lives in the objects and the index that the Category points to. Slides are
 * tweens, and whatever must wait for one runs in its completion callback. Open, Choose and Confirm
 * test the input lock, while Return and Arrive run regardless, so a sequence already under way can
 * finish.
 */
#include "game/clinic/PickGrid.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/DOTween.h"
#include "game/frame/AudioManager.h"
#include "game/frame/SettingHandler.h"

namespace game {

bool PickGrid::Locked() { return SettingHandler::isDrag; }

void PickGrid::PlaySound(const std::string& name) {
    if (AudioManager::instance) AudioManager::instance->Play(name);
}

void PickGrid::SetTappable(engine::GameObject& button, bool on) {
    if (auto col = button.GetComponent<engine::Collider2D>()) col->SetEnabled(on);
    if (auto anim = button.GetComponent<engine::Animator>()) anim->SetEnabled(on);
}

void PickGrid::Open(const Category& c) {
    if (Locked()) return;
    PlaySound("left grid");
    SetTappable(*c.button, false);
    // The callback holds its own copy of the panel reference, because the Category may be a
    // temporary that is gone when the grid has slid out a second later.
    engine::Ref<engine::GameObject> panel = c.panel;
    engine::DOMove(c.grid->transform(), kGridOut, kSlideSeconds).OnComplete([panel] {
        if (panel) engine::DOMove(panel->transform(), kPanelIn, kSlideSeconds);
    });
}

void PickGrid::Choose(const Category& c, int index) {
    if (Locked()) return;
    c.tick->SetActive(true);
    PlaySound("right grid");
    auto& variants = *c.variants;
    // Exactly the variant at index stays active: tapping 2 after 0 hides 0 and shows 2. Tapping
    // the same one again changes nothing.
    for (int i = 0; i < static_cast<int>(variants.size()); ++i) variants[i]->SetActive(i == index);
    *c.chosen = index;
}

bool PickGrid::Confirm(const Category& c, const Celebration& celebration, std::function<void()> afterPanelLeft) {
    if (Locked()) return false;
    for (const auto& s : celebration.sounds) PlaySound(s);
    if (celebration.effect) celebration.effect();
    // A tick is confirmed once: a second tap while the panel leaves would
    // celebrate again and send the panel and the grid off a second time.
    if (auto col = c.tick->GetComponent<engine::Collider2D>()) col->SetEnabled(false);
    engine::Transform& tick = c.tick->transform();
    // The hint animator is looked for on the tick's first child, and a tick without children has
    // none to stop.
    if (tick.childCount() > 0)
        if (auto hint = tick.GetChild(0).gameObject().GetComponent<engine::Animator>()) hint->SetEnabled(false);
    // With these colliders off, the choice can no longer change once it is confirmed.
    for (const auto& b : *c.variantButtons)
        if (auto col = b->GetComponent<engine::Collider2D>()) col->SetEnabled(false);
    engine::DOMove(c.panel->transform(), kPanelOut, kSlideSeconds).OnComplete(std::move(afterPanelLeft));
    return true;
}

void PickGrid::Return(const engine::Ref<engine::GameObject>& grid, engine::Vector3 rest,
                      const engine::Ref<engine::GameObject>& next) {
    engine::Ref<engine::GameObject> nextButton = next;
    // An empty next, as after a grid's last category, just slides the grid back and enables
    // nothing.
    engine::DOMove(grid->transform(), rest, kSlideSeconds).OnComplete([nextButton] {
        if (nextButton) SetTappable(*nextButton, true);
    });
}

void PickGrid::Arrive(const engine::Ref<engine::GameObject>& grid, engine::Vector3 rest, float seconds,
                      const engine::Ref<engine::GameObject>& first) {
    if (!first) {
        engine::DOMove(grid->transform(), rest, seconds);
        return;
    }
    // The button is switched off before the slide starts and comes back only when the grid is at
    // rest.
    SetTappable(*first, false);
    engine::Ref<engine::GameObject> button = first;
    engine::DOMove(grid->transform(), rest, seconds).OnComplete([button] {
        if (button) SetTappable(*button, true);
    });
}

}  // namespace game
