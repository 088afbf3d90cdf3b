/*
 * Shows coin changes on the counter once they are stored in the Wallet. An award goes through
 * ShowChange, which pops up the group of reward coins, flies them one after another to the counter
 * and then raises the label; a deduction goes straight to the label. When the rise ends, the
 * counter is updated and a fade is scheduled by handler name. Start must have run before a change
 * is shown, since it records the resting positions that the label and the coins return to.
 */
#include "game/menus/CoinCollectionSystem.h"

#include <algorithm>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/RunState.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicTweens.h"
#include "engine/ui/Text.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/RewardedVideoScript.h"

namespace game {

namespace {
// Alpha is 0 so that the label starts a rise invisible and DOFade can bring it in.
constexpr engine::Color kAddColour{34 / 255.0f, 176 / 255.0f, 19 / 255.0f, 0};
constexpr engine::Color kSubtractColour{145 / 255.0f, 2 / 255.0f, 2 / 255.0f, 0};

void play(const char* sound) {
    if (AudioManager::instance) AudioManager::instance->Play(sound);
}
}  // namespace

TV_REGISTER(CoinCollectionSystem)
TV_RUN_STATE(CoinCollectionSystem::ResetStatics)

void CoinCollectionSystem::Reflect(engine::TypeBuilder<CoinCollectionSystem>& t) {
    t.Field("coinGivenToUseAtStart", &CoinCollectionSystem::coinGivenToUseAtStart)
        .Field("coinTextObject", &CoinCollectionSystem::coinTextObject)
        .Field("amountAddOrSubractText", &CoinCollectionSystem::amountAddOrSubractText)
        .Field("rewardCoins", &CoinCollectionSystem::rewardCoins)
        .Field("rewardedCoinParent", &CoinCollectionSystem::rewardedCoinParent)
        .Field("coinAnimationSpeed", &CoinCollectionSystem::coinAnimationSpeed)
        .Field("coinRewardedSound", &CoinCollectionSystem::coinRewardedSound)
        .Field("coinSound", &CoinCollectionSystem::coinSound)
        .Handler("FadeOutText", &CoinCollectionSystem::FadeOutText)
        .Handler("NewFadeOutText", &CoinCollectionSystem::NewFadeOutText);
}

void CoinCollectionSystem::ResetStatics() { instance = nullptr; }

void CoinCollectionSystem::Awake() { instance = this; }

void CoinCollectionSystem::Start() {
    rewardScript = engine::FindObjectOfType<RewardedVideoScript>(true);

    // The grant comes before the balance is read, so that starter coins are already in the first
    // number shown.
    Wallet::GrantStarterOnce(coinGivenToUseAtStart);
    currentCoin = Wallet::Balance();
    showBalance();

    // The resting places at Start: riseLabel and fadeLabelOut put the label back here, and
    // resetRewardCoins does the same for the coins.
    previousPosition = amountAddOrSubractText->transform().localPosition();
    coinPositions.clear();
    for (auto& coin : rewardCoins) coinPositions.push_back(coin->transform().localPosition());
}

void CoinCollectionSystem::showBalance() { coinTextObject->GetComponent<engine::Text>()->text = std::to_string(currentCoin); }

bool CoinCollectionSystem::CheckAmount(int amount) const { return Wallet::Balance() >= amount; }

void CoinCollectionSystem::AddCoins(int amount) { currentCoin = Wallet::Clamped(currentCoin, amount); }

// Widened before the minus sign, because negating the lowest int would overflow.
void CoinCollectionSystem::SubtractCoins(int amount) { currentCoin = Wallet::Clamped(currentCoin, -static_cast<long long>(amount)); }

void CoinCollectionSystem::ShowOnDisplay(int amount, bool isAdded) {
    // Award or Deduct runs before ShowChange is entered, so the wallet already holds the change
    // when the animation begins.
    ShowChange(isAdded ? Wallet::Award(amount) : Wallet::Deduct(amount));
}

void CoinCollectionSystem::ShowChange(const CoinChange& change) {
    isAdding = change.added;
    const int amount = change.amount;
    // Counted up before the animation and down when the label's rise ends. While others are still
    // pending, the counter moves by amounts instead of jumping to the stored balance.
    ++showing_;
    if (!change.added) {
        riseLabel(amount, false, false);
        return;
    }
    const float speed = GameManager::gameSpeed;
    if (!rewardedCoinParent) {
        flyCoin(0, amount, true);
        return;
    }
    rewardedCoinParent->SetActive(true);
    engine::Transform& group = rewardedCoinParent->transform();
    // The group grows to 0.7, settles back to 0.6, and only then does the first coin leave.
    engine::DOScale(group, 0.7f, speed).OnComplete([this, amount, speed] {
        engine::DOScale(rewardedCoinParent->transform(), 0.6f, speed).OnComplete([this, amount] { flyCoin(0, amount, true); });
    });
}

void CoinCollectionSystem::flyCoin(int index, int amount, bool added) {
    // A scene with fewer than eight reward coins flies the ones it has.
    const int flying = std::min(kFlyingCoins, static_cast<int>(rewardCoins.size()));
    // This ends the chain: with 3 reward coins, indexes 0 to 2 fly, and index 3 resets them and
    // raises the label. With an empty list the label rises at once.
    if (index >= flying) {
        resetRewardCoins();
        riseLabel(amount, added, false);
        return;
    }
    engine::Transform& coin = rewardCoins[index]->transform();
    engine::DOScale(coin, 0.0f, coinAnimationSpeed);
    // The next flight starts from this one's completion, so the coins go one at a time in list
    // order.
    engine::DOLocalMove(coin, LocalTargetOver(*rewardCoins[index], *coinTextObject), coinAnimationSpeed)
        .OnComplete([this, index, amount, added] {
            play("Coin Sound");
            flyCoin(index + 1, amount, added);
        });
}

engine::Vector3 CoinCollectionSystem::LocalTargetOver(const engine::GameObject& mover, const engine::GameObject& target) {
    engine::Transform& t = mover.transform();
    auto moverRect = mover.GetComponent<engine::RectTransform>();
    auto targetRect = target.GetComponent<engine::RectTransform>();
    engine::Transform* parent = t.parent();
    auto parentRect = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : engine::Ref<engine::RectTransform>();
    if (moverRect && targetRect && parentRect) {
        // UI: anchored positions do not add up to world positions, so go
        // through the screen into the mover's anchor frame.
        engine::Vector2 local;
        if (parentRect->ScreenToLocal(targetRect->ScreenCenter(), local)) {
            // local is the target's centre in the parent's space, and taking off the anchor point
            // turns it into an offset from the anchor: a centre at x 300 with the anchor at x -200
            // gives 500.
            const engine::Vector2 anchor = parentRect->rect().PointAt(moverRect->anchorMin);
            return {local.x - anchor.x, local.y - anchor.y, t.localPosition().z};
        }
    }
    // With no usable parent rectangle the coin stays put; its move still completes, so the chain
    // goes on.
    if (moverRect && targetRect) return t.localPosition();
    engine::Vector3 world = target.transform().position();
    if (targetRect && !moverRect) {
        // A scene sprite flying to a counter on the screen overlay.
        const engine::Vector2 screen = targetRect->ScreenCenter();
        world = engine::Camera::ScreenToWorld({screen.x, screen.y, 0});
        // The sprite keeps its own depth; only x and y come from the counter.
        world.z = t.position().z;
    }
    // Callers feed the result to a local move, so a world point has to be turned into the parent's
    // space.
    return parent ? parent->InverseTransformPoint(world) : world;
}

void CoinCollectionSystem::resetRewardCoins() {
    // Scaling the group to nothing hides the coins under it before they regain full size, and lets
    // the next award grow it from zero.
    if (rewardedCoinParent) rewardedCoinParent->transform().SetLocalScale(0.0f);
    for (std::size_t i = 0; i < rewardCoins.size() && i < coinPositions.size(); ++i) {
        engine::Transform& coin = rewardCoins[i]->transform();
        coin.SetLocalPosition(coinPositions[i]);
        coin.SetLocalScale(1.0f);
    }
}

void CoinCollectionSystem::JustAddOrSubractCoin(int amount, bool choice, bool singleCoin) {
    if (choice) Wallet::Award(amount);
    else Wallet::Deduct(amount);
    ++showing_;
    riseLabel(amount, choice, singleCoin);
}

void CoinCollectionSystem::ShowCollected(int amount) {
    ++showing_;
    // Nothing is stored here, as the tap already did that. The last argument picks the fade that
    // leaves the scene's buttons and the input lock alone.
    riseLabel(amount, true, true);
}

void CoinCollectionSystem::riseLabel(int amount, bool choice, bool singleCoin) {
    play("Coin Rewarded Sound");
    const float speed = GameManager::gameSpeed;
    engine::Transform& label = amountAddOrSubractText->transform();
    engine::Text& text = *amountAddOrSubractText->GetComponent<engine::Text>();
    // Back to the base first, so that a label still up from an earlier change does not start too
    // high.
    label.SetLocalPosition(previousPosition);
    text.text = std::string(choice ? "+ " : "- ") + std::to_string(amount);
    text.color = choice ? kAddColour : kSubtractColour;
    engine::DOFade(text, 1.0f, speed);
    // Each rise carries its own amount, so two coins collected close together
    // both count even though they share the label.
    engine::DOLocalMoveY(label, previousPosition.y + kLabelRise, speed).OnComplete([this, amount, choice, singleCoin] {
        // Say the counter shows 100 and two coins of 5 are tapped: the wallet has 110 at once, the
        // first rise shows 105, and the second brings showing_ to 0 and reads 110 from the wallet.
        currentCoin = Wallet::Clamped(currentCoin, choice ? amount : -static_cast<long long>(amount));
        if (--showing_ <= 0) {
            showing_ = 0;
            currentCoin = Wallet::Balance();  // nothing else to show: the counter says what is stored
        }
        showBalance();
        // These names must match the handlers registered in Reflect.
        Invoke(singleCoin ? "NewFadeOutText" : "FadeOutText", 0.25f);
    });
}

void CoinCollectionSystem::FadeOutText() { fadeLabelOut(true); }

void CoinCollectionSystem::NewFadeOutText() { fadeLabelOut(false); }

void CoinCollectionSystem::fadeLabelOut(bool restoreScene) {
    engine::Text& text = *amountAddOrSubractText->GetComponent<engine::Text>();
    engine::DOFade(text, 0.0f, GameManager::gameSpeed).OnComplete([this, restoreScene] {
        amountAddOrSubractText->transform().SetLocalPosition(previousPosition);
        if (!restoreScene) return;
        if (rewardScript) rewardScript->SetSceneButtonsShown(true);
        SettingHandler::isDrag = false;
    });
}

}  // namespace game
