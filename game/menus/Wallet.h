#pragma once
// The child's coins as stored under "CurrentCoinAmount". Every operation is
// one preference-store batch made at the moment the coins are earned or
// spent (with whatever they buy), and returns what the screen should show:
// the wallet's animations only show what is stored already, so quitting or
// leaving the scene mid-animation loses nothing.
//
// The balance stays within 0..INT_MAX: additions saturate, a deduction never
// goes below 0, and a stored negative balance reads as 0 (with one warning).
#include <optional>
#include <string_view>

namespace game {

// A balance change, for the counter's label.
struct CoinChange {
    int amount = 0;     // as asked ("+ amount" / "- amount")
    bool added = true;
    int balance = 0;    // the stored balance after it
};

class Wallet {
public:
    static constexpr const char* kBalanceKey = "CurrentCoinAmount";
    static constexpr const char* kStarterKey = "StarterCoinGiven";

    Wallet() = delete;

    static int Balance();
    // First run (no starter grant stored yet): the grant and its mark, together.
    static void GrantStarterOnce(int coins);
    static CoinChange Award(int amount);
    static CoinChange Deduct(int amount);
    // Spends price and stores unlockKey = 1 in the same batch; nothing at all
    // (nullopt) when the balance is short.
    static std::optional<CoinChange> Buy(int price, std::string_view unlockKey);

    // balance + delta within 0..INT_MAX.
    static int Clamped(long long balance, long long delta);

    static void ResetStatics();
};

}  // namespace game
