#pragma once
// A screen of lockable items whose price is written on each badge (the text
// of the badge's first child). The pop-up offers three ways out: pay coins,
// close, or go and treat a patient first (the patient selection).
//
// A price label that is not a plain decimal number (digits only) is a
// content mistake: it is logged as an error and nothing is unlocked or spent.
#include <optional>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class UnlockingScript : public engine::Behaviour {
    TV_CLASS(UnlockingScript, engine::Behaviour)

    static constexpr float kBadgeHideDelay = 0.25f;
    static constexpr float kLeaveDelay = 0.8f;
    static constexpr const char* kSelectionScene = "SelectionScene";
    // Children of the pop-up's second child.
    static constexpr int kTreatmentButton = 1;
    static constexpr int kCoinButton = 2;
    static constexpr int kThirdButton = 3;

    engine::List<engine::Ref<engine::GameObject>> lockButton;
    engine::List<engine::Ref<engine::GameObject>> toUnlockItem;
    int buttonIndex = 0;
    engine::Ref<engine::GameObject> unlockPopUp;
    engine::Ref<engine::GameObject> notEnoughCoinPopUp;
    engine::SpriteRef unlockSprite;
    engine::Ref<engine::ParticleSystem> unlockPS;
    engine::Ref<engine::ParticleSystem> tapPS;

    void Start() override;

    void DisplayUnlockPopUp(int index);
    void UnlockButtonPressed();
    void CrossButton();
    void OkButtonPressed();
    void MinigameButtonPressed();
    void DisableButtonFromMinigame();
    void DisableButton();       // hides the badge at buttonIndex
    void OpenSelectionScene();  // the treatment button's way out

    // The whole text as a non-negative decimal integer; none otherwise.
    static std::optional<int> ParsePrice(const std::string& text);

    static void Reflect(engine::TypeBuilder<UnlockingScript>& t);

private:
    void setPopUpButtonsInteractable(int first, int last, bool interactable);
    static void setInteractiveItemsShown(bool shown);
    static void playAt(const engine::Ref<engine::ParticleSystem>& ps, const engine::GameObject& where);
};

}  // namespace game
