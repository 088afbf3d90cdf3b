#pragma once
// A screen of lockable items with prices from a list: pressing a lock badge
// opens the unlock pop-up with the item's caption (or the not-enough-coins
// pop-up), and paying unlocks the item for good under the badge's object
// name. Each item is either a scene sprite with a 2D collider or a UI button
// with an image.
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class RewardedVideoScript;

class ItemUnlockScript : public engine::Behaviour {
    TV_CLASS(ItemUnlockScript, engine::Behaviour)

    static constexpr float kBadgeHideDelay = 0.25f;
    static constexpr engine::Color kUnlockedWhite{1, 1, 1, 1};
    static constexpr engine::Color kLockedAtStart{1, 1, 1, 0.5f};
    static constexpr engine::Color kLockedGrey{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};

    engine::List<engine::Ref<engine::GameObject>> lockButton;
    engine::List<engine::Ref<engine::GameObject>> toUnlockItem;
    int buttonIndex = 0;
    engine::Ref<engine::GameObject> unlockPopUp;
    engine::Ref<engine::GameObject> notEnoughCoinPopUp;
    engine::SpriteRef unlockSprite;
    engine::Ref<engine::ParticleSystem> unlockPS;
    engine::List<int> amountRequiredToUnlock;
    engine::List<engine::SpriteRef> unlockingText;
    engine::List<engine::SpriteRef> notEnoughCoinText;
    engine::Ref<RewardedVideoScript> rewardScript;

    void Start() override;

    void LockButtonPressed(int index);
    void UnlockButtonPressed(bool pressed);
    void OkButtonPressed();
    void DisableButton();  // hides the badges of the items bought

    // ---- shared with UnlockingScript ----------------------------------
    // The item's look: a sprite item's colour and collider, a button item's
    // image colour and interactable flag. colour == nullptr leaves it.
    static void SetItemLook(engine::GameObject& item, const engine::Color* colour, bool enabled);
    static bool IsButtonItem(const engine::GameObject& item);
    // A badge stops taking presses: its button or its collider.
    static void DisableBadge(engine::GameObject& badge);
    static void PutParentCanvasOnUiLayer(const engine::GameObject& item);

    static void Reflect(engine::TypeBuilder<ItemUnlockScript>& t);

private:
    void openPopUp();
    // Gives the scene back after a pop-up: the badge, the video prompt's buttons, the item's locked look.
    void closeLocked();
    static void setCaption(engine::GameObject& popUp, const engine::SpriteRef& sprite);
};

}  // namespace game
