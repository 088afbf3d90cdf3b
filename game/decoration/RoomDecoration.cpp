/*
 * Lets the player furnish a room category by category: a category opens a column of variant
 * buttons, and a variant either replaces the current one at once or yields a copy to drag onto its
 * spot. ContentPressed sets selectedIndex and roomContent, on which RoomContentPressed works; that
 * in turn sets objectToDrag and objectPlacingArea for the touch methods. Both kinds of category
 * record what is in place in objectPlacingAreaTemp, and completionCheck ends the furnishing when
 * no entry is empty. Most movement is by tweens whose callbacks turn the buttons back on, while
 * barMoving_, listMoving_, leaving_ and stop keep out input that would collide with them.
 */
#include "game/decoration/RoomDecoration.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UI.h"
#include "game/frame/GameManager.h"
#include "game/frame/SettingHandler.h"

namespace game {

TV_REGISTER(RoomDecoration)

void RoomDecoration::Reflect(engine::TypeBuilder<RoomDecoration>& t) {
    t.Field("grid", &RoomDecoration::grid)
        .Field("gridIn", &RoomDecoration::gridIn)
        .Field("gridBar", &RoomDecoration::gridBar)
        .Field("gridOut", &RoomDecoration::gridOut)
        .Field("stnbtn", &RoomDecoration::stnbtn)
        .Field("content", &RoomDecoration::content)
        .Field("roomItems", &RoomDecoration::roomItems)
        .Field("items", &RoomDecoration::items)
        .Field("nextButton", &RoomDecoration::nextButton)
        .Field("buttonSprite", &RoomDecoration::buttonSprite)
        .Field("subButtonSprite", &RoomDecoration::subButtonSprite)
        .Field("completePS", &RoomDecoration::completePS)
        .Handler("ContentPressed", &RoomDecoration::ContentPressed)
        .Handler("RoomContentPressed", &RoomDecoration::RoomContentPressed)
        .Handler("GridInside", &RoomDecoration::GridInside)
        .Handler("SubGridInside", &RoomDecoration::SubGridInside)
        .Handler("BackButtonPressed", &RoomDecoration::BackButtonPressed);
}

// ---- small helpers ------------------------------------------------------------

bool RoomDecoration::Available(const engine::GameObject& button) {
    // A button is lockable only if it has exactly two children: the second one's name is then the
    // PlayerPrefs key, and a stored 1 means available. A missing key reads as 0, so it starts
    // locked. Renaming that child, or adding a third, changes the lock.
    engine::Transform& t = button.transform();
    if (t.childCount() != 2) return true;
    return engine::PlayerPrefs::GetInt(t.GetChild(1).gameObject().name, 0) == 1;
}

void RoomDecoration::setTappable(const engine::GameObject& button, bool tappable) {
    // A button object without a Button component is passed over silently.
    if (auto b = button.GetComponent<engine::Button>()) b->interactable = tappable;
}

void RoomDecoration::setMarker(const engine::GameObject& button, bool shown) {
    // The marker is the first child, so it must stay ahead of the child that carries the lock key.
    if (button.transform().childCount() > 0) button.transform().GetChild(0).gameObject().SetActive(shown);
}

// The way to turn a variant button on without bypassing its lock; a locked one is turned off.
void RoomDecoration::makeAvailable(const engine::GameObject& button) { setTappable(button, Available(button)); }

void RoomDecoration::colourSpot(const engine::GameObject& spot, engine::Color c) {
    if (auto sr = spot.GetComponent<engine::SpriteRenderer>()) sr->color = c;
}

int RoomDecoration::spotOrder(const engine::GameObject& spot) {
    auto sr = spot.GetComponent<engine::SpriteRenderer>();
    // A spot without a sprite renderer counts as order 0, and setSpotOrder ignores it.
    return sr ? sr->sortingOrder : 0;
}

void RoomDecoration::setSpotOrder(const engine::GameObject& spot, int order) {
    if (auto sr = spot.GetComponent<engine::SpriteRenderer>()) sr->sortingOrder = order;
}

void RoomDecoration::setSortingLayer(const engine::GameObject& root, const char* layer) {
    // The renderers below the object are changed as well, so an item built from several sprites
    // moves between layers as a whole.
    for (auto& sr : root.GetComponentsInChildren<engine::SpriteRenderer>(true)) sr->sortingLayerName = layer;
}

void RoomDecoration::setAnimator(const engine::GameObject& spot, bool enabled) {
    if (auto a = spot.GetComponent<engine::Animator>()) a->SetEnabled(enabled);
}

// The tag on the category button, not on the item, decides between dragging and swapping at once.
bool RoomDecoration::isDragCategory(int k) const { return content[k]->CompareTag(kDragTag); }

// The bar's children are matched to the categories by position, just like content, roomItems and
// items, so all four have to keep one order.
engine::GameObject& RoomDecoration::column(int k) const { return gridBar->transform().GetChild(k).gameObject(); }

// Valid only for the column opened last, since roomContent holds that column's buttons; the index
// is not checked.
engine::GameObject& RoomDecoration::variantButton(int i) const { return *roomContent[i]; }

void RoomDecoration::setCategoriesTappable(bool tappable, int except) {
    // With false everything goes off and except has no effect; with true all go on but that one,
    // normally the category already open.
    for (int i = 0; i < content.Count(); ++i) setTappable(*content[i], tappable && i != except);
}

// Appends without clearing, so ContentPressed empties roomContent first. The buttons are gathered
// switched off and come on when the bar has arrived.
void RoomDecoration::collectColumn(int index) {
    for (engine::Transform* b : column(index).transform().children()) {
        roomContent.Add(engine::Ref<engine::GameObject>(b->gameObject()));
        setTappable(b->gameObject(), false);
    }
}

void RoomDecoration::makeColumnAvailable(bool skipFirst) {
    for (int i = 0; i < roomContent.Count(); ++i) {
        if (skipFirst && i == 0) continue;
        makeAvailable(*roomContent[i]);
    }
}

// Turns the open column back on without the variant already in the room. With variant 2 placed,
// buttons 0, 1 and 3 go through the lock rule and 2 is left alone.
void RoomDecoration::reenableVariants(int k, bool keepFirstOff) {
    // Needed because previousIndexOfItems starts at 0: without this test an empty category would
    // look as if variant 0 were in place.
    const bool inRoom = static_cast<bool>(objectPlacingAreaTemp[k]);
    for (int i = 0; i < roomContent.Count(); ++i) {
        if (keepFirstOff && i == 0) continue;
        if (inRoom && i == previousIndexOfItems[k]) continue;
        makeAvailable(*roomContent[i]);
    }
}

// Ignores the locks, so it suits switching off, which is how it is used here; switching on goes
// through makeAvailable.
void RoomDecoration::setColumnTappable(bool tappable) {
    for (auto& b : roomContent) setTappable(*b, tappable);
}

// Sprite 0 goes with the list moved away and sprite 1 with the list at home; the image is resized
// because the two may differ in size.
void RoomDecoration::setGridInSprite(int i) {
    if (auto image = gridIn->GetComponent<engine::Image>()) {
        image->sprite = buttonSprite[i];
        image->SetNativeSize();
    }
}

// Sprite 0 goes with the lowered bar and sprite 1 with the raised one.
void RoomDecoration::setGridOutSprite(int i) {
    if (auto image = gridOut->GetComponent<engine::Image>()) {
        image->sprite = subButtonSprite[i];
        image->SetNativeSize();
    }
}

// ---- scene start ----------------------------------------------------------------

void RoomDecoration::Start() {
    if (engine::Camera* cam = engine::Camera::main()) cam->aspect = GameManager::cameraAspect;
    // The drag follows a single pointer, so a second finger must not take part.
    engine::Input::multiTouchEnabled = false;

    previousIndex = selectedIndex = tempValue = 0;
    firstTime = isOut = isSubGridOut = false;
    setCategoriesTappable(false);

    // Four lists run parallel to roomItems with one entry per category. They are filled before any
    // button is enabled, because the handlers index them unchecked.
    for (std::size_t i = 0; i < roomItems.size(); ++i) {
        previousIndexOfItems.Add(0);
        objectPlacingAreaTemp.Add({});
        useFirstTime.Add(0);
        saveItemsInWorld.Add(0);
    }

    engine::Transform& g = grid->transform();
    // The home position is computed once, and the toggles move to targets derived from it, so
    // repeated toggling does not shift the list.
    listHomeX = g.localPosition().x - kGridIn;
    listMoving_ = true;
    engine::DOLocalMove(g, {listHomeX, 0, 0}, 1).OnComplete([this] {
        listMoving_ = false;
        StartCoroutine(StartScroll());
    });
}

// Shows the list's contents by scrolling through once, then jumps back to the start and opens the
// categories. From a value of 1, steps of 0.01 make about 100 rounds, at least a second in all.
engine::Routine RoomDecoration::StartScroll() {
    // The scrollbar is reached by child position, so the order inside the grid object matters.
    auto bar = grid->transform().GetChild(0).GetChild(2).gameObject().GetComponent<engine::Scrollbar>();
    while (true) {
        co_await engine::WaitForSeconds(0.01f);
        bar->SetValue(bar->value() - 0.01f);
        if (bar->value() <= 0) {
            bar->SetValue(1);
            // The categories and the list's toggle become usable here for the first time, after
            // the scroll has finished.
            setCategoriesTappable(true);
            isOut = true;
            gridIn->SetActive(true);
            co_return;
        }
    }
}

// ---- categories -----------------------------------------------------------------

void RoomDecoration::ContentPressed(int index) {
    // A category tapped while the bar is on its way would start a second move
    // of the bar from wherever the first one has got to.
    if (barMoving_ || leaving_) return;
    // Leftovers of the previous category go first: its buttons, a copy not yet placed, and the
    // waiting spot, which is hidden again and gets back the order RoomContentPressed had raised.
    roomContent.clear();
    if (objectToDrag) engine::Destroy(objectToDrag);
    objectToDrag = {};
    if (objectPlacingArea) {
        colourSpot(*objectPlacingArea, kHidden);
        setSpotOrder(*objectPlacingArea, tempOrder);
        objectPlacingArea = {};
    }
    setCategoriesTappable(false);

    engine::Transform& bar = gridBar->transform();
    const bool firstTwo = index == 0 || index == 1;
    barMoving_ = true;
    // Three cases follow: the very first opening, a change of category with the bar up, and a
    // reopening after the bar was lowered. Each ends by restoring the buttons and setting
    // previousIndex.
    if (!firstTime) {
        firstTime = true;
        // Measured once, before the bar has ever moved; later moves aim at this height or a fixed
        // distance below it, so errors do not add up.
        barUpY = bar.localPosition().y + kBarFirstRise;
        column(index).SetActive(true);
        collectColumn(index);
        engine::DOLocalMoveY(bar, barUpY, 1).OnComplete([this, index, firstTwo] {
            barMoving_ = false;
            makeColumnAvailable(firstTwo);
            setCategoriesTappable(true, index);
            previousIndex = index;
            gridOut->SetActive(true);
            isSubGridOut = true;
        });
    } else if (isSubGridOut) {
        collectColumn(index);
        // The bar travels down, changes columns at the low point and comes back up. previousIndex
        // still names the old column there, which is why it is updated only at the end.
        engine::DOLocalMoveY(bar, barUpY - kBarSwap, 1).OnComplete([this, index] {
            column(previousIndex).SetActive(false);
            column(index).SetActive(true);
            engine::DOLocalMoveY(gridBar->transform(), barUpY, 1).OnComplete([this, index] {
                barMoving_ = false;
                reenableVariants(index, false);
                setCategoriesTappable(true, index);
                previousIndex = index;
            });
        });
    } else {
        collectColumn(index);
        // The bar is already down, so the columns change at once. Hiding comes before showing, so
        // the column would stay visible even if both indexes were the same.
        column(previousIndex).SetActive(false);
        column(index).SetActive(true);
        // Back up to the height it was lowered from (the toggle's travel), so
        // lowering and reopening leave it where it was.
        engine::DOLocalMoveY(bar, barUpY, 1).OnComplete([this, index, firstTwo] {
            barMoving_ = false;
            reenableVariants(index, firstTwo);
            setCategoriesTappable(true, index);
            previousIndex = index;
            isSubGridOut = true;
            setGridOutSprite(1);
        });
    }
    // Changes at once, unlike previousIndex, which follows when the bar has arrived.
    selectedIndex = index;
    useFirstTime[index] = 1;
    // The last tapped variant belonged to the old column and means nothing in the new one.
    tempValue = 0;
}

// ---- variants ---------------------------------------------------------------------

void RoomDecoration::RoomContentPressed(int index) {
    if (leaving_) return;
    const int k = selectedIndex;
    engine::GameObject& room = *roomItems[k];
    // Swap categories need no dragging: the old child is hidden, the chosen one shown, and the
    // category counts as filled immediately.
    if (!isDragCategory(k)) {
        engine::Log::Info(room.name);
        const int was = previousIndexOfItems[k];
        // Hiding before showing matters when the current variant is tapped again: was and index
        // are then equal and the child ends up visible.
        room.transform().GetChild(was).gameObject().SetActive(false);
        room.transform().GetChild(index).gameObject().SetActive(true);
        // The lock rule still holds for a default that starts locked.
        makeAvailable(variantButton(was));
        setMarker(variantButton(was), false);
        // Comes after the old button was turned on, so that with equal indexes the chosen button
        // still ends up off and marked.
        setTappable(variantButton(index), false);
        setMarker(variantButton(index), true);
        previousIndexOfItems[k] = index;
        objectPlacingAreaTemp[k] = engine::Ref<engine::GameObject>(room.transform().GetChild(index).gameObject());
        completionCheck();
        return;
    }

    // At most one unplaced copy exists; choosing another variant discards the one before.
    if (objectToDrag) engine::Destroy(objectToDrag);
    objectToDrag = {};
    const bool inRoom = static_cast<bool>(objectPlacingAreaTemp[k]);
    if (inRoom && previousIndexOfItems[k] != saveItemsInWorld[k]) makeAvailable(variantButton(previousIndexOfItems[k]));
    // tempValue starts at 0 whether or not button 0 was ever tapped, so it goes through the lock rule.
    engine::GameObject& last = variantButton(tempValue);
    // A visible marker means that variant is the one in the room, so its button stays off;
    // otherwise the variant tapped before becomes selectable again.
    if (last.transform().childCount() > 0 && !last.transform().GetChild(0).gameObject().activeSelf()) makeAvailable(last);
    // After the line above, because the two buttons may be the same one and must then end up off.
    setTappable(variantButton(index), false);

    engine::GameObject& spot = room.transform().GetChild(index).gameObject();
    engine::GameObject& copy = engine::Instantiate(*items[k], engine::Vector3{0, 0, 0});
    copy.SetActive(true);
    objectToDrag = engine::Ref<engine::GameObject>(copy);
    // One template serves the whole category; the copy gets its look from the spot it belongs to.
    if (auto sr = copy.GetComponent<engine::SpriteRenderer>())
        if (auto from = spot.GetComponent<engine::SpriteRenderer>()) sr->sprite = from->sprite;

    if (objectPlacingArea) colourSpot(*objectPlacingArea, kHidden);
    objectPlacingArea = engine::Ref<engine::GameObject>(spot);
    // The hint colour appears only while the category is empty. With an item already in place the
    // new spot stays hidden until the copy reaches it; touchEnd follows the same rule.
    if (!inRoom) colourSpot(spot, kHint);

    // The chosen spot is lifted one step above its own order, and tempOrder keeps the old value
    // for putting it back. If the spots stand at 5, tapping variant 2 lifts it to 6; tapping 3
    // next lifts that to 6 and returns 2 to 5.
    tempOrder = spotOrder(spot);
    setSpotOrder(spot, tempOrder + 1);
    if (index != 0) setSpotOrder(room.transform().GetChild(tempValue).gameObject(), tempOrder);
    // Set last, since the steps above still need the variant tapped before. placed() later reads
    // it as the variant being set down.
    tempValue = index;
}

// ---- the drag ------------------------------------------------------------------------

void RoomDecoration::Update() {
    // One branch runs per frame, so the frame of the press only picks up and the move starts with
    // the next.
    if (engine::Input::GetMouseButtonDown(0))
        touchBegin();
    else if (engine::Input::GetMouseButtonUp(0))
        touchEnd();
    else if (engine::Input::GetMouseButton(0))
        touchMove();
}

namespace {
engine::Vector3 pointerWorld() {
    engine::Vector3 p = engine::Camera::ScreenToWorld(engine::Input::mousePosition());
    // Flattened to the plane, so the copy keeps z 0 while it follows the pointer.
    p.z = 0;
    return p;
}
engine::Bounds colliderBounds(const engine::GameObject& o) {
    auto c = o.GetComponent<engine::Collider2D>();
    // Without a collider a default-built box is returned rather than following a null reference.
    return c ? c->bounds() : engine::Bounds{};
}
}  // namespace

void RoomDecoration::touchBegin() {
    location = pointerWorld();
    // A pop-up that holds the input lock owns the screen, and so does any
    // pop-up (or control) the finger lands on: the copy is reached only
    // where nothing of the screen's overlay is under the finger.
    if (stop || !objectToDrag || SettingHandler::isDrag) return;
    const engine::Vector3 screen = engine::Input::mousePosition();
    if (engine::UI::RaycastTop({screen.x, screen.y})) return;
    auto copyCollider = objectToDrag->GetComponent<engine::Collider2D>();
    if (!copyCollider || !copyCollider->hitBounds().Contains(location)) return;
    // Held from the pick-up until touchEnd, or until the placing move has finished, so no second
    // pick-up can begin in between.
    stop = true;
    selectedItem = objectToDrag;
    if (objectPlacingArea) setAnimator(*objectPlacingArea, true);
    setSortingLayer(*selectedItem, kDragLayer);
    // The place touchEnd sends the copy back to if it misses its spot.
    previousPosition = selectedItem->transform().position();
}

void RoomDecoration::touchMove() {
    if (!selectedItem) return;
    engine::GameObject& copy = *selectedItem;
    copy.transform().SetPosition(pointerWorld());
    const engine::Vector3 now = copy.transform().position();
    // Contact is enough: the item is placed as soon as the two boxes overlap, without waiting for
    // the finger to lift. The test is skipped while the pointer rests.
    if (now != lastPosition && copy.CompareTag(kDragTag) && objectPlacingArea &&
        colliderBounds(*objectPlacingArea).Intersects(colliderBounds(copy))) {
        placed();
        return;
    }
    lastPosition = now;
}

void RoomDecoration::placed() {
    const int k = selectedIndex;
    engine::GameObject& copy = *selectedItem;
    engine::GameObject& spot = *objectPlacingArea;
    // Cleared before the move begins, so that lifting the finger during it makes touchEnd return
    // at once instead of pulling the copy back.
    selectedItem = {};
    setSortingLayer(spot, kDefaultLayer);
    // With categories and variants off, selectedIndex, tempValue and objectPlacingArea keep their
    // values until the callback below uses them.
    setCategoriesTappable(false);
    setColumnTappable(false);
    setAnimator(spot, false);
    colourSpot(spot, kHint);
    // Takes back the one step RoomContentPressed had added.
    setSpotOrder(spot, tempOrder);

    engine::DOMove(copy.transform(), spot.transform().position(), GameManager::gameSpeed).OnComplete([this, k] {
        previousIndexOfItems[k] = tempValue;
        // The copy has done its work: the spot carries the same sprite and stands in for it once
        // coloured as placed.
        if (objectToDrag) engine::Destroy(objectToDrag);
        objectToDrag = {};
        // The item placed earlier is hidden before the new one is coloured, so a category shows
        // one item at a time.
        if (objectPlacingAreaTemp[k]) colourSpot(*objectPlacingAreaTemp[k], kHidden);
        objectPlacingAreaTemp[k] = objectPlacingArea;
        if (objectPlacingArea) colourSpot(*objectPlacingArea, kPlaced);
        objectPlacingArea = {};
        setCategoriesTappable(true, k);
        for (int i = 0; i < roomContent.Count(); ++i) {
            engine::GameObject& e = *roomContent[i];
            // The placed variant gets its marker and stays off, the other available ones come on
            // unmarked, and locked ones are not touched.
            if (i == previousIndexOfItems[k]) {
                setMarker(e, true);
            } else if (Available(e)) {
                setTappable(e, true);
                setMarker(e, false);
            }
        }
        saveItemsInWorld[k] = previousIndexOfItems[k];
        // Only the placement that fills the last empty category reaches the ad call.
        if (completionCheck()) GameManager::Instance().ShowAdsOnScene();
        stop = false;
    });
}

// Handles a release short of the spot. The copy returns to where it was picked up and stays
// objectToDrag, so it can be tried again.
void RoomDecoration::touchEnd() {
    if (!selectedItem) return;
    engine::GameObject& copy = *selectedItem;
    copy.transform().SetPosition(previousPosition);
    if (objectPlacingArea) {
        setAnimator(*objectPlacingArea, false);
        // Back to the hint if the category is still empty, hidden if an item is already in place.
        colourSpot(*objectPlacingArea, objectPlacingAreaTemp[selectedIndex] ? kHidden : kHint);
    }
    setSortingLayer(copy, kDefaultLayer);
    if (auto a = copy.GetComponent<engine::Animator>()) a->SetEnabled(true);
    selectedItem = {};
    stop = false;
}

bool RoomDecoration::completionCheck() {
    // One empty entry is enough to stop. When none is left, the list, the bar and stnbtn disappear
    // and the next button takes over.
    for (auto& placedHere : objectPlacingAreaTemp)
        if (!placedHere) return false;
    nextButton->SetActive(true);
    if (completePS) completePS->Play();
    grid->SetActive(false);
    gridBar->SetActive(false);
    stnbtn->SetActive(false);
    return true;
}

// ---- toggles and the way out ---------------------------------------------------------

void RoomDecoration::GridInside() {
    // A toggle while the list moves would be recorded but not shown.
    if (listMoving_ || leaving_) return;
    engine::Transform& g = grid->transform();
    setCategoriesTappable(false);
    listMoving_ = true;
    // isOut flips when the move starts and the picture changes when it ends. Moving the list away
    // leaves the categories off; bringing it home turns them on except the selected one.
    if (isOut) {
        isOut = false;
        engine::DOLocalMove(g, {listHomeX + kGridOut, kGridOutHeight, 0}, 0.5f).OnComplete([this] {
            listMoving_ = false;
            setGridInSprite(0);
        });
    } else {
        isOut = true;
        engine::DOLocalMove(g, {listHomeX, 0, 0}, 0.5f).OnComplete([this] {
            listMoving_ = false;
            setGridInSprite(1);
            setCategoriesTappable(true, selectedIndex);
        });
    }
}

void RoomDecoration::SubGridInside() {
    // A toggle while the bar moves (its own travel or a column swap) is ignored:
    // the move ends at the height it set out for, which the toggle would contradict.
    if (barMoving_ || leaving_) return;
    engine::Transform& bar = gridBar->transform();
    // The buttons are off during the travel and stay off while the bar is down; raising it turns
    // them on again through the lock rule.
    setColumnTappable(false);
    barMoving_ = true;
    if (isSubGridOut) {
        isSubGridOut = false;
        // ContentPressed may also raise the bar from here; both return it to barUpY.
        engine::DOLocalMoveY(bar, barUpY - kBarToggle, 1).OnComplete([this] {
            barMoving_ = false;
            setGridOutSprite(0);
        });
    } else {
        isSubGridOut = true;
        engine::DOLocalMoveY(bar, barUpY, 1).OnComplete([this] {
            barMoving_ = false;
            setGridOutSprite(1);
            const int k = selectedIndex;
            if (!useFirstTime[k]) {
                useFirstTime[k] = 1;
                makeColumnAvailable(k == 0 || k == 1);
            } else {
                reenableVariants(k, false);
            }
            setCategoriesTappable(true, k);
        });
    }
}

void RoomDecoration::BackButtonPressed() {
    // One way out: a second tap would count the ad pacing again.
    if (leaving_) return;
    // Not cleared again in this class: the scene is on its way out, and the category, variant and
    // toggle handlers all return early from now on.
    leaving_ = true;
    setCategoriesTappable(false);
    setColumnTappable(false);
    GameManager::Instance().ShowAdsOnScene();
    // Keeps touchBegin from picking up a copy during the wait before the scene changes.
    stop = true;
    StartCoroutine(GoBackToSelection());
}

engine::Routine RoomDecoration::GoBackToSelection() {
    co_await engine::WaitForSeconds(kBackDelay);
    engine::SceneManager::LoadScene("SelectionScene");
}

}  // namespace game
