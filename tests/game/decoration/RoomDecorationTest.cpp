#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UI.h"
#include "game/decoration/AttacherObjects.h"
#include "game/decoration/RoomDecoration.h"
#include "game/decoration/ThreadRenderer.h"
#include "game/frame/GameManager.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::RoomDecoration;

// The real room: categories 0-2 (Wall, Floor, Window) swap, 3-5 (Lamp,
// Picture, Sofa) are dragged; variants 3 and 4 of the lamps start locked.
class RoomDecorationTest : public frametest::FrameTest {
protected:
    static constexpr int kRoom = 16;
    static constexpr const char* kLamp3Key = "RoomLamp3Lock";
    static constexpr const char* kLamp4Key = "RoomLamp4Lock";

    // Two tests call this again after making a new Runtime, so whatever a runtime needs to open
    // the room has to be set here. The build table is copied, extended by the room's entry and set
    // back as a whole.
    void SetUp() override {
        FrameTest::SetUp();
        auto table = rt->buildTable();
        table.push_back({kRoom, "RoomDecoration"});
        rt->SetBuildTable(table);
        files[kRoom] = "scenes/RoomDecoration.json";
        game::GameManager::maxSceneCounter = 1000;  // the pacing only counts here
    }
    // The 3.5 s have to pass before a category is opened, because the category buttons are off
    // until the list has arrived and scrolled. The reference belongs to the current runtime, so
    // fetch a new one after replacing it.
    RoomDecoration& Room() {
        Open(kRoom);
        Seconds(3.5f);  // slide in, scroll through
        return *engine::Runtime::current().FindObjectOfType<RoomDecoration>();
    }
    // Splits at the first slash: "UI/VariantBar/Column3/Variant3" looks up the root "UI" and then
    // "VariantBar/Column3/Variant3" below it. A name without a slash is the root itself. A missing
    // object throws with the full path, so a renamed scene object shows up by name instead of as a
    // null access.
    static GameObject& Path(const std::string& path) {
        const auto slash = path.find('/');
        GameObject* root = engine::Runtime::current().Find(path.substr(0, slash));
        if (root && slash == std::string::npos) return *root;
        if (root)
            if (engine::Transform* t = root->transform().Find(path.substr(slash + 1))) return t->gameObject();
        throw std::runtime_error("no " + path);
    }
    static GameObject& Variant(int k, int i) {
        return Path("UI/VariantBar/Column" + std::to_string(k) + "/Variant" + std::to_string(i));
    }
    static bool Tappable(GameObject& b) { return b.GetComponent<engine::Button>()->interactable; }
    static bool Marker(GameObject& b) { return b.transform().GetChild(0).gameObject().activeSelf(); }
    // The children of a category's item stand in the same order as its variant buttons, so one
    // index i serves both Variant and Spot.
    static GameObject& Spot(RoomDecoration& r, int k, int i) { return r.roomItems[k]->transform().GetChild(i).gameObject(); }
    static engine::Color Colour(GameObject& spot) { return spot.GetComponent<engine::SpriteRenderer>()->color; }
    // The wait lets the variant bar settle, whether it was down or showed another category before.
    void OpenCategory(RoomDecoration& r, int k) {
        r.ContentPressed(k);
        Seconds(2.2f);
    }
    // Pointer events are given in screen coordinates while the tests think in world positions, so
    // each target goes through the main camera. Depth is dropped.
    static engine::Vector2 Screen(Vector3 w) {
        Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    // Presses on the waiting copy and moves it to world point to (placing it if it reaches its spot).
    void DragCopy(RoomDecoration& r, Vector3 to, bool letGo = true) {
        // Taken by value before the press, because the copy itself moves during the drag and each
        // step is measured from where it began.
        const Vector3 from = r.copyToDrag()->transform().position();
        engine::Input::InjectPointerDown(Screen(from));
        Frames(1);
        // Ten steps with a frame after each, so the drag passes through the points in between
        // instead of jumping: step 5 is halfway, step 10 exactly at the target.
        for (int s = 1; s <= 10; ++s) {
            const float f = s / 10.0f;
            engine::Input::InjectPointerMove(Screen(from + (to - from) * f));
            Frames(1);
        }
        if (letGo) {
            engine::Input::InjectPointerUp(Screen(to));
            Frames(1);
        }
    }
    // Only for the dragged categories 3 to 5. The frame after the press lets the copy appear
    // before it is grabbed, and the 0.7 s let the placement finish, so the colours, markers and
    // buttons are final on return.
    void Place(RoomDecoration& r, int k, int i) {
        r.RoomContentPressed(i);
        Frames(1);
        DragCopy(r, Spot(r, k, i).transform().position());
        Seconds(0.7f);
    }
};

TEST_F(RoomDecorationTest, TheListArrivesScrollsOnceAndThenItsCategoriesAreTappable) {
    Open(kRoom);
    Frames(2);
    EXPECT_FALSE(Tappable(Path("UI/CategoryList/Panel/Viewport/List/Cat0")));
    Seconds(3.5f);
    auto& r = *engine::Runtime::current().FindObjectOfType<RoomDecoration>();
    EXPECT_TRUE(r.listOut());
    EXPECT_TRUE(Tappable(*r.content[0]));
    EXPECT_TRUE(r.gridIn->activeSelf());
}

TEST_F(RoomDecorationTest, ALockedVariantStaysDisabledUntilItsKeyHoldsOne) {
    auto& r = Room();
    OpenCategory(r, 3);
    EXPECT_FALSE(Tappable(Variant(3, 3)));
    EXPECT_TRUE(Tappable(Variant(3, 2)));
    EXPECT_FALSE(RoomDecoration::Available(Variant(3, 3)));
    // Changing the key doesn't touch a column that is already open. Going to category 5 and back
    // makes the lamps read their locks again: variant 3 is now on, while 4, whose lock was not
    // changed, stays off.
    engine::PlayerPrefs::SetInt(kLamp3Key, 1);
    OpenCategory(r, 5);
    OpenCategory(r, 3);
    EXPECT_TRUE(Tappable(Variant(3, 3)));
    EXPECT_FALSE(Tappable(Variant(3, 4)));
}

// Categories 0 and 1 keep their first (default) button off on the first
// opening and when reopened with the bar down; the others do not.
TEST_F(RoomDecorationTest, FirstButtonRuleOfCategoriesZeroAndOne) {
    struct Case { int first, reopened; bool firstOn, reopenedOn; };
    // The first case opens 0 first (off) and reopens with 2 (on). The other two open 2 or 4 first
    // (on) and then reach 1 or 0 with the bar down (off).
    for (const Case& c : {Case{0, 2, false, true}, Case{2, 1, true, false}, Case{4, 0, true, false}}) {
        SCOPED_TRACE(c.first);
        // The first opening counts once per run, so each case needs a clean state, a new runtime
        // and its scene set up again. The order matters: SetUp writes into the runtime that was
        // just made.
        engine::ResetRunState();
        rt = std::make_unique<engine::Runtime>();
        SetUp();
        auto& r = Room();
        OpenCategory(r, c.first);
        EXPECT_EQ(Tappable(Variant(c.first, 0)), c.firstOn);
        // Lowers the bar so that the next opening falls under the rule for a bar that is down.
        // Without it the change of category would happen with the bar up.
        r.SubGridInside();
        Seconds(1.2f);
        EXPECT_FALSE(r.barUp());
        OpenCategory(r, c.reopened);
        EXPECT_TRUE(r.barUp());
        EXPECT_EQ(Tappable(Variant(c.reopened, 0)), c.reopenedOn);
        EXPECT_TRUE(Tappable(Variant(c.reopened, 1)));
    }
}

TEST_F(RoomDecorationTest, ReleasingTheCopyBeforeItsSpotSendsItBackAndTheSpotFollowsTheRule) {
    auto& r = Room();
    OpenCategory(r, 4);
    r.RoomContentPressed(1);
    Frames(1);
    ASSERT_TRUE(r.copyToDrag());
    // This point is short of the spot, so letting go places nothing and the copy returns to the
    // origin, ready to be dragged again.
    DragCopy(r, {0.5f, -0.3f, 0});
    EXPECT_EQ(r.copyToDrag()->transform().position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(Colour(Spot(r, 4, 1)), RoomDecoration::kHint);  // nothing in the room yet
    EXPECT_FALSE(r.busy());

    Place(r, 4, 1);
    r.RoomContentPressed(2);
    Frames(1);
    DragCopy(r, {0.5f, -0.3f, 0});
    // The colour of the abandoned spot depends on what is already in the room. With nothing placed
    // it shows the hint; with variant 1 placed, spot 2 is hidden and spot 1 keeps its placed
    // colour.
    EXPECT_EQ(Colour(Spot(r, 4, 2)), RoomDecoration::kHidden);  // the room has a picture already
    EXPECT_EQ(Colour(Spot(r, 4, 1)), RoomDecoration::kPlaced);
}

TEST_F(RoomDecorationTest, ASecondPlacementHidesTheFirstSpot) {
    auto& r = Room();
    OpenCategory(r, 5);
    Place(r, 5, 1);
    EXPECT_EQ(Colour(Spot(r, 5, 1)), RoomDecoration::kPlaced);
    EXPECT_TRUE(Marker(Variant(5, 1)));
    // A finished placement uses the copy up, so another drag needs another press on a variant.
    EXPECT_FALSE(r.copyToDrag());
    Place(r, 5, 2);
    EXPECT_EQ(Colour(Spot(r, 5, 1)), RoomDecoration::kHidden);
    EXPECT_EQ(Colour(Spot(r, 5, 2)), RoomDecoration::kPlaced);
    EXPECT_TRUE(Marker(Variant(5, 2)));
    EXPECT_FALSE(Marker(Variant(5, 1)));
    // The replaced variant can be chosen again, but turning buttons back on must not reach the
    // locked ones.
    EXPECT_TRUE(Tappable(Variant(5, 1)));
    EXPECT_FALSE(Tappable(Variant(5, 3)));  // still locked
    EXPECT_EQ(r.saveItemsInWorld[5], 2);
}

TEST_F(RoomDecorationTest, RetappingTheShownSwapVariantKeepsItShownWithItsMarker) {
    auto& r = Room();
    OpenCategory(r, 2);
    // The second tap must not act as a toggle. Variant 2 stays shown with its marker, and its own
    // button is off while the others can be tapped.
    r.RoomContentPressed(2);
    r.RoomContentPressed(2);
    EXPECT_TRUE(Spot(r, 2, 2).activeSelf());
    EXPECT_FALSE(Spot(r, 2, 0).activeSelf());
    EXPECT_TRUE(Marker(Variant(2, 2)));
    EXPECT_FALSE(Tappable(Variant(2, 2)));
    EXPECT_TRUE(Tappable(Variant(2, 0)));
}

// Every category needs a choice; only a placement's completion counts towards the ad pacing.
TEST_F(RoomDecorationTest, CompletionAfterASwapAndAfterAPlacement) {
    for (bool placementLast : {false, true}) {
        SCOPED_TRACE(placementLast);
        engine::ResetRunState();
        rt = std::make_unique<engine::Runtime>();
        SetUp();
        auto& r = Room();
        auto swaps = [&](int upTo) {
            for (int k = 0; k < upTo; ++k) {
                OpenCategory(r, k);
                r.RoomContentPressed(1);
            }
        };
        // One round does the swaps 0 to 2 first and stops with the sofa open but not placed. The
        // other places 3 to 5 first and stops with the window open but not chosen. Either way
        // exactly one choice is left.
        if (placementLast) swaps(3);
        for (int k = 3; k < 6; ++k) {
            OpenCategory(r, k);
            if (placementLast && k == 5) break;
            Place(r, k, 1);
        }
        if (!placementLast) {
            OpenCategory(r, 0);
            r.RoomContentPressed(1);
            OpenCategory(r, 1);
            r.RoomContentPressed(2);
            OpenCategory(r, 2);
        }
        EXPECT_FALSE(r.nextButton->activeSelf());
        // Read just before the last choice, so whatever the earlier steps added to the counter
        // does not matter. The difference is 1 after a placement and 0 after a swap.
        const int counted = game::GameManager::sceneCounter;
        if (placementLast)
            Place(r, 5, 2);
        else
            r.RoomContentPressed(1);  // the window
        EXPECT_TRUE(r.nextButton->activeSelf());
        EXPECT_FALSE(r.grid->activeSelf());
        EXPECT_FALSE(r.gridBar->activeSelf());
        EXPECT_FALSE(r.stnbtn->activeSelf());
        EXPECT_EQ(game::GameManager::sceneCounter, counted + (placementLast ? 1 : 0));
    }
}

TEST_F(RoomDecorationTest, TheListToggleMovesItOutAndBackIn) {
    auto& r = Room();
    engine::Transform& g = r.grid->transform();
    const Vector3 in = g.localPosition();
    EXPECT_FLOAT_EQ(in.y, 0);
    r.GridInside();
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(g.localPosition().x, in.x + RoomDecoration::kGridOut);
    EXPECT_FLOAT_EQ(g.localPosition().y, -8);
    EXPECT_FALSE(Tappable(*r.content[0]));
    // Away means off the screen, all but the toggle that brings it back.
    const float screenRight = static_cast<float>(engine::Screen::width);
    EXPECT_GE(Path("UI/CategoryList/Panel").GetComponent<engine::RectTransform>()->ScreenRect().xMin(), screenRight - 1);
    const engine::Rect toggle = r.gridIn->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_LE(toggle.xMax(), screenRight);
    EXPECT_GT(toggle.xMin(), 0);
    r.GridInside();
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(g.localPosition().x, in.x);  // back where it was, so toggling never walks it away
    EXPECT_FLOAT_EQ(g.localPosition().y, 0);
    EXPECT_TRUE(Tappable(*r.content[1]));
    EXPECT_FALSE(Tappable(*r.content[0]));  // the opened category (0 before any) stays off
}

// The list scrolls under the finger wherever it is pressed, on a category or
// on its scrollbar, which only shows where the list is: a press there is the
// list's, and a category dragged is not opened.
TEST_F(RoomDecorationTest, TheListIsDraggedByItsCategoriesAndItsBarOnlyShowsWhereItIs) {
    auto& r = Room();
    GameObject& panel = Path("UI/CategoryList/Panel");
    auto* list = panel.GetComponent<engine::ScrollRect>().get();
    auto* bar = Path("UI/CategoryList/Panel/Scrollbar").GetComponent<engine::Scrollbar>().get();
    ASSERT_TRUE(list && bar);
    const engine::Vector2 barAt = bar->GetComponent<engine::RectTransform>()->ScreenCenter();
    EXPECT_EQ(engine::UI::ControlAt(barAt), list) << "the bar takes the press itself";

    for (const char* from : {"Cat2", "Scrollbar"}) {
        SCOPED_TRACE(from);
        list->SetVerticalNormalizedPosition(1);
        Frames(1);
        GameObject& start = std::string(from) == "Scrollbar" ? bar->gameObject() : *r.content[2];
        const engine::Vector2 at = start.GetComponent<engine::RectTransform>()->ScreenCenter();
        engine::Input::InjectPointerDown(at);
        Frames(1);
        for (int s = 1; s <= 5; ++s) {
            engine::Input::InjectPointerMove(at + engine::Vector2{0, 20.0f * s});
            Frames(1);
        }
        engine::Input::InjectPointerUp(at + engine::Vector2{0, 100});
        Frames(2);
        EXPECT_LT(list->verticalNormalizedPosition(), 0.5f) << "the list did not follow the finger up";
        EXPECT_LT(bar->value(), 0.5f) << "the bar does not show where the list is";
        EXPECT_FALSE(r.barMoving()) << "the drag opened a category";
        EXPECT_FALSE(r.gridBar->transform().GetChild(2).gameObject().activeSelf());
    }
}

// The bar and the list each rest at one of two places, whatever the child
// taps and however often: T toggles the bar, L the list, C opens the other of
// two categories, w lets a quarter of a second pass (a tap during a move),
// W lets every move end. A toggle or a category during a move is ignored.
TEST_F(RoomDecorationTest, TogglesAndReopeningsAlwaysLeaveTheBarAndTheListAtTheirRestingPlaces) {
    struct Case {
        const char* taps;
        bool barUp, listOut;
    };
    const Case cases[] = {
        {"TWTW", true, true},
        {"TWTWTWTWTWTW", true, true},
        {"TWCWTWCWTWCWTWCW", true, true},  // lowered, then raised by reopening: four cycles
        {"TWCWTWCWTW", false, true},
        {"CwTWTWTW", true, true},  // the toggle during the column swap is ignored
        {"CwTWTW", false, true},
        {"TwTW", false, true},        // the second toggle comes while the bar goes down
        {"TwTWTW", true, true},
        {"TWCwTW", true, true},       // the toggle during the reopening rise
        {"TwCWTW", true, true},       // a category during the toggle's move
        {"LWLW", true, true},
        {"LWLWLWLWLWLW", true, true},
        {"LwLW", true, false},        // the second list toggle during its move
        {"LwLWLW", true, true},
        {"LWTWCWTWLW", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        engine::ResetRunState();
        rt = std::make_unique<engine::Runtime>();
        SetUp();
        auto& r = Room();
        engine::Transform& bar = r.gridBar->transform();
        engine::Transform& list = r.grid->transform();
        const Vector3 listHome = list.localPosition();
        OpenCategory(r, 2);
        const float up = bar.localPosition().y;
        int next = 4;
        for (const char* t = c.taps; *t; ++t) {
            switch (*t) {
                case 'T': r.SubGridInside(); break;
                case 'L': r.GridInside(); break;
                case 'C':
                    r.ContentPressed(next);
                    next = next == 4 ? 2 : 4;
                    break;
                case 'w': Seconds(0.25f); break;
                case 'W': Seconds(2.5f); break;
            }
        }
        Seconds(2.5f);
        EXPECT_FALSE(r.barMoving());
        EXPECT_EQ(r.barUp(), c.barUp);
        EXPECT_FLOAT_EQ(bar.localPosition().y, c.barUp ? up : up - RoomDecoration::kBarToggle);
        EXPECT_EQ(r.listOut(), c.listOut);
        const Vector3 away{listHome.x + RoomDecoration::kGridOut, RoomDecoration::kGridOutHeight, 0};
        EXPECT_FLOAT_EQ(list.localPosition().x, c.listOut ? listHome.x : away.x);
        EXPECT_FLOAT_EQ(list.localPosition().y, c.listOut ? listHome.y : away.y);
        // The open column is the one the last accepted category tap asked for.
        EXPECT_TRUE(r.gridBar->transform().GetChild(r.openedCategory()).gameObject().activeSelf());
    }
}

TEST_F(RoomDecorationTest, BackCountsTheAdPacingAndOpensTheSelectionByName) {
    auto& r = Room();
    const int counted = game::GameManager::sceneCounter;
    r.BackButtonPressed();
    EXPECT_EQ(game::GameManager::sceneCounter, counted + 1);
    // The counter has gone up at once, but the scene changes later: still the room at 0.7 s, the
    // selection at 0.9 s.
    Seconds(0.7f);
    EXPECT_EQ(rt->activeSceneIndex(), kRoom);
    Seconds(0.2f);
    EXPECT_EQ(rt->activeSceneName(), "SelectionScene");
}

// The unlock pop-ups are the top of the room's screen, whether or not an item
// unlocked in an earlier visit has the room's own canvas re-layered: nothing
// of the room (its controls, the gear, the video button, the copy waiting to
// be dragged) is drawn over them or can be reached through them.
TEST_F(RoomDecorationTest, TheUnlockPopUpsCoverEveryControlOfTheRoom) {
    struct Case {
        bool unlockedBefore;
        int coins;  // the lamp costs 150: enough brings the unlock pop-up, too few the notice
    };
    for (const Case& c : {Case{false, 500}, Case{true, 500}, Case{true, 120}}) {
        SCOPED_TRACE(std::to_string(c.unlockedBefore) + " " + std::to_string(c.coins));
        engine::ResetRunState();
        rt = std::make_unique<engine::Runtime>();
        SetUp();
        engine::PlayerPrefs::SetInt("StarterCoinGiven", 1);
        engine::PlayerPrefs::SetInt("CurrentCoinAmount", c.coins);
        if (c.unlockedBefore) engine::PlayerPrefs::SetInt(kLamp3Key, 1);
        auto& r = Room();
        OpenCategory(r, 3);
        r.RoomContentPressed(0);
        Frames(1);
        ASSERT_TRUE(r.copyToDrag());
        const Vector3 copyAt = r.copyToDrag()->transform().position();
        Tap(Path("UI/VariantBar/Column3/Variant4/RoomLamp4Lock"));
        GameObject& popUp = Path(c.coins >= 150 ? "PopUps/UnlockPopUp" : "PopUps/NotEnoughCoinPopUp");
        ASSERT_TRUE(popUp.activeSelf());

        auto under = [&popUp](GameObject* hit) {
            for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
                if (&t->gameObject() == &popUp) return true;
            return false;
        };
        GameObject& gear = Path("Settings/SettingsButton");
        GameObject& video = Path("RewardedVideoScript/VideoButton");
        for (GameObject* control : {&gear, &video, &Path("UI/CategoryList/Panel/Viewport/List/Cat1"),
                                    &Path("UI/CategoryList/ListToggle"), &Path("UI/VariantBar/BarToggle"), &Variant(3, 2)}) {
            SCOPED_TRACE(control->name);
            if (!control->activeInHierarchy()) continue;
            const engine::Vector2 at = control->GetComponent<engine::RectTransform>()->ScreenCenter();
            EXPECT_TRUE(under(engine::UI::RaycastTop(at))) << "a press there reaches the room";
        }
        // The copy in the middle of the room stays put under the pop-up.
        const Vector3 to = copyAt + Vector3{2, -1, 0};
        DragCopy(r, to, false);
        EXPECT_EQ(r.copyToDrag()->transform().position(), copyAt) << "the finger drags the copy under the pop-up";
        EXPECT_FALSE(r.busy());
        engine::Input::InjectPointerUp(Screen(to));
        Frames(1);
        Tap(gear);
        EXPECT_FALSE(Path("Settings/Setpanel").activeSelf()) << "the gear opened the settings over the pop-up";

        // Drawn over every other canvas of the room but the exit question's.
        auto* popUps = Path("PopUps").GetComponent<engine::Canvas>().get();
        const std::pair<int, int> top{popUps->layerRank(), popUps->sortingOrder};
        for (auto* canvas : engine::Runtime::current().FindObjectsOfType<engine::Canvas>()) {
            if (canvas == popUps || canvas->gameObject().name == "ExitPopUp") continue;
            SCOPED_TRACE(canvas->gameObject().name);
            EXPECT_LT(std::make_pair(canvas->layerRank(), canvas->sortingOrder), top);
        }
    }
}

// A second badge tapped straight after an unlock, before the bought badge has
// gone: the bought one still goes, and the other keeps its badge (the way to
// unlock it) whether its pop-up is cancelled or paid.
TEST_F(RoomDecorationTest, ABadgeTappedJustAfterAnUnlockKeepsItsOwnBadge) {
    for (bool payForSecond : {false, true}) {
        SCOPED_TRACE(payForSecond);
        engine::ResetRunState();
        rt = std::make_unique<engine::Runtime>();
        SetUp();
        engine::PlayerPrefs::SetInt("StarterCoinGiven", 1);
        engine::PlayerPrefs::SetInt("CurrentCoinAmount", 500);
        auto& r = Room();
        OpenCategory(r, 3);
        GameObject& lamp3 = Path("UI/VariantBar/Column3/Variant3/RoomLamp3Lock");
        GameObject& lamp4 = Path("UI/VariantBar/Column3/Variant4/RoomLamp4Lock");
        Tap(lamp3);
        Tap(Path("PopUps/UnlockPopUp/Board/Unlock"));
        Tap(lamp4);  // four frames after paying
        ASSERT_TRUE(Path("PopUps/UnlockPopUp").activeSelf());
        Tap(Path(payForSecond ? "PopUps/UnlockPopUp/Board/Unlock" : "PopUps/UnlockPopUp/Board/Cancel"));
        Seconds(2);
        EXPECT_FALSE(lamp3.activeSelf()) << "the bought lamp's badge";
        EXPECT_TRUE(Tappable(Variant(3, 3)));
        EXPECT_EQ(lamp4.activeSelf(), !payForSecond) << "the second lamp's badge";
        EXPECT_EQ(Tappable(Variant(3, 4)), payForSecond);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(kLamp4Key, 0), payForSecond ? 1 : 0);
    }
}

// Back tapped twice (or Back and then a category) while the way out waits:
// the ad pacing counts one load, and the room does not start anything else.
TEST_F(RoomDecorationTest, BackTappedTwiceCountsOnceAndTheRoomWaitsToLeave) {
    auto& r = Room();
    const int counted = game::GameManager::sceneCounter;
    Tap(Path("UI/Back"));
    Tap(Path("UI/Back"));
    EXPECT_EQ(game::GameManager::sceneCounter, counted + 1);
    EXPECT_FALSE(Tappable(*r.content[2]));
    r.ContentPressed(2);
    Seconds(0.3f);
    EXPECT_FALSE(r.barMoving()) << "a category opened on the way out";
    Seconds(0.6f);
    EXPECT_EQ(rt->activeSceneName(), "SelectionScene");
}

// ---- threads ---------------------------------------------------------------------

class ThreadTest : public frametest::FrameTest {
protected:
    // A thread template whose line has its own texture, two points, and an
    // attacher hanging from an anchor.
    game::AttacherObjects& Hang(const std::string& material) {
        GameObject& tpl = rt->CreateTemplate("Thread");
        auto& line = tpl.AddComponent<engine::LineRenderer>();
        line.sprite = {"room/hook.svg"};
        auto& thread = tpl.AddComponent<game::ThreadRenderer>();
        // The two children only give the thread its two points. The positions drawn later come
        // from the anchor and the lamp's top, not from the template.
        thread.arrayOfThreadPoints.Add(rt->CreateTemplate("Start", &tpl.transform()).transform());
        thread.arrayOfThreadPoints.Add(rt->CreateTemplate("End", &tpl.transform()).transform());
        GameObject& anchor = rt->CreateObject("Anchor");
        anchor.transform().SetPosition({1, 4, 0});
        GameObject& lamp = rt->CreateObject("Lamp");
        GameObject& top = rt->CreateObject("Top", &lamp.transform());
        top.transform().SetLocalPosition({0, 0.5f, 0});
        engine::Runtime::BuildScope scope(*rt);
        auto& a = lamp.AddComponent<game::AttacherObjects>();
        a.startingStaticPoint = anchor.transform();
        a.endingMovingPoint = top.transform();
        a.ThreadTemplate = tpl;
        a.threadMaterial = {material};
        // The alpha of 0.4 is deliberately not 1: the test below reads an alpha of 1 at the middle
        // of the line, so the thread is drawn opaque while red, 0.5, is taken over as set.
        a.threadColor = {0.5f, 0.3f, 0.2f, 0.4f};
        a.threadWidth = 0.07f;
        return a;
    }
};

TEST_F(ThreadTest, AThreadWithNoMaterialKeepsTheTemplatesAndASetOneReplacesIt) {
    struct Case { const char* material; const char* expected; };
    // An empty material leaves the template's own hook texture in place, and a set one replaces
    // it. Width and colour come from the attacher in both cases.
    for (const Case& c : {Case{"", "room/hook.svg"}, Case{"room/nail.svg", "room/nail.svg"}}) {
        SCOPED_TRACE(c.material);
        auto& a = Hang(c.material);
        Frames(1);
        auto line = a.thread()->line();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->sprite.path, c.expected);
        EXPECT_FLOAT_EQ(line->startWidth, 0.07f);
        EXPECT_FLOAT_EQ(line->endWidth, 0.07f);
        EXPECT_FLOAT_EQ(line->ColorAt(0.5f).a, 1.0f);
        EXPECT_FLOAT_EQ(line->ColorAt(1).r, 0.5f);
    }
}

TEST_F(ThreadTest, TheEndFollowsTheMovingPointAndPointsAddedLaterAreNotDrawn) {
    auto& a = Hang("");
    Frames(2);
    auto line = a.thread()->line();
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(0), (Vector3{1, 4, 0}));
    // The top hangs 0.5 above the lamp, so moving the lamp to (2, 1) has to bring the line's end
    // to (2, 1.5). The start stays at the anchor, (1, 4).
    a.transform().SetPosition({2, 1, 0});
    Frames(2);
    EXPECT_EQ(line->GetPosition(1), (Vector3{2, 1.5f, 0}));
    // A third point is added once the line is in use. The count staying at 2 shows that the number
    // of drawn points is not taken anew from the list each frame.
    a.thread()->arrayOfThreadPoints.Add(a.transform());
    Frames(2);
    EXPECT_EQ(line->positionCount(), 2);
}

}  // namespace
