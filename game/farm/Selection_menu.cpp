/*
 * Leads two menu choices through Leave(), which switches on the choice's sound, slides the menu
 * and then loads the scene. Start() shows the rating pop-up and opens the lock if the static count
 * says so; being static, count outlives this object until ResetStatics() clears it.
 */
#include "game/farm/Selection_menu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/RunState.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/services/RatePopup.h"
#include "engine/services/Services.h"
#include "engine/app/Config.h"
#include "engine/tween/DOTween.h"

namespace game {

TV_REGISTER(Selection_menu)
TV_RUN_STATE(Selection_menu::ResetStatics)
TV_STATIC(Selection_menu, count)

void Selection_menu::ResetStatics() { count = 0; }

void Selection_menu::Reflect(engine::TypeBuilder<Selection_menu>& t) {
    t.Field("Lock", &Selection_menu::Lock)
        .Field("Factory", &Selection_menu::Factory)
        .Field("farm", &Selection_menu::farm)
        .Field("factory", &Selection_menu::factory)
        .Field("moveit", &Selection_menu::moveit)
        .Handler("OnClickForm", &Selection_menu::OnClickForm)
        .Handler("OnClickFactory", &Selection_menu::OnClickFactory);
}

void Selection_menu::Start() {
    engine::Services::ratePopup().Show(engine::Config::Url("store"));
    // Only exactly 1 unlocks; with another value the lock and the button stay as the scene set
    // them up.
    if (count == 1) {
        if (Lock) Lock->SetActive(false);
        if (Factory) Factory->interactable = true;
    }
}

void Selection_menu::OnClickForm() { Leave(farm.get(), kFarmScene); }

void Selection_menu::OnClickFactory() {
    // The button may be pressed in a script even while locked; the lock holds.
    if (Factory && !Factory->interactable) return;
    // With no button assigned there is no sound owner, and Leave() goes on silently.
    Leave(Factory ? &Factory->gameObject() : nullptr, kFactoryScene);
}

void Selection_menu::Leave(engine::GameObject* soundOwner, int scene) {
    // A second tap while sliding away would load the next scene twice.
    if (leaving_) return;
    // Not cleared again here, so one menu object leaves at most once.
    leaving_ = true;
    engine::Ref<engine::AudioSource> audio;
    if (soundOwner) audio = soundOwner->GetComponent<engine::AudioSource>();
    if (audio) audio->SetEnabled(true);
    // Holds copies of audio and scene, since it may run 0.3 seconds after Leave() has returned.
    auto go = [audio, scene] {
        engine::SceneManager::LoadScene(scene);
        if (audio) audio->SetEnabled(false);
    };
    if (moveit) engine::DOMoveX(moveit->transform(), kSlideX, kSlideSeconds).OnComplete(go);
    else go();
}

}  // namespace game
