/*
 * Checks how the coin balance is loaded, changed, stored and shown, both for changes started on
 * the wallet itself and for coins tapped in the scene. Wallet tests store a balance, call Wallet()
 * to reach the component, start a change with ShowOnDisplay and then step time to sample the
 * animation at chosen moments. The balance is expected to hold still until the amount label
 * arrives, so many checks come in pairs, just before and just after that moment. The scene coin
 * tests add a camera and tappable coins that pay into the same wallet through its static instance.
 */
#include <gtest/gtest.h>

#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/menus/CoinGetScript.h"
#include "tests/game/menus/MenusTestSupport.h"

namespace {

using game::CoinCollectionSystem;
using menustest::AwardSeconds;

class CoinWalletTest : public menustest::MenusTest {};

// The grant is compared with coinGivenToUseAtStart and not with a fixed number, so the prefab's
// amount may change as long as it stays above zero.
TEST_F(CoinWalletTest, FirstRunGrantsTheStarterCoinsAndStoresBothKeys) {
    auto& w = Wallet();
    EXPECT_EQ(w.currentCoin, w.coinGivenToUseAtStart);
    EXPECT_GT(w.coinGivenToUseAtStart, 0) << "the prefab gives a child something to spend";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("StarterCoinGiven", 0), 1);
    EXPECT_EQ(Stored(), w.coinGivenToUseAtStart);
    EXPECT_EQ(CounterText(), std::to_string(w.coinGivenToUseAtStart));
}

TEST_F(CoinWalletTest, ALaterRunReadsTheStoredBalanceEvenWhenItIsZero) {
    // Zero is the telling case: a wallet that took a stored 0 for a missing balance would show
    // some other amount.
    for (int stored : {0, 37}) {
        StoreBalance(stored);
        auto& w = Wallet();
        EXPECT_EQ(w.currentCoin, stored);
        EXPECT_EQ(CounterText(), std::to_string(stored));
        // Removing this wallet before the next pass keeps the one that has read 0 from standing in
        // for a fresh start with 37.
        rt->Destroy(&w.gameObject());
        Frames(1);
    }
}

TEST_F(CoinWalletTest, AnAwardFliesTheCoinsAndRaisesTheBalanceOnlyWhenTheLabelArrives) {
    StoreBalance(10);
    auto& w = Wallet();
    auto& group = w.rewardedCoinParent->transform();
    auto& first = w.rewardCoins[0]->transform();
    // Taken before the flight, because the coin has to be back at this spot when the ring is put
    // away.
    const engine::Vector3 firstHome = first.localPosition();
    w.ShowOnDisplay(25, true);

    Seconds(0.5f);
    EXPECT_NEAR(group.localScale().x, 0.7f, 0.02f) << "the ring pulses before the coins fly";
    // Brings the time to 1 s plus one flight plus 0.02 s: the first coin leaves after 1 s, and the
    // small extra puts the sample just past its landing.
    Seconds(0.5f + w.coinAnimationSpeed + 0.02f);
    EXPECT_NEAR(first.localScale().x, 0.0f, 0.01f) << "the first coin has shrunk into the counter";
    EXPECT_TRUE(Playing("Coin Sound")) << "each landing rings";
    EXPECT_EQ(w.currentCoin, 10) << "nothing changes while the coins fly";

    // The waits so far add up to 1.0 + coinAnimationSpeed + 0.02, so this one stops 0.08 s before
    // AwardSeconds: the label is up but the balance must still be 10.
    Seconds(AwardSeconds(w) - 1.0f - w.coinAnimationSpeed - 0.1f);
    EXPECT_EQ(Label().text, "+ 25");
    EXPECT_EQ(w.currentCoin, 10);
    EXPECT_NEAR(group.localScale().x, 0.0f, 1e-4f) << "the ring is put away once all eight have landed";
    EXPECT_NEAR(first.localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(first.localPosition().x, firstHome.x, 1e-3f);
    EXPECT_NEAR(first.localPosition().y, firstHome.y, 1e-3f);

    // Crosses the end of the award, from 0.08 s before it to 0.12 s after it, where 10 + 25
    // becomes 35.
    Seconds(0.2f);
    EXPECT_EQ(w.currentCoin, 35);
    EXPECT_EQ(Stored(), 35);
    EXPECT_EQ(CounterText(), "35");
    EXPECT_NEAR(Label().color.g, 176 / 255.0f, 1e-3f) << "adding is green";
}

TEST_F(CoinWalletTest, TheFirstCoinFliesToTheCounterOnScreen) {
    auto& w = Wallet();
    auto& coin = *w.rewardCoins[0];
    w.ShowOnDisplay(5, true);
    // Stops at 98% of the flight, when the coin is almost at the counter but has not yet landed.
    Seconds(1.0f + w.coinAnimationSpeed * 0.98f);
    auto counter = w.coinTextObject->GetComponent<engine::RectTransform>()->ScreenCenter();
    auto now = coin.GetComponent<engine::RectTransform>()->ScreenCenter();
    EXPECT_NEAR(now.x, counter.x, 8.0f);
    EXPECT_NEAR(now.y, counter.y, 8.0f);
}

TEST_F(CoinWalletTest, AnAwardOfZeroStillPlaysTheWholeAnimationAndShowsPlusZero) {
    StoreBalance(12);
    auto& w = Wallet();
    w.ShowOnDisplay(0, true);
    Seconds(1.0f + w.coinAnimationSpeed + 0.02f);
    EXPECT_NEAR(w.rewardCoins[0]->transform().localScale().x, 0.0f, 0.01f) << "the coins fly for 0 too";
    EXPECT_TRUE(Playing("Coin Sound"));
    Seconds(AwardSeconds(w));
    EXPECT_EQ(Label().text, "+ 0");
    EXPECT_EQ(w.currentCoin, 12);
    EXPECT_EQ(Stored(), 12);
}

TEST_F(CoinWalletTest, ADeductionShowsMinusInRedWithoutCoinsAndChangesWhenTheLabelHasRisen) {
    StoreBalance(50);
    auto& w = Wallet();
    // Set by hand so that the last check can see the deduction clear it. It also shows that
    // ShowOnDisplay itself runs while the input is locked.
    game::SettingHandler::isDrag = true;
    const float rest = w.amountAddOrSubractText->transform().localPosition().y;
    w.ShowOnDisplay(30, false);
    Frames(1);
    EXPECT_EQ(Label().text, "- 30");
    EXPECT_TRUE(Playing("Coin Rewarded Sound"));
    EXPECT_NEAR(Label().color.r, 145 / 255.0f, 1e-3f);
    EXPECT_NEAR(Label().color.g, 2 / 255.0f, 1e-3f);
    EXPECT_LT(Label().color.a, 0.2f) << "the label fades in from transparent";
    EXPECT_FALSE(w.isAdding);

    // The label is still rising here, so the 30 coins must not be gone yet.
    Seconds(0.4f);
    EXPECT_EQ(w.currentCoin, 50);
    EXPECT_NEAR(w.rewardedCoinParent->transform().localScale().x, 0.0f, 1e-4f) << "no flying coins";
    // About 0.55 s after the start the label has reached its top, 50 above its rest height, and 50
    // - 30 = 20 is in place.
    Seconds(0.15f);
    EXPECT_NEAR(w.amountAddOrSubractText->transform().localPosition().y, rest + 50, 0.5f);
    EXPECT_EQ(w.currentCoin, 20);
    EXPECT_EQ(Stored(), 20);
    EXPECT_EQ(CounterText(), "20");

    Seconds(0.25f + 0.55f);
    EXPECT_NEAR(Label().color.a, 0.0f, 1e-3f);
    EXPECT_NEAR(w.amountAddOrSubractText->transform().localPosition().y, rest, 1e-3f);
    EXPECT_FALSE(game::SettingHandler::isDrag) << "the end of a balance change gives the input back";
}

TEST_F(CoinWalletTest, CheckAmountIsTrueFromTheExactBalanceUp) {
    StoreBalance(40);
    auto& w = Wallet();
    EXPECT_TRUE(w.CheckAmount(39));
    EXPECT_TRUE(w.CheckAmount(40));
    EXPECT_FALSE(w.CheckAmount(41));
}

// Two scene coins worth 3 and 5 in front of the camera.
class TappableCoinTest : public menustest::MenusTest {
protected:
    // Needs a wallet to exist already, since the coin takes its flight target from the static
    // instance; SetUp sees to that by calling Wallet().
    engine::GameObject& Coin(const char* name, float x, int worth) {
        auto& c = Make(name);
        c.transform().SetPosition({x, 0, 0});
        c.AddComponent<engine::SpriteRenderer>().sprite = engine::SpriteRef{"coins/coin.svg"};
        c.AddComponent<engine::CircleCollider2D>().radius = 0.5f;
        auto& g = c.AddComponent<game::CoinGetScript>();
        g.coinAmount = worth;
        g.coinObject = game::CoinCollectionSystem::instance->coinTextObject;
        return c;
    }
    void TapWorld(engine::Vector3 world) {
        auto s = engine::Camera::WorldToScreen(world);
        Tap(engine::Vector2{s.x, s.y});
    }
    // The balance is stored before Wallet() is called so that the wallet starts from 10.
    void SetUp() override {
        MenusTest::SetUp();
        auto& cam = Make("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 0, -10});
        cam.AddComponent<engine::Camera>().orthographicSize = 5;
        StoreBalance(10);
        Wallet();
    }
};

TEST_F(TappableCoinTest, TwoCoinsCollectedInQuickSuccessionEachAddOnce) {
    auto& a = Coin("A", -2, 3);
    auto& b = Coin("B", 2, 5);
    Frames(1);
    TapWorld({-2, 0, 0});
    TapWorld({-2, 0, 0});  // a second tap on a coin already flying pays nothing
    TapWorld({2, 0, 0});
    EXPECT_EQ(a.GetComponent<engine::SpriteRenderer>()->sortingLayerName, "UI_Layer") << "it flies above the scene";
    // 10 + 3 + 5 gives the 18 expected below; if the second tap on the first coin also paid, it
    // would be 21.
    Seconds(0.5f + 0.5f + 0.3f);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    EXPECT_NEAR(a.transform().position().x, -2.0f, 1e-3f) << "put back where it lay";
    EXPECT_EQ(game::CoinCollectionSystem::instance->currentCoin, 18);
    EXPECT_EQ(Stored(), 18);
    Seconds(1.0f);
    EXPECT_EQ(game::CoinCollectionSystem::instance->currentCoin, 18);
}

TEST_F(TappableCoinTest, ACoinIgnoresTapsWhileTheInputIsLocked) {
    auto& a = Coin("A", 0, 4);
    Frames(1);
    game::SettingHandler::isDrag = true;
    TapWorld({0, 0, 0});
    // Longer than the 1.3 s after which tapped coins have paid in the test above, so a merely
    // delayed collection would be noticed.
    Seconds(1.5f);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_EQ(game::CoinCollectionSystem::instance->currentCoin, 10);
}

TEST_F(TappableCoinTest, ACoinFliesTowardsTheCounterOnScreen) {
    auto& a = Coin("A", 0, 4);
    Frames(1);
    TapWorld({0, 0, 0});
    // Samples late in the flight, before the coin is switched off and put back where it lay, hence
    // the wide tolerance of 25.
    Seconds(0.45f);
    auto counter = game::CoinCollectionSystem::instance->coinTextObject->GetComponent<engine::RectTransform>()->ScreenCenter();
    auto at = engine::Camera::WorldToScreen(a.transform().position());
    EXPECT_NEAR(at.x, counter.x, 25.0f);
    EXPECT_NEAR(at.y, counter.y, 25.0f);
}

}  // namespace
