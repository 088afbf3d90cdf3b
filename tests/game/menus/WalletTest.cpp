// The stored coin balance: every wallet operation is in the store file the
// moment it is made (a quit or a Home press during its animation loses
// nothing), the balance never overflows or reads negative, and a purchase
// pays and unlocks together or not at all.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/menus/Wallet.h"
#include "tests/game/menus/MenusTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using game::CoinCollectionSystem;
using game::Wallet;

// The wallet on a real store file, reopened as the next launch would.
class WalletOnFileTest : public menustest::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "tinyvet-wallet-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = (dir / "prefs.sqlite").string();
        ASSERT_TRUE(PlayerPrefs::Open(file));
    }
    void TearDown() override {
        PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
        MenusTest::TearDown();
    }
    // The game is gone (the scene's tweens with it) and starts again.
    void QuitAndRelaunch() {
        rt.reset();
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(file));
    }
    fs::path dir;
    std::string file;
};

struct Operation {
    const char* name;
    std::function<void(CoinCollectionSystem&)> act;
    int balanceAfter;  // from 40
    const char* unlockedKey;
};

class EveryOperationIsStoredAtOnce : public WalletOnFileTest, public ::testing::WithParamInterface<Operation> {};

TEST_P(EveryOperationIsStoredAtOnce, AndAQuitWithinItsAnimationLosesNothing) {
    const Operation& op = GetParam();
    StoreBalance(40);
    auto& w = Wallet();
    op.act(w);
    Frames(2);  // well within any label's rise or coin's flight
    EXPECT_EQ(w.currentCoin, 40) << "the counter still waits for the animation";
    QuitAndRelaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentCoinAmount", -1), op.balanceAfter) << op.name;
    if (op.unlockedKey) {
        EXPECT_EQ(PlayerPrefs::GetInt(op.unlockedKey, 0), 1) << op.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Wallet, EveryOperationIsStoredAtOnce,
    ::testing::Values(
        Operation{"a level's award", [](CoinCollectionSystem& w) { w.ShowOnDisplay(25, true); }, 65, nullptr},
        Operation{"a deduction", [](CoinCollectionSystem& w) { w.ShowOnDisplay(30, false); }, 10, nullptr},
        Operation{"a label-only award", [](CoinCollectionSystem& w) { w.JustAddOrSubractCoin(7, true, true); }, 47,
                  nullptr},
        Operation{"a purchase shown afterwards",
                  [](CoinCollectionSystem& w) { w.ShowChange(*Wallet::Buy(40, "LockSomething")); }, 0, "LockSomething"}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(WalletOnFileTest, TheStarterGrantAndItsMarkAreStoredTogether) {
    Wallet::GrantStarterOnce(100);
    QuitAndRelaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("StarterCoinGiven", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentCoinAmount", -1), 100);
    Wallet::GrantStarterOnce(100);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentCoinAmount", -1), 100) << "granted once only";
}

class WalletTest : public menustest::MenusTest {};

struct SumCase {
    int stored;
    int amount;
    bool award;
    int expected;
};

TEST_F(WalletTest, TheBalanceStaysWithinZeroAndTheIntLimit) {
    const SumCase cases[] = {
        {INT_MAX - 5, 10, true, INT_MAX},  // saturates instead of wrapping negative
        {INT_MAX, INT_MAX, true, INT_MAX},
        {10, 30, false, 0},                // a deduction never goes below 0
        {5, INT_MIN + 1, true, 0},         // a negative award from scene data
        {-40, 10, true, 10},               // a stored negative balance counts as 0
        {100, 25, true, 125},
        {100, 25, false, 75},
    };
    for (const SumCase& c : cases) {
        StoreBalance(c.stored);
        game::CoinChange change = c.award ? Wallet::Award(c.amount) : Wallet::Deduct(c.amount);
        EXPECT_EQ(change.balance, c.expected) << c.stored << (c.award ? " + " : " - ") << c.amount;
        EXPECT_EQ(Stored(), c.expected) << c.stored << (c.award ? " + " : " - ") << c.amount;
    }
}

TEST_F(WalletTest, AStoredNegativeBalanceReadsAsZeroWithOneWarning) {
    StoreBalance(-12);
    engine::Log::ClearLines();
    auto& w = Wallet();
    EXPECT_EQ(w.currentCoin, 0);
    EXPECT_EQ(CounterText(), "0");
    EXPECT_FALSE(w.CheckAmount(1));
    EXPECT_TRUE(w.CheckAmount(0));
    EXPECT_EQ(Wallet::Balance(), 0);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "-12"));
}

TEST_F(WalletTest, APurchaseTheBalanceCannotCoverChangesNothing) {
    StoreBalance(29);
    EXPECT_FALSE(Wallet::Buy(30, "LockBandage").has_value());
    EXPECT_EQ(Stored(), 29);
    EXPECT_FALSE(PlayerPrefs::HasKey("LockBandage"));
    auto paid = Wallet::Buy(29, "LockBandage");
    ASSERT_TRUE(paid.has_value());
    EXPECT_EQ(paid->balance, 0);
    EXPECT_FALSE(paid->added);
    EXPECT_EQ(paid->amount, 29);
    EXPECT_EQ(PlayerPrefs::GetInt("LockBandage", 0), 1);
}

TEST_F(WalletTest, TheCounterCatchesUpWithTheStoredBalanceWhenOverlappingChangesEnd) {
    StoreBalance(10);
    auto& w = Wallet();
    w.ShowOnDisplay(5, true);        // flies for a few seconds
    w.JustAddOrSubractCoin(3, true, true);  // rises at once
    EXPECT_EQ(Stored(), 18);
    Seconds(1.0f);
    EXPECT_EQ(w.currentCoin, 13) << "the quick label has risen, the flying coins not yet";
    Seconds(menustest::AwardSeconds(w));
    EXPECT_EQ(w.currentCoin, 18);
    EXPECT_EQ(CounterText(), "18");
}

}  // namespace
