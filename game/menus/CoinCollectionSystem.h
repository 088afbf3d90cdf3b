#pragma once
// The child's coin wallet: the balance, its counter, and the animations that
// show coins arriving or leaving. One per scene that shows the counter.
//
// Invariant: a balance change is stored (through Wallet) the moment it is
// made; the animations only show it. currentCoin is the balance the counter
// shows: it catches up with each label's rise, and equals the stored balance
// once no change is being shown.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "game/menus/Wallet.h"

namespace game {

class RewardedVideoScript;

class CoinCollectionSystem : public engine::Behaviour {
    TV_CLASS(CoinCollectionSystem, engine::Behaviour)

    static constexpr const char* kBalanceKey = Wallet::kBalanceKey;
    static constexpr const char* kStarterKey = Wallet::kStarterKey;
    // The award animation flies this many coins into the counter.
    static constexpr int kFlyingCoins = 8;
    // How far the "+ n" / "- n" label rises (local units).
    static constexpr float kLabelRise = 50.0f;

    static inline engine::Ref<CoinCollectionSystem> instance;

    int currentCoin = 0;
    int coinGivenToUseAtStart = 0;  // the starter grant
    engine::Ref<engine::GameObject> coinTextObject;          // the counter (has a Text)
    engine::Ref<engine::GameObject> amountAddOrSubractText;  // the floating label (has a Text)
    engine::List<engine::Ref<engine::GameObject>> rewardCoins;  // in flight order
    engine::Ref<engine::GameObject> rewardedCoinParent;
    float coinAnimationSpeed = 0.2f;  // seconds per coin flight
    engine::Vector3 previousPosition;
    engine::List<engine::Vector3> coinPositions;
    bool isAdding = false;
    engine::Ref<RewardedVideoScript> rewardScript;
    // Carried for the scene data; the sounds come from the bank.
    std::string coinRewardedSound;
    std::string coinSound;

    void Awake() override;
    void Start() override;

    // Award (isAdded: flying coins, then the label) or deduction (label
    // only): stored at once, then shown.
    void ShowOnDisplay(int amount, bool isAdded);
    // Shows a change already stored (a purchase, a claim): the same animation.
    void ShowChange(const CoinChange& change);
    // Stores the change at once; the label "+ amount" / "- amount" rises and
    // at its top the counter shows it.
    void JustAddOrSubractCoin(int amount, bool choice, bool singleCoin);
    // The label of a tappable coin's award, already stored when it was tapped.
    void ShowCollected(int amount);
    // Against the stored balance.
    bool CheckAmount(int amount) const;
    // In memory only; nothing calls them.
    void AddCoins(int amount);
    void SubtractCoins(int amount);
    // Fade the label out; FadeOutText also gives the scene's buttons and the input lock back.
    void FadeOutText();
    void NewFadeOutText();

    // Where mover must go, in its own local frame, to sit over target: UI to
    // UI through the screen, a scene sprite to a UI counter through the camera.
    static engine::Vector3 LocalTargetOver(const engine::GameObject& mover, const engine::GameObject& target);

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<CoinCollectionSystem>& t);

private:
    void showBalance();
    void flyCoin(int index, int amount, bool added);
    void riseLabel(int amount, bool choice, bool singleCoin);
    void resetRewardCoins();
    void fadeLabelOut(bool restoreScene);

    int showing_ = 0;  // changes whose label has not risen yet
};

}  // namespace game
