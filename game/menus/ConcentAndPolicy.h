#pragma once
// The ad-consent panel: asks once whether ads may be picked for the player;
// either answer starts the ads, and the answer is kept under "ConsentSet".
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

class ConcentAndPolicy : public engine::Behaviour {
    TV_CLASS(ConcentAndPolicy, engine::Behaviour)

    static constexpr const char* kConsentKey = "ConsentSet";

    engine::Ref<engine::GameObject> consentPanel;
    engine::Ref<engine::GameObject> privacyPanel;

    void Start() override;
    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();

    static void Reflect(engine::TypeBuilder<ConcentAndPolicy>& t);

private:
    void answer(int consent);
    static void initializeAds();
};

}  // namespace game
