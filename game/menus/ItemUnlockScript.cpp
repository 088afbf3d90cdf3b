/*
 * Runs the locked items of a scene, from the press on a badge to the purchase. LockButtonPressed
 * remembers the index and opens either the unlock pop-up, which stops the clock, or the not-enough
 * notice; the pop-up's buttons then act on that index. A purchase is stored under the badge's
 * name, the key that Start reads to restore unlocked items and DisableButton reads to hide bought
 * badges. The badge and item lists run in parallel, so one index must mean the same item in both.
 */
#include "game/menus/ItemUnlockScript.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/frame/AudioManager.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/menus/RewardedVideoScript.h"
#include "game/menus/Wallet.h"

namespace game {

TV_REGISTER(ItemUnlockScript)

namespace {
void play(const char* sound) {
    if (AudioManager::instance) AudioManager::instance->Play(sound);
}
}  // namespace

void ItemUnlockScript::Reflect(engine::TypeBuilder<ItemUnlockScript>& t) {
    t.Field("lockButton", &ItemUnlockScript::lockButton)
        .Field("toUnlockItem", &ItemUnlockScript::toUnlockItem)
        .Field("buttonIndex", &ItemUnlockScript::buttonIndex)
        .Field("unlockPopUp", &ItemUnlockScript::unlockPopUp)
        .Field("notEnoughCoinPopUp", &ItemUnlockScript::notEnoughCoinPopUp)
        .Field("unlockSprite", &ItemUnlockScript::unlockSprite)
        .Field("unlockPS", &ItemUnlockScript::unlockPS)
        .Field("amountRequiredToUnlock", &ItemUnlockScript::amountRequiredToUnlock)
        .Field("unlockingText", &ItemUnlockScript::unlockingText)
        .Field("notEnoughCoinText", &ItemUnlockScript::notEnoughCoinText)
        .Handler("LockButtonPressed", &ItemUnlockScript::LockButtonPressed)
        .Handler("UnlockButtonPressed", &ItemUnlockScript::UnlockButtonPressed)
        .Handler("OkButtonPressed", &ItemUnlockScript::OkButtonPressed)
        .Handler("DisableButton", &ItemUnlockScript::DisableButton);
}

// An item with both a collider and a button counts as a collider item, the same order of
// preference as in SetItemLook.
bool ItemUnlockScript::IsButtonItem(const engine::GameObject& item) {
    return !item.GetComponent<engine::Collider2D>() && item.GetComponent<engine::Button>();
}

// A collider item is switched through its collider and tinted through its sprite; other items use
// their button and image. A null colour leaves the tint as it is.
void ItemUnlockScript::SetItemLook(engine::GameObject& item, const engine::Color* colour, bool enabled) {
    if (auto collider = item.GetComponent<engine::Collider2D>()) {
        if (auto sprite = item.GetComponent<engine::SpriteRenderer>(); sprite && colour) sprite->color = *colour;
        collider->SetEnabled(enabled);
        return;
    }
    if (auto image = item.GetComponent<engine::Image>(); image && colour) image->color = *colour;
    if (auto button = item.GetComponent<engine::Button>()) button->interactable = enabled;
}

void ItemUnlockScript::DisableBadge(engine::GameObject& badge) {
    if (auto collider = badge.GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
    if (auto button = badge.GetComponent<engine::Button>()) button->interactable = false;
}

void ItemUnlockScript::PutParentCanvasOnUiLayer(const engine::GameObject& item) {
    // The search begins above the item, so a canvas on the item itself is not touched, and it
    // stops at the nearest one found.
    for (engine::Transform* t = item.transform().parent(); t; t = t->parent())
        if (auto canvas = t->gameObject().GetComponent<engine::Canvas>()) {
            canvas->sortingLayerName = "UI_Layer";
            return;
        }
}

void ItemUnlockScript::Start() {
    rewardScript = engine::FindObjectOfType<RewardedVideoScript>(true);
    // Locked items stay as the scene has them.
    for (std::size_t i = 0; i < lockButton.size(); ++i) {
        // A key never stored reads as 0, which means locked. Renaming a badge object changes its
        // key, and a saved unlock would no longer be found.
        if (engine::PlayerPrefs::GetInt(lockButton[i]->name, 0) != 1) continue;
        lockButton[i]->SetActive(false);
        engine::GameObject& item = *toUnlockItem[i];
        if (IsButtonItem(item)) PutParentCanvasOnUiLayer(item);
        SetItemLook(item, &kUnlockedWhite, true);
    }
}

void ItemUnlockScript::LockButtonPressed(int index) {
    // Kept for the pop-up's buttons, which carry no index of their own.
    buttonIndex = index;
    play("Click");
    // Without a coin system in the scene the price counts as not met and the notice is shown.
    if (CoinCollectionSystem::instance && CoinCollectionSystem::instance->CheckAmount(amountRequiredToUnlock[index])) {
        openPopUp();
        return;
    }
    unlockPopUp->SetActive(false);
    notEnoughCoinPopUp->SetActive(true);
}

void ItemUnlockScript::setCaption(engine::GameObject& popUp, const engine::SpriteRef& sprite) {
    // The pop-up's hierarchy matters here: its second child is the board, and the board's first
    // child carries the caption image.
    engine::Transform& board = popUp.transform().GetChild(1);
    auto caption = board.GetChild(0).gameObject().GetComponent<engine::Image>();
    if (!caption) return;
    caption->sprite = sprite;
    caption->SetNativeSize();
}

void ItemUnlockScript::openPopUp() {
    // Under the input lock nothing opens and the clock keeps running.
    if (SettingHandler::isDrag) return;
    if (rewardScript) rewardScript->SetSceneButtonsShown(false);
    unlockPopUp->SetActive(true);
    engine::GameObject& item = *toUnlockItem[buttonIndex];
    if (auto image = item.GetComponent<engine::Image>()) image->color = kUnlockedWhite;
    // The caption lists may be shorter than the item list: with 3 pictures, index 3 leaves the
    // caption as it was.
    if (static_cast<std::size_t>(buttonIndex) < unlockingText.size()) setCaption(*unlockPopUp, unlockingText[buttonIndex]);
    if (static_cast<std::size_t>(buttonIndex) < notEnoughCoinText.size())
        setCaption(*notEnoughCoinPopUp, notEnoughCoinText[buttonIndex]);
    // Each way out of the pop-up must set this back to 1: both branches of UnlockButtonPressed do.
    engine::Time::timeScale = 0;
}

void ItemUnlockScript::UnlockButtonPressed(bool pressed) {
    if (!pressed) {
        play("Click");
        engine::Time::timeScale = 1;
        unlockPopUp->SetActive(false);
        closeLocked();
        return;
    }
    if (SettingHandler::isDrag) return;
    engine::Time::timeScale = 1;
    unlockPopUp->SetActive(false);
    engine::GameObject& badge = *lockButton[buttonIndex];
    // Paid and unlocked in one store batch, now: the deduction's animation
    // only shows it. The balance was checked when the pop-up opened; short
    // now, nothing is spent and the not-enough notice comes instead.
    const std::optional<CoinChange> paid = Wallet::Buy(amountRequiredToUnlock[buttonIndex], badge.name);
    if (!paid) {
        notEnoughCoinPopUp->SetActive(true);
        return;
    }
    // The badge stays visible until DisableButton runs, so it is made unpressable now to keep it
    // from being bought again.
    DisableBadge(badge);
    play("Unlock Sound");
    if (unlockPS) unlockPS->Play();
    // The deduction's end gives the video prompt's buttons back.
    if (CoinCollectionSystem::instance) CoinCollectionSystem::instance->ShowChange(*paid);
    // The name must match the handler registered in Reflect.
    Invoke("DisableButton", kBadgeHideDelay);
    SetItemLook(*toUnlockItem[buttonIndex], &kUnlockedWhite, true);
}

void ItemUnlockScript::OkButtonPressed() {
    if (SettingHandler::isDrag) return;
    play("Click");
    engine::Time::timeScale = 1;
    notEnoughCoinPopUp->SetActive(false);
    closeLocked();
}

// Shared ending of a refused or cancelled purchase: the badge is shown, the scene's buttons
// return, and the item is drawn white but cannot be used.
void ItemUnlockScript::closeLocked() {
    lockButton[buttonIndex]->SetActive(true);
    if (rewardScript) rewardScript->SetSceneButtonsShown(true);
    SetItemLook(*toUnlockItem[buttonIndex], &kUnlockedWhite, false);
}

void ItemUnlockScript::DisableButton() {
    // Runs a little after a purchase, by when another badge may have been
    // pressed (and buttonIndex moved on): the badges to hide are the bought
    // ones, whose keys are already stored.
    for (auto& badge : lockButton)
        if (engine::PlayerPrefs::GetInt(badge->name, 0) == 1) badge->SetActive(false);
}

}  // namespace game
