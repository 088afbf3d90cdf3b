#pragma once
// The ad-consent panel: asks the grown-ups whether ads may be picked for the
// player, and keeps the answer under "ConsentSet" (a decline stays a
// decline). Asked on the first launch; asked again from the settings panel
// (ReviewConsent), where either answer changes a grown-ups' setting and so
// goes through the parental gate first. The ads do not start from here on
// the first launch: the menu starts them once every first-launch question
// is answered. While the panel is up the ad banner is not drawn.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

class ConcentAndPolicy : public engine::Behaviour {
    TV_CLASS(ConcentAndPolicy, engine::Behaviour)

    static constexpr const char* kConsentKey = "ConsentSet";

    engine::Ref<engine::GameObject> consentPanel;
    engine::Ref<engine::GameObject> privacyPanel;
    // Shown only when the question is asked again: leaves it as it was.
    engine::Ref<engine::GameObject> closeButton;

    void Start() override;
    void OnDestroy() override;
    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();
    // The settings panel's "For grown-ups": the question again, answered
    // behind the gate.
    void ReviewConsent();
    void CloseReview();

    static void Reflect(engine::TypeBuilder<ConcentAndPolicy>& t);

private:
    void answer(int consent);
    void store(int consent);
    void showPanel(bool shown);
    static void initializeAds();

    bool reviewing_ = false;  // reached from the menu, not the first launch
    bool covering_ = false;
};

}  // namespace game
