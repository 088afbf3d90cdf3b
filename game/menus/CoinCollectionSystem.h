#pragma once
// The child's coin wallet: the balance, its counter, and the animations that
// show coins arriving or leaving. One per scene that shows the counter.
//
// Invariant: the balance in memory and under "CurrentCoinAmount" changes
// only when a label animation reaches its top; an award still flying when
// the scene changes is lost.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"

namespace game {

class RewardedVideoScript;

class CoinCollectionSystem : public engine::Behaviour {
    TV_CLASS(CoinCollectionSystem, engine::Behaviour)

    static constexpr const char* kBalanceKey = "CurrentCoinAmount";
    static constexpr const char* kStarterKey = "StarterCoinGiven";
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

    // Award (isAdded: flying coins, then the label) or deduction (label only).
    void ShowOnDisplay(int amount, bool isAdded);
    // The label "+ amount" / "- amount" rises; at its top the balance changes and is stored.
    void JustAddOrSubractCoin(int amount, bool choice, bool singleCoin);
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
    void flyCoin(int index, int amount);
    void resetRewardCoins();
    void fadeLabelOut(bool restoreScene);
};

}  // namespace game
