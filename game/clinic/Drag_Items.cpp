/*
 * Lets an item be dragged and sends it home by a tween when no zone has taken it. Start saves the
 * drawing orders, a press raises them, and the end of the glide restores them before
 * OnReturnedHome runs. SettingHandler::isDrag is the shared input lock that the three mouse
 * methods check, while stop marks whether a press is in progress. Code outside can follow the drag
 * through the three events.
 */
#include "game/clinic/Drag_Items.h"

#include <algorithm>
#include <string>

#include "engine/anim/SimpleAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "game/clinic/BagPackManager.h"
#include "game/frame/SettingHandler.h"

namespace game {

TV_REGISTER(Drag_Items)

void Drag_Items::Reflect(engine::TypeBuilder<Drag_Items>& t) {
    t.Field("myMainObj", &Drag_Items::myMainObj)
        .Field("itemType", &Drag_Items::itemType)
        .Field("itemWorking", &Drag_Items::itemWorking)
        .Field("printPos", &Drag_Items::printPos)
        .Field("screenPoint", &Drag_Items::screenPoint)
        .Field("offset", &Drag_Items::offset)
        .Field("mySortingOrdder", &Drag_Items::mySortingOrdder)
        .Field("stop", &Drag_Items::stop)
        .Field("positionSet", &Drag_Items::positionSet)
        .Field("childSortingInd", &Drag_Items::childSortingInd)
        .Field("Location", &Drag_Items::Location);
}

// Start and restoreSortingOrders match sprites to saved orders by index, so the order of this list
// has to stay stable between the two calls.
std::vector<engine::Ref<engine::SpriteRenderer>> Drag_Items::childSprites() const {
    std::vector<engine::Ref<engine::SpriteRenderer>> out;
    for (engine::Transform* child : transform().children())
        if (auto sprite = child->gameObject().GetComponent<engine::SpriteRenderer>()) out.push_back(sprite);
    return out;
}

void Drag_Items::FindMainScript() { mainScript = engine::FindObjectOfType<BagPackManager>(); }

void Drag_Items::Start() {
    FindMainScript();
    // Only a provisional value: the first accepted press replaces it with the world position,
    // which is what the glide's DOMove needs.
    Location = transform().localPosition();
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) mySortingOrdder = sprite->sortingOrder;
    for (auto& sprite : childSprites()) childSortingInd.push_back(sprite->sortingOrder);
}

void Drag_Items::Update() {
    if (!printPos) return;
    engine::Vector3 p = transform().localPosition();
    engine::Log::Info(gameObject().name + " " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                      std::to_string(p.z));
}

void Drag_Items::OnMouseDown() {
    stop = false;
    if (SettingHandler::isDrag) return;
    offset = transform().position() - Drag::PointerWorld(screenPoint);
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) {
        sprite->sortingOrder += kHeldRaise;
        for (auto& child : childSprites()) child->sortingOrder += kHeldRaise;
    }
    OnPressReaction();
    if (auto anim = GetComponent<engine::SimpleAnimation>()) anim->Stop();
    // Listeners run before the home is recorded, so on the first press a listener that moves the
    // item also changes the home.
    ActionDownEvent.Raise();
    if (!positionSet) {
        positionSet = true;
        Location = transform().position();
    }
}

void Drag_Items::OnMouseDrag() {
    if (stop || SettingHandler::isDrag) return;
    engine::Vector3 p = Drag::PointerWorld(screenPoint) + offset;
    // Keeps the item's own depth, since the pointer's world point would otherwise bring in a
    // different z.
    p.z = transform().position().z;
    transform().SetPosition(p);
    ActionMoveEvent.Raise();
}

void Drag_Items::OnMouseUp() {
    stop = true;
    if (SettingHandler::isDrag) return;
    // Raised before the glide starts, so listeners still see the item where it was dropped.
    ActionUpEvent.Raise();
    auto collider = GetComponent<engine::Collider2D>();
    // A missing or disabled collider means the item has been taken, and a glide would pull it back
    // out of its zone.
    if (!collider || !collider->enabled()) return;
    engine::DOMove(transform(), Location, kGlideHome).OnComplete([this] {
        restoreSortingOrders();
        OnReturnedHome();
    });
}

void Drag_Items::restoreSortingOrders() {
    // Sets the saved value instead of subtracting kHeldRaise, so an item pressed again during its
    // glide doesn't keep the extra steps: 3 raised twice to 103 still returns to 3.
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = mySortingOrdder;
    auto children = childSprites();
    // A child sprite added after start has no saved order and keeps its own.
    std::size_t n = std::min(children.size(), childSortingInd.size());
    for (std::size_t i = 0; i < n; ++i) children[i]->sortingOrder = childSortingInd[i];
}

void Drag_Items::OnPressReaction() {
    if (itemType == ItemType::items && mainScript && mainScript->indicator) mainScript->indicator->SetActive(true);
}

// An item the bag takes may not get here, which is why CollisionHandler hides the same indicator
// itself.
void Drag_Items::OnReturnedHome() {
    if (itemType == ItemType::items) {
        if (mainScript && mainScript->indicator) mainScript->indicator->SetActive(false);
    } else if (auto anim = GetComponent<engine::SimpleAnimation>()) {
        anim->Play();
    }
}

}  // namespace game
