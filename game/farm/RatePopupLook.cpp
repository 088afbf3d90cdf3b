/*
 * Restyles the service's rating pop-up by finding its objects by name and changing their look and
 * layout. LateUpdate checks on each frame whether a pop-up is showing that has not been dressed
 * yet, and hands its root to Dress. The root is remembered in dressed_ only after a complete pass,
 * so a newly built pop-up, which has another root, is dressed in turn.
 */
#include "game/farm/RatePopupLook.h"

#include <string>

#include "engine/services/RatePopup.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

TV_REGISTER(RatePopupLook)

void RatePopupLook::Reflect(engine::TypeBuilder<RatePopupLook>& t) {
    t.Field("panelSprite", &RatePopupLook::panelSprite)
        .Field("starSprite", &RatePopupLook::starSprite)
        .Field("closeSprite", &RatePopupLook::closeSprite)
        .Field("titleColor", &RatePopupLook::titleColor)
        .Field("dimColor", &RatePopupLook::dimColor);
}

namespace {

engine::GameObject* child(engine::GameObject& parent, const std::string& path) {
    engine::Transform* t = parent.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

void setSprite(engine::GameObject& go, const engine::SpriteRef& sprite) {
    auto image = go.GetComponent<engine::Image>();
    // With no sprite assigned, the image keeps both its picture and its colour.
    if (!image || sprite.empty()) return;
    image->sprite = sprite;
    image->color = {1, 1, 1, 1};
    image->preserveAspect = true;
}

// An icon button says what it does by its picture alone.
void clearLabel(engine::GameObject& button) {
    if (engine::GameObject* label = child(button, "Label"))
        if (auto text = label->GetComponent<engine::Text>()) text->text.clear();
}

void place(engine::GameObject& go, engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position) {
    auto rect = go.GetComponent<engine::RectTransform>();
    if (!rect) return;
    // Both anchors share one point, so sizeDelta is the actual size; with the pivot in the middle,
    // position is the offset of the object's centre from that point.
    rect->anchorMin = rect->anchorMax = anchor;
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = size;
    rect->SetAnchoredPosition(position);
}

}  // namespace

void RatePopupLook::LateUpdate() {
    // Before the frame draws, so the plain pop-up is never seen.
    engine::RatePopup& popup = engine::Services::ratePopup();
    engine::Ref<engine::GameObject> root = popup.root();
    if (!popup.shown() || !root || root == dressed_) return;
    // An incomplete pass is tried again on the next frame. Dress sets fixed values rather than
    // adding to old ones, so repeating it gives the same result.
    if (Dress(*root)) dressed_ = root;
}

bool RatePopupLook::Dress(engine::GameObject& root) const {
    engine::GameObject* dim = child(root, "Dim");
    engine::GameObject* panel = child(root, "Dim/Panel");
    if (!dim || !panel) return false;
    if (auto image = dim->GetComponent<engine::Image>()) image->color = dimColor;
    setSprite(*panel, panelSprite);
    place(*panel, {0.5f, 0.5f}, {kPanelWidth, kPanelHeight}, {0, 0});
    if (engine::GameObject* title = child(*panel, "Title"))
        if (auto text = title->GetComponent<engine::Text>()) text->color = titleColor;

    // A missing star or close button does not stop the others from being dressed; it only makes
    // the result false.
    bool complete = true;
    for (int i = 1; i <= engine::RatePopup::kStars; ++i) {
        engine::GameObject* star = child(*panel, "Star" + std::to_string(i));
        if (!star) {
            complete = false;
            continue;
        }
        setSprite(*star, starSprite);
        clearLabel(*star);
        // Centres the row on the panel. If kStars is 5, the middle is 3, so star 1 lands at -270,
        // star 3 at 0 and star 5 at 270.
        const float x = (static_cast<float>(i) - (engine::RatePopup::kStars + 1) / 2.0f) * kStarSpacing;
        place(*star, {0.5f, 0.5f}, {kStarSize, kStarSize}, {x, kStarY});
    }
    if (engine::GameObject* later = child(*panel, "Later")) {
        setSprite(*later, closeSprite);
        clearLabel(*later);
        // Anchored to the panel's top right corner with its centre 34 units in from both edges. At
        // 120 units wide it reaches 60 from its centre, so it overhangs the corner by 26.
        place(*later, {1, 1}, {kCloseSize, kCloseSize}, {-kCloseInset, -kCloseInset});
    } else {
        complete = false;
    }
    return complete;
}

}  // namespace game
