/*
 * Keeps the coin balance in the preference store. Award, Deduct and the starter grant pass the new
 * balance through Clamped and write it inside a batch; Buy checks the balance, then puts its
 * deduction and the unlock mark into one batch.
 */
#include "game/menus/Wallet.h"

#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/prefs/PlayerPrefs.h"

namespace game {

namespace {
bool warnedNegative = false;
}  // namespace

TV_RUN_STATE(Wallet::ResetStatics)

void Wallet::ResetStatics() { warnedNegative = false; }

int Wallet::Clamped(long long balance, long long delta) {
    const long long sum = balance + delta;  // both within int: no overflow in 64 bits
    // A balance of 30 with a change of -50 gives 0; INT_MAX with a change of 1 stays INT_MAX.
    return sum < 0 ? 0 : sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

int Wallet::Balance() {
    const int stored = engine::PlayerPrefs::GetInt(kBalanceKey, 0);
    if (stored >= 0) return stored;
    if (!warnedNegative) {
        warnedNegative = true;
        engine::Log::Warning("wallet: the stored balance " + std::to_string(stored) + " is negative; read as 0");
    }
    return 0;
}

void Wallet::GrantStarterOnce(int coins) {
    if (engine::PlayerPrefs::GetInt(kStarterKey, 0) != 0) return;
    engine::PlayerPrefs::Batch batch;
    engine::PlayerPrefs::SetInt(kStarterKey, 1);
    // The grant replaces the stored balance and does not add to it.
    engine::PlayerPrefs::SetInt(kBalanceKey, Clamped(coins, 0));
}

CoinChange Wallet::Award(int amount) {
    engine::PlayerPrefs::Batch batch;
    const int balance = Clamped(Balance(), amount);
    engine::PlayerPrefs::SetInt(kBalanceKey, balance);
    return {amount, true, balance};
}

CoinChange Wallet::Deduct(int amount) {
    engine::PlayerPrefs::Batch batch;
    // Widened before the minus sign, because negating INT_MIN as an int would overflow.
    const int balance = Clamped(Balance(), -static_cast<long long>(amount));
    engine::PlayerPrefs::SetInt(kBalanceKey, balance);
    return {amount, false, balance};
}

std::optional<CoinChange> Wallet::Buy(int price, std::string_view unlockKey) {
    // Needed because Deduct alone stops at 0 and would let a short balance buy the item. A price
    // equal to the balance passes.
    if (Balance() < price) return std::nullopt;
    engine::PlayerPrefs::Batch batch;
    CoinChange change = Deduct(price);
    engine::PlayerPrefs::SetInt(unlockKey, 1);
    return change;
}

}  // namespace game
