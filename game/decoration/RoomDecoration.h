#pragma once
// The room the child furnishes category by category. A list of category
// buttons slides in from the right; opening a category raises its column of
// variant buttons in the bar below. Swap categories show the tapped variant
// in the room at once; drag categories put a copy in the middle of the room
// and light its spot, and the copy snaps in when dragged onto it. The room is
// complete when every category has something in it.
//
// Invariants: a variant button with a lock badge (its second child) is only
// made tappable once the badge's preference key holds 1; at most one spot per
// drag category is shown at full colour; list indices follow the category
// order of content, roomItems, items and the bar's columns. The bar rests at
// one of two heights (up, or down by the toggle's travel) and the list at one
// of two places (on screen, or away); every move ends at one of them, and a
// toggle or a category tapped while the bar or the list is moving is ignored,
// so no sequence of taps walks either of them off its place.
#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/schedule/Routine.h"

namespace engine {
class ParticleSystem;
class Scrollbar;
}  // namespace engine

namespace game {

class RoomDecoration : public engine::Behaviour {
    TV_CLASS(RoomDecoration, engine::Behaviour)

    static constexpr const char* kDragTag = "Dragable_items";
    static constexpr const char* kDragLayer = "Drag_Layer";
    static constexpr const char* kDefaultLayer = "Default_Layer";
    static constexpr engine::Color kHint{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
    static constexpr engine::Color kHidden{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 0};
    static constexpr engine::Color kPlaced{1, 1, 1, 1};
    // Canvas units the list and the bar travel. The list travels its own
    // width (its panel is 320 wide, two finger-sized columns), so that away it
    // lies just past the screen's right edge with only its toggle showing; it
    // arrives from 6 further out.
    static constexpr float kGridIn = 326;
    static constexpr float kGridOut = 320;
    static constexpr float kGridOutHeight = -8;
    static constexpr float kBarFirstRise = 182;
    static constexpr float kBarSwap = 325;
    static constexpr float kBarToggle = 150;
    static constexpr float kBackDelay = 0.8f;

    engine::Ref<engine::GameObject> grid;
    engine::Ref<engine::GameObject> gridIn;
    engine::Ref<engine::GameObject> gridBar;
    engine::Ref<engine::GameObject> gridOut;
    engine::Ref<engine::GameObject> stnbtn;
    engine::List<engine::Ref<engine::GameObject>> content;
    engine::List<engine::Ref<engine::GameObject>> roomItems;
    engine::List<engine::Ref<engine::GameObject>> items;
    engine::Ref<engine::GameObject> nextButton;
    engine::List<engine::SpriteRef> buttonSprite;
    engine::List<engine::SpriteRef> subButtonSprite;
    engine::Ref<engine::ParticleSystem> completePS;

    engine::List<int> previousIndexOfItems;
    engine::List<int> saveItemsInWorld;
    engine::List<engine::Ref<engine::GameObject>> objectPlacingAreaTemp;

    void Start() override;
    void Update() override;

    void ContentPressed(int index);
    void RoomContentPressed(int index);
    void GridInside();
    void SubGridInside();
    void BackButtonPressed();

    // The lock rule: a button with exactly two children is tappable only once
    // the preference named after its second child holds 1.
    static bool Available(const engine::GameObject& button);

    // Read by tests and the scene's scripts.
    int openedCategory() const { return selectedIndex; }
    const engine::Ref<engine::GameObject>& copyToDrag() const { return objectToDrag; }
    bool listOut() const { return isOut; }
    bool barUp() const { return isSubGridOut; }
    bool busy() const { return stop; }
    bool barMoving() const { return barMoving_; }
    bool listMoving() const { return listMoving_; }
    // Back was tapped: the room waits to leave and takes no more taps.
    bool leaving() const { return leaving_; }

    static void Reflect(engine::TypeBuilder<RoomDecoration>& t);

private:
    engine::Routine StartScroll();
    engine::Routine GoBackToSelection();

    bool isDragCategory(int k) const;
    engine::GameObject& column(int k) const;
    engine::GameObject& variantButton(int i) const;
    static void setTappable(const engine::GameObject& button, bool tappable);
    static void setMarker(const engine::GameObject& button, bool shown);
    static void makeAvailable(const engine::GameObject& button);
    static void colourSpot(const engine::GameObject& spot, engine::Color c);
    static int spotOrder(const engine::GameObject& spot);
    static void setSpotOrder(const engine::GameObject& spot, int order);
    static void setSortingLayer(const engine::GameObject& root, const char* layer);
    static void setAnimator(const engine::GameObject& spot, bool enabled);
    void setCategoriesTappable(bool tappable, int except = -1);
    void collectColumn(int index);
    // The opened column's buttons by the lock rule; skipFirst keeps button 0 off.
    void makeColumnAvailable(bool skipFirst);
    void reenableVariants(int k, bool keepFirstOff);
    void setColumnTappable(bool tappable);
    void setGridInSprite(int i);
    void setGridOutSprite(int i);
    void placed();
    bool completionCheck();

    void touchBegin();
    void touchMove();
    void touchEnd();

    int selectedIndex = 0;
    int previousIndex = 0;
    engine::List<engine::Ref<engine::GameObject>> roomContent;
    // One flag per category (int: a list of bool hands out no references).
    engine::List<int> useFirstTime;
    int tempValue = 0;
    engine::Ref<engine::GameObject> objectToDrag;
    engine::Ref<engine::GameObject> objectPlacingArea;
    int tempOrder = 0;
    engine::Ref<engine::GameObject> selectedItem;
    engine::Vector3 location;
    engine::Vector3 previousPosition;
    engine::Vector3 lastPosition;
    bool stop = false;
    bool firstTime = false;
    bool isOut = false;
    bool isSubGridOut = false;
    // The bar's height while up, fixed when it first rises; down is kBarToggle below.
    float barUpY = 0;
    // The list's place on screen, fixed when it slides in; away is kGridOut to the right of it.
    float listHomeX = 0;
    bool barMoving_ = false;
    bool listMoving_ = false;
    bool leaving_ = false;
};

}  // namespace game
