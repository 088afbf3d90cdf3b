/*
 * Drives a shelf with two locked items through opening, paying, cancelling and the input lock, and
 * checks what is on screen together with what is stored. A test first stores a balance or an
 * unlock key, then opens the shelf, then presses a badge; the balance decides which of two pop-ups
 * appears, and that pop-up's buttons lead back to the scene. While a pop-up is open the time scale
 * is 0, and closing it must bring back 1 and the buttons hidden behind it. The shared steps run
 * once for the hat and once for the plant, whose usability and colour are read from different
 * components.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/ItemUnlockScript.h"
#include "tests/game/menus/MenusTestSupport.h"

namespace {

using game::SettingHandler;

// These two make up the expected tint of a next button whose item is locked: about 0.784 in each
// colour channel and 0.502 in alpha.
constexpr float kGrey = 200 / 255.0f;
constexpr float kGreyAlpha = 128 / 255.0f;

// tests/game/menus/data/ItemUnlock.json: item 0 is the hat (a UI button on
// its own canvas, 30 coins), item 1 the plant (a scene sprite, 50 coins).
class ItemUnlockTest : public menustest::MenusTest {
protected:
    static constexpr int kShelf = 20;
    // Both prices have to match the scene data, because the tests build their balances from them:
    // the price itself is just enough, one coin less is too little.
    static constexpr int kHatPrice = 30;
    static constexpr int kPlantPrice = 50;

    // Registers the shelf scene without opening it, so that a test can store its balance and keys
    // first and then call OpenShelf().
    void SetUp() override {
        MenusTest::SetUp();
        rt->SetBuildTable({{0, "MainMenu"}, {1, "Loading"}, {kShelf, "ItemUnlock"}});
        files = {{kShelf, "../tests/game/menus/data/ItemUnlock.json"}};
    }
    // Calling this again within a test stands for a later run: the scene is loaded anew while the
    // preferences carry over.
    void OpenShelf() {
        Open(kShelf);
        Frames(2);
    }
    // "Root/Child/..." from an active root object.
    engine::GameObject& Path(const std::string& path) {
        // "Canvas/Shelf/Hat" splits into the root "Canvas" and the rest "Shelf/Hat". Without a
        // slash, substr(0, npos) is the whole path and the root itself is the answer.
        const auto slash = path.find('/');
        engine::GameObject* root = rt->Find(path.substr(0, slash));
        if (root && slash == std::string::npos) return *root;
        if (root)
            if (engine::Transform* t = root->transform().Find(path.substr(slash + 1))) return t->gameObject();
        // A missing root and a missing child both end here; the function returns a reference, so
        // it has no null to hand back.
        throw std::runtime_error("no " + path);
    }
    game::ItemUnlockScript& Shop() { return *Path("Shop").GetComponent<game::ItemUnlockScript>(); }
    engine::GameObject& Hat() { return Path("Canvas/Shelf/Hat"); }
    engine::GameObject& Plant() { return Path("Plant"); }
    engine::GameObject& UnlockPopUp() { return Path("PopUps/UnlockPopUp"); }
    engine::GameObject& NotEnoughPopUp() { return Path("PopUps/NotEnoughCoinPopUp"); }
    engine::Image& Caption(engine::GameObject& popUp) { return *Child(popUp, "Board/Caption").GetComponent<engine::Image>(); }
    engine::Image& NextImage() { return *Path("Canvas/NextCanvas/Next").GetComponent<engine::Image>(); }

    static bool Interactable(engine::GameObject& o) { return o.GetComponent<engine::Button>()->interactable; }
    static engine::Color ImageColour(engine::GameObject& o) { return o.GetComponent<engine::Image>()->color; }
    static bool ColliderOn(engine::GameObject& o) { return o.GetComponent<engine::Collider2D>()->enabled(); }
    static std::string CanvasLayer(engine::GameObject& o) { return o.GetComponent<engine::Canvas>()->sortingLayerName; }
    // Reads red and alpha, both of which differ from the grey tint; alpha also tells white from
    // the 0.5 of an item in its locked look.
    static void ExpectWhite(engine::Color c) {
        EXPECT_FLOAT_EQ(c.r, 1.0f);
        EXPECT_FLOAT_EQ(c.a, 1.0f);
    }
    static void ExpectGrey(engine::Color c) {
        EXPECT_NEAR(c.r, kGrey, 1e-3f);
        EXPECT_NEAR(c.g, kGrey, 1e-3f);
        EXPECT_NEAR(c.b, kGrey, 1e-3f);
        EXPECT_NEAR(c.a, kGreyAlpha, 1e-3f);
    }
    int Balance() { return game::CoinCollectionSystem::instance->currentCoin; }
    // Gives the preference key that records the unlock; for the hat it is also the badge's name
    // under Canvas.
    static const char* BadgeName(int item) { return item == 0 ? "LockHat" : "LockPlant"; }
    // Through the shop's list: a hidden root badge is no longer found by name.
    engine::GameObject& Badge(int item) { return *Shop().lockButton[static_cast<std::size_t>(item)]; }
    // The hat's badge is a button and is tapped; the plant's is a scene sprite.
    void PressBadge(int item) {
        if (item == 0)
            Tap(Badge(0));
        else
            Shop().LockButtonPressed(1);
    }
    // The item can be used: a button that takes presses, a sprite whose collider is on.
    bool Usable(int item) { return item == 0 ? Interactable(Hat()) : ColliderOn(Plant()); }
    engine::Color ItemColour(int item) {
        return item == 0 ? ImageColour(Hat()) : Plant().GetComponent<engine::SpriteRenderer>()->color;
    }
    // This and the next helper are not opposites: with Play active but the shop button not
    // interactable both return false, so a half-restored state fails whichever of them is
    // expected.
    bool VideoPromptButtonsShown() { return Path("Canvas/Play").activeSelf() && Interactable(Path("Canvas/ShopButton")); }
    bool VideoPromptButtonsHidden() { return !Path("Canvas/Play").activeSelf() && !Interactable(Path("Canvas/ShopButton")); }
};

// ---- scene start ------------------------------------------------------------

struct StartCase {
    // Becomes the suffix of the test's name, so GoogleTest needs it to be unique in the suite and
    // made of letters, digits or underscores.
    const char* label;
    std::optional<int> stored;  // the badges' key; none = never stored
    bool unlocked;
};

// Adds the parameter to the plain fixture through WithParamInterface, which leaves ItemUnlockTest
// usable with TEST_F as well.
class ItemUnlockStartTest : public ItemUnlockTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ItemUnlockStartTest, OnlyAKeyOfOneUnlocksTheItemsOtherwiseTheSceneKeepsItsLockedLook) {
    const StartCase& c = GetParam();
    // Keys are written before the scene opens, since the shop applies them at its start. An empty
    // value leaves both keys absent, which is a separate case from a stored 0.
    if (c.stored) {
        engine::PlayerPrefs::SetInt("LockHat", *c.stored);
        engine::PlayerPrefs::SetInt("LockPlant", *c.stored);
    }
    OpenShelf();

    // The hat's badge sits under Canvas, so a path finds it even when it is hidden; the plant's
    // badge has to come from the shop's list.
    EXPECT_EQ(Path("Canvas/LockHat").activeSelf(), !c.unlocked);
    EXPECT_EQ(Interactable(Hat()), c.unlocked);
    EXPECT_FLOAT_EQ(ImageColour(Hat()).a, c.unlocked ? 1.0f : 0.5f);
    EXPECT_EQ(CanvasLayer(Path("Canvas/Shelf")), c.unlocked ? "UI_Layer" : "UI") << "the hat's own canvas";
    EXPECT_EQ(CanvasLayer(Path("Canvas")), "UI") << "only the nearest canvas moves";

    EXPECT_EQ(Badge(1).activeSelf(), !c.unlocked);
    EXPECT_EQ(ColliderOn(Plant()), c.unlocked);
    EXPECT_FLOAT_EQ(ItemColour(1).a, c.unlocked ? 1.0f : 0.5f);
    EXPECT_FALSE(UnlockPopUp().activeSelf());
    EXPECT_FALSE(NotEnoughPopUp().activeSelf());
}

// The case with 2 shows that the shop tests for exactly 1: any check for non-zero would wrongly
// unlock it.
INSTANTIATE_TEST_SUITE_P(ItemUnlockKeys, ItemUnlockStartTest,
                         ::testing::Values(StartCase{"NeverStored", std::nullopt, false}, StartCase{"Zero", 0, false},
                                           StartCase{"One", 1, true}, StartCase{"Two", 2, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- pressing a badge --------------------------------------------------------

class ItemUnlockPerItemTest : public ItemUnlockTest, public ::testing::WithParamInterface<int> {
protected:
    // The parameter is the item's index into the shop's lists. Tests reach the other item as 1 -
    // Item(), which works because there are exactly two.
    int Item() const { return GetParam(); }
    int Price() const { return Item() == 0 ? kHatPrice : kPlantPrice; }
};

INSTANTIATE_TEST_SUITE_P(ItemUnlockItems, ItemUnlockPerItemTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? std::string("Hat") : std::string("Plant"); });

TEST_P(ItemUnlockPerItemTest, EnoughCoinsOpenTheUnlockPopUpWithTheItemsCaptionsAndPauseTheScene) {
    StoreBalance(100);
    OpenShelf();
    PressBadge(Item());

    // The pressed item's index is kept in buttonIndex.
    EXPECT_EQ(Shop().buttonIndex, Item());
    EXPECT_TRUE(UnlockPopUp().activeSelf());
    EXPECT_FALSE(NotEnoughPopUp().activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(VideoPromptButtonsHidden());

    const engine::SpriteRef unlockCaption = Shop().unlockingText[static_cast<std::size_t>(Item())];
    const engine::SpriteRef poorCaption = Shop().notEnoughCoinText[static_cast<std::size_t>(Item())];
    EXPECT_EQ(Caption(UnlockPopUp()).sprite, unlockCaption);
    EXPECT_EQ(Caption(NotEnoughPopUp()).sprite, poorCaption) << "both pop-ups are captioned for this item";
    // The caption's rect must take the native size of the sprite just assigned, so that a caption
    // is not stretched to the size left in the scene.
    const engine::Vector2 native = engine::Sprites::NativeSize(unlockCaption);
    const engine::Vector2 size = Child(UnlockPopUp(), "Board/Caption").GetComponent<engine::RectTransform>()->sizeDelta;
    EXPECT_FLOAT_EQ(size.x, native.x);
    EXPECT_FLOAT_EQ(size.y, native.y);

    if (Item() == 0) {
        ExpectWhite(ImageColour(Hat()));
        EXPECT_FALSE(Interactable(Hat())) << "white behind the pop-up, but not yet usable";
    }
    // Gives a late deduction time to show itself before the balance is read.
    Seconds(1.0f);
    EXPECT_EQ(Balance(), 100) << "opening spends nothing";
}

TEST_P(ItemUnlockPerItemTest, TooFewCoinsShowTheNoticeAndOkGivesTheSceneBackWithNothingSpent) {
    // One coin short is the closest balance that must be refused: 29 for the hat, 49 for the
    // plant.
    StoreBalance(Price() - 1);
    OpenShelf();
    PressBadge(Item());

    EXPECT_FALSE(UnlockPopUp().activeSelf());
    EXPECT_TRUE(NotEnoughPopUp().activeSelf());

    Tap(Child(NotEnoughPopUp(), "Board/Ok"));
    EXPECT_FALSE(NotEnoughPopUp().activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(Badge(Item()).activeSelf());
    EXPECT_TRUE(VideoPromptButtonsShown());
    EXPECT_FALSE(Usable(Item()));
    // The item stays white after the notice although it is still locked, so colour does not tell
    // whether it can be used; Usable() reads the button or the collider for that.
    ExpectWhite(ItemColour(Item()));
    Seconds(1.0f);
    EXPECT_EQ(Balance(), Price() - 1);
    EXPECT_EQ(Stored(), Price() - 1);
    // A refused purchase must leave the key absent, not write a 0.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(BadgeName(Item())));
}

TEST_P(ItemUnlockPerItemTest, PayingAPriceEqualToTheBalanceUnlocksForGoodAndLeavesZero) {
    // The exact price is the edge of being able to pay: 30 - 30 or 50 - 50 must go through and
    // leave 0.
    StoreBalance(Price());
    OpenShelf();
    PressBadge(Item());
    // Ends the test here if the pop-up did not open, since the tap on its button would then mean
    // nothing.
    ASSERT_TRUE(UnlockPopUp().activeSelf());
    Tap(Child(UnlockPopUp(), "Board/Unlock"));

    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(UnlockPopUp().activeSelf());
    EXPECT_TRUE(Playing("Unlock Sound"));
    EXPECT_TRUE(Path("UnlockPS").GetComponent<engine::ParticleSystem>()->isPlaying());
    // The unlock is stored at the press itself, before the coins are taken, which happens when the
    // deduction label has risen.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(BadgeName(Item()), 0), 1);
    EXPECT_TRUE(Usable(Item()));
    ExpectWhite(ItemColour(Item()));
    if (Item() == 0)
        EXPECT_FALSE(Interactable(Badge(0))) << "the badge takes no second press while it waits to hide";
    else
        EXPECT_FALSE(ColliderOn(Badge(1))) << "the badge takes no second press while it waits to hide";
    // The badge is still visible right after paying and hides within the next 0.25 s; the checks
    // above make sure it cannot be pressed in that gap.
    EXPECT_TRUE(Badge(Item()).activeSelf());

    Seconds(0.25f);
    EXPECT_FALSE(Badge(Item()).activeSelf());
    // Brings the time since paying to 0.6 s, past the roughly half a second the deduction label
    // takes to rise.
    Seconds(0.35f);
    EXPECT_EQ(Balance(), 0) << "the deduction lands with its label";
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(CounterText(), "0");
    Seconds(1.0f);
    EXPECT_TRUE(VideoPromptButtonsShown()) << "the deduction's end gives the buttons back";
    EXPECT_TRUE(Badge(1 - Item()).activeSelf()) << "the other item stays locked";
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(BadgeName(1 - Item())));

    // A later run finds it unlocked.
    OpenShelf();
    EXPECT_FALSE(Badge(Item()).activeSelf());
    EXPECT_TRUE(Usable(Item()));
    EXPECT_TRUE(Badge(1 - Item()).activeSelf());
}

TEST_P(ItemUnlockPerItemTest, CancellingChangesNoCoinsAndNoKeyAndLeavesTheItemLocked) {
    StoreBalance(100);
    OpenShelf();
    PressBadge(Item());
    Tap(Child(UnlockPopUp(), "Board/Cancel"));

    EXPECT_FALSE(UnlockPopUp().activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(Badge(Item()).activeSelf());
    EXPECT_TRUE(VideoPromptButtonsShown());
    EXPECT_FALSE(Usable(Item()));
    // Well past the 0.6 s by which a payment has landed in the test above, so coins taken in spite
    // of the cancel would be seen.
    Seconds(1.5f);
    EXPECT_EQ(Balance(), 100);
    EXPECT_EQ(Stored(), 100);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(BadgeName(Item())));
    EXPECT_TRUE(Badge(Item()).activeSelf());
}

// ---- the input lock -----------------------------------------------------------

TEST_F(ItemUnlockTest, WhileTheInputIsLockedNoPopUpOpensNothingIsPaidAndOkWaitsButCancelStillCloses) {
    StoreBalance(100);
    OpenShelf();

    // Three stages follow: the lock is on before the badge is pressed, then comes on with the
    // unlock pop-up open, then with the notice open. Each time it is set after the pop-up has
    // opened, because a locked badge press opens none.
    SettingHandler::isDrag = true;
    Tap(Path("Canvas/LockHat"));
    EXPECT_FALSE(UnlockPopUp().activeSelf()) << "no pop-up over a drag";
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(VideoPromptButtonsShown());

    SettingHandler::isDrag = false;
    Tap(Path("Canvas/LockHat"));
    ASSERT_TRUE(UnlockPopUp().activeSelf());
    SettingHandler::isDrag = true;
    Tap(Child(UnlockPopUp(), "Board/Unlock"));
    // The wait shows that the blocked press is dropped and not carried out a moment later.
    Seconds(1.0f);
    EXPECT_TRUE(UnlockPopUp().activeSelf()) << "paying waits for the lock";
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_EQ(Balance(), 100);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("LockHat"));
    Tap(Child(UnlockPopUp(), "Board/Cancel"));
    EXPECT_FALSE(UnlockPopUp().activeSelf()) << "cancel is never blocked";
    EXPECT_EQ(engine::Time::timeScale, 1.0f);

    // The lock is lifted first so that the badge can be pressed, and the shelf is reopened so that
    // the wallet starts from the new balance of 0, which leads to the notice.
    SettingHandler::isDrag = false;
    StoreBalance(0);
    OpenShelf();
    Tap(Path("Canvas/LockHat"));
    ASSERT_TRUE(NotEnoughPopUp().activeSelf());
    SettingHandler::isDrag = true;
    Tap(Child(NotEnoughPopUp(), "Board/Ok"));
    EXPECT_TRUE(NotEnoughPopUp().activeSelf()) << "OK waits for the lock";
    SettingHandler::isDrag = false;
    // The same tap works once the lock is lifted, so it was the lock that held the notice open.
    Tap(Child(NotEnoughPopUp(), "Board/Ok"));
    EXPECT_FALSE(NotEnoughPopUp().activeSelf());
}

// ---- the next button that follows a lock ----------------------------------------

TEST_F(ItemUnlockTest, TheNextButtonIsDimmedGreyWhileItsItemIsLockedAndWhiteOnceUnlocked) {
    struct Case {
        std::optional<int> stored;
        bool white;
        const char* layer;
    };
    // Key 1: the shop hides the badge before its first frame, so the button
    // keeps the scene's look; any other non-zero key leaves the badge up and
    // reads as unlocked to the button.
    for (const Case& c : {Case{std::nullopt, false, "UI"}, Case{0, false, "UI"}, Case{1, true, "UI"},
                          Case{2, true, "UI_Layer"}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "never stored");
        // Clears what the previous case stored, so that the case without a value really starts
        // with no key.
        engine::PlayerPrefs::DeleteKey("LockHat");
        if (c.stored) engine::PlayerPrefs::SetInt("LockHat", *c.stored);
        OpenShelf();
        if (c.white)
            ExpectWhite(NextImage().color);
        else
            ExpectGrey(NextImage().color);
        // The layer separates two cases that look alike: keys 1 and 2 both give a white button,
        // but 1 leaves its canvas on "UI" while 2 moves it to "UI_Layer".
        EXPECT_EQ(CanvasLayer(Path("Canvas/NextCanvas")), c.layer);
    }

    // Unlocked while the shelf is open: the button brightens at once.
    engine::PlayerPrefs::DeleteKey("LockHat");
    // The loop ended with the key at 2, hence the delete just before this; 30 coins are exactly
    // enough for the hat.
    StoreBalance(kHatPrice);
    OpenShelf();
    ExpectGrey(NextImage().color);
    Tap(Path("Canvas/LockHat"));
    Tap(Child(UnlockPopUp(), "Board/Unlock"));
    // One frame must be enough: the button does not wait for the badge to hide or for the coins to
    // be taken, both of which come later.
    Frames(1);
    ExpectWhite(NextImage().color);
    EXPECT_EQ(CanvasLayer(Path("Canvas/NextCanvas")), "UI_Layer");
}

}  // namespace
