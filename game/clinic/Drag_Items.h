#pragma once
// A draggable item: a tool the child drags onto a drop zone. While held it
// and its child sprites are drawn 50 drawing-order steps higher; on release
// it glides home over 0.5 s (unless a zone took it — a taken item has lost
// its collider or this behaviour), and only then drops back to its saved
// drawing orders. Presses, drag steps and releases are ignored while the
// global input lock is set; a release under the lock leaves the item where
// it was let go.
//
// The home (Location) is the world position at the first accepted press, not
// where the item was created: items are laid out by tweens before the child
// can touch them.
//
// Treatment variants derive from this class and replace the kind-specific
// reactions through the virtual hooks:
//   FindMainScript()   at start: find the scene's manager (here the bag scene's)
//   OnPressReaction()  after an accepted press has raised the drawing orders
//   OnReturnedHome()   when the glide home ends, after the orders are restored
// and may read `stop`, `positionSet` and the fields below.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/clinic/Drag.h"
#include "game/clinic/ItemType.h"
#include "game/clinic/ItemWorking.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class BagPackManager;

class Drag_Items : public engine::Behaviour {
    TV_CLASS(Drag_Items, engine::Behaviour)

    static constexpr int kHeldRaise = 50;
    static constexpr float kGlideHome = 0.5f;

    engine::Ref<engine::GameObject> myMainObj;  // only the treatment variants use it
    engine::Vector3 screenPoint{0, 0, 0};
    engine::Vector3 offset{0, 0, 0};
    Drag::Notification ActionDownEvent, ActionMoveEvent, ActionUpEvent;
    engine::Ref<BagPackManager> mainScript;  // found at start
    ItemType itemType = ItemType::notDefine;
    ItemWorking itemWorking = ItemWorking::notDefine;
    int mySortingOrdder = 0;
    bool stop = true;
    bool positionSet = false;
    bool printPos = false;  // debugging: log the local position every frame
    engine::List<int> childSortingInd;
    engine::Vector3 Location{0, 0, 0};

    void Start() override;
    void Update() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    static void Reflect(engine::TypeBuilder<Drag_Items>& t);

protected:
    virtual void FindMainScript();
    // Kind items: show the bag scene's hint at the bag.
    virtual void OnPressReaction();
    // Kind items: hide the hint; any other kind plays its simple animation again.
    virtual void OnReturnedHome();

    // The child sprites (direct children that have one), in child order.
    std::vector<engine::Ref<engine::SpriteRenderer>> childSprites() const;

private:
    void restoreSortingOrders();
};

}  // namespace game
