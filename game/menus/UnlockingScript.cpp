/*
 * Runs a screen of locked items that are bought with coins or left for the patient selection.
 * lockButton and toUnlockItem are read by the same index, and DisplayUnlockPopUp stores that index
 * in buttonIndex for the pop-up's other handlers, so it has to run before them. Opening the pop-up
 * stops the time scale and sets the input lock SettingHandler::isDrag; a way out has to undo both,
 * partly later through Invoke or the coin animation. A badge's object name is also its preference
 * key: Wallet::Buy writes 1 under it and Start reads it back.
 */
#include "game/menus/UnlockingScript.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/menus/EnableDisableItems.h"
#include "game/menus/ItemUnlockScript.h"
#include "game/menus/Wallet.h"

namespace game {

TV_REGISTER(UnlockingScript)

namespace {
void click() {
    if (AudioManager::instance) AudioManager::instance->Play("Click");
}
}  // namespace

void UnlockingScript::Reflect(engine::TypeBuilder<UnlockingScript>& t) {
    t.Field("lockButton", &UnlockingScript::lockButton)
        .Field("toUnlockItem", &UnlockingScript::toUnlockItem)
        .Field("buttonIndex", &UnlockingScript::buttonIndex)
        .Field("unlockPopUp", &UnlockingScript::unlockPopUp)
        .Field("notEnoughCoinPopUp", &UnlockingScript::notEnoughCoinPopUp)
        .Field("unlockSprite", &UnlockingScript::unlockSprite)
        .Field("unlockPS", &UnlockingScript::unlockPS)
        .Field("tapPS", &UnlockingScript::tapPS)
        .Handler("DisplayUnlockPopUp", &UnlockingScript::DisplayUnlockPopUp)
        .Handler("UnlockButtonPressed", &UnlockingScript::UnlockButtonPressed)
        .Handler("CrossButton", &UnlockingScript::CrossButton)
        .Handler("OkButtonPressed", &UnlockingScript::OkButtonPressed)
        .Handler("MinigameButtonPressed", &UnlockingScript::MinigameButtonPressed)
        .Handler("DisableButtonFromMinigame", &UnlockingScript::DisableButtonFromMinigame)
        .Handler("DisableButton", &UnlockingScript::DisableButton)
        .Handler("OpenSelectionScene", &UnlockingScript::OpenSelectionScene);
}

// The digit check is needed because from_chars accepts a leading minus and stops without an error
// at the first character after a number. Without it "-5" would become a negative price, which any
// balance covers and which would add coins. "150" gives 150 and "007" gives 7; "", "+5", "1,000"
// and "2147483648" give none, the last because it overflows int.
std::optional<int> UnlockingScript::ParsePrice(const std::string& text) {
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;  // too large
    return value;
}

void UnlockingScript::Start() {
    for (std::size_t i = 0; i < lockButton.size(); ++i) {
        // Only a stored 1 counts as unlocked. Renaming a badge object would lose its stored
        // unlock, and two badges with the same name would share one.
        const bool unlocked = engine::PlayerPrefs::GetInt(lockButton[i]->name, 0) == 1;
        lockButton[i]->SetActive(!unlocked);
        ItemUnlockScript::SetItemLook(*toUnlockItem[i],
                                      unlocked ? &ItemUnlockScript::kUnlockedWhite : &ItemUnlockScript::kLockedAtStart,
                                      unlocked);
    }
}

void UnlockingScript::setInteractiveItemsShown(bool shown) {
    if (!EnableDisableItems::instance) return;
    if (shown)
        EnableDisableItems::instance->EnableInteractiveItems();
    else
        EnableDisableItems::instance->DisableInteractiveItems();
}

// The range includes last and is cut at the board's child count: with three children, a request
// for 1 to 3 changes 1 and 2. Children without a Button are passed over.
void UnlockingScript::setPopUpButtonsInteractable(int first, int last, bool interactable) {
    engine::Transform& board = unlockPopUp->transform().GetChild(1);
    for (int i = first; i <= last && i < board.childCount(); ++i)
        if (auto button = board.GetChild(i).gameObject().GetComponent<engine::Button>()) button->interactable = interactable;
}

void UnlockingScript::playAt(const engine::Ref<engine::ParticleSystem>& ps, const engine::GameObject& where) {
    if (!ps) return;
    engine::Transform& t = ps->transform();
    t.SetLocalPosition(CoinCollectionSystem::LocalTargetOver(ps->gameObject(), where));
    ps->Play();
}

void UnlockingScript::DisplayUnlockPopUp(int index) {
    click();
    engine::Time::timeScale = 0;
    SettingHandler::isDrag = true;
    buttonIndex = index;
    // MinigameButtonPressed turns these two off, so they are turned on again at each opening.
    setPopUpButtonsInteractable(kTreatmentButton, kCoinButton, true);
    setInteractiveItemsShown(false);
    unlockPopUp->SetActive(true);
}

void UnlockingScript::UnlockButtonPressed() {
    SettingHandler::isDrag = true;
    click();
    engine::GameObject& badge = *lockButton[buttonIndex];
    std::string label;
    // A badge with no child, or whose first child has no Text, leaves the label empty. ParsePrice
    // refuses that, so it ends in the same error path as a malformed price.
    if (badge.transform().childCount() > 0)
        if (auto text = badge.transform().GetChild(0).gameObject().GetComponent<engine::Text>()) label = text->text;
    const std::optional<int> price = ParsePrice(label);
    if (!price) {
        // Nothing is spent or unlocked; the pop-up stays so the child can close it.
        engine::Log::Error("UnlockingScript: the price label of \"" + badge.name + "\" is not a plain decimal number: \"" +
                           label + "\"");
        return;
    }
    // Paid and unlocked in one store batch, now: the deduction's animation
    // only shows it.
    const std::optional<CoinChange> paid =
        CoinCollectionSystem::instance ? Wallet::Buy(*price, badge.name) : std::nullopt;
    unlockPopUp->SetActive(false);
    // Empty when the balance is short and also when there is no CoinCollectionSystem; nothing was
    // spent in either case. The time scale stays 0 until OkButtonPressed. Past this return the
    // instance is known to exist, which is why ShowChange is called without a check.
    if (!paid) {
        notEnoughCoinPopUp->SetActive(true);
        return;
    }
    engine::Time::timeScale = 1;
    ItemUnlockScript::DisableBadge(badge);
    if (auto image = badge.GetComponent<engine::Image>()) image->sprite = unlockSprite;
    if (auto sprite = badge.GetComponent<engine::SpriteRenderer>()) sprite->sprite = unlockSprite;
    click();
    playAt(unlockPS, badge);
    // The deduction's end clears the input lock.
    CoinCollectionSystem::instance->ShowChange(*paid);
    // The delay keeps the new sprite in view for 0.25 s. DisableButton reads buttonIndex when it
    // runs, so the index must still point to this badge by then.
    Invoke("DisableButton", kBadgeHideDelay);
    ItemUnlockScript::SetItemLook(*toUnlockItem[buttonIndex], &ItemUnlockScript::kUnlockedWhite, true);
}

// Ends the pause and the input lock that a failed purchase leaves on, then puts the badge and the
// item back to their locked look.
void UnlockingScript::OkButtonPressed() {
    SettingHandler::isDrag = false;
    click();
    engine::Time::timeScale = 1;
    notEnoughCoinPopUp->SetActive(false);
    lockButton[buttonIndex]->SetActive(true);
    setInteractiveItemsShown(true);
    engine::GameObject& item = *toUnlockItem[buttonIndex];
    ItemUnlockScript::SetItemLook(item, item.name == "Door" ? nullptr : &ItemUnlockScript::kLockedGrey, false);
}

// Undoes the pause, the input lock and the hiding of items done by DisplayUnlockPopUp. It is also
// the way out after an unreadable price, where the pop-up was left open.
void UnlockingScript::CrossButton() {
    click();
    SettingHandler::isDrag = false;
    engine::Time::timeScale = 1;
    unlockPopUp->SetActive(false);
    setInteractiveItemsShown(true);
}

void UnlockingScript::MinigameButtonPressed() {
    engine::Time::timeScale = 1;
    // All three buttons go off at once, so a second press cannot start another way out during the
    // 0.8 s before the scene changes.
    setPopUpButtonsInteractable(kTreatmentButton, kThirdButton, false);
    // The copy in GameManager is static and outlives this scene; DisableButtonFromMinigame reads
    // it to find the badge again.
    GameManager::buttonIndex = buttonIndex;
    engine::Transform& board = unlockPopUp->transform().GetChild(1);
    if (board.childCount() > kTreatmentButton) playAt(tapPS, board.GetChild(kTreatmentButton).gameObject());
    setInteractiveItemsShown(false);
    Invoke("OpenSelectionScene", kLeaveDelay);
}

void UnlockingScript::OpenSelectionScene() {
    // The patient selection must not open with this screen's input lock on.
    SettingHandler::isDrag = false;
    engine::SceneManager::LoadScene(kSelectionScene);
}

// Works from the index saved by MinigameButtonPressed, not from this object's own buttonIndex.
void UnlockingScript::DisableButtonFromMinigame() { lockButton[GameManager::buttonIndex]->SetActive(false); }

void UnlockingScript::DisableButton() { lockButton[buttonIndex]->SetActive(false); }

}  // namespace game
