/*
 * Runs the cow scene as a line of stages kept in the static counter. Start clears the state shared
 * with the feeding and can-loading classes, shows the feeding group and makes the first call to
 * OnClickNextScene. Each later call swaps the visible group for the next one and moves the counter
 * on, while ShowNextLater brings Next back after a wait. Walk-in is the exception: its counter
 * changes when the cow's tween completes, not when the call is made.
 */
#include "game/farm/MainSceneCowFeeding.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/tween/DOTween.h"
#include "game/farm/CustumSpriteAnimation.h"
#include "game/farm/Feeding.h"
#include "game/farm/MainMenu.h"
#include "game/farm/PlacementOfCans.h"
#include "game/farm/UpDownCan.h"
#include "game/frame/ScaleBtnEffect.h"

namespace game {

TV_REGISTER(MainSceneCowFeeding)
TV_RUN_STATE(MainSceneCowFeeding::ResetStatics)
TV_STATIC(MainSceneCowFeeding, counter)

void MainSceneCowFeeding::ResetStatics() { counter = 0; }

void MainSceneCowFeeding::Reflect(engine::TypeBuilder<MainSceneCowFeeding>& t) {
    t.Field("CowFeeding", &MainSceneCowFeeding::CowFeeding)
        .Field("CowMilk", &MainSceneCowFeeding::CowMilk)
        .Field("CowMilkPopUp", &MainSceneCowFeeding::CowMilkPopUp)
        .Field("MilkCanLoading", &MainSceneCowFeeding::MilkCanLoading)
        .Field("Cow", &MainSceneCowFeeding::Cow)
        .Field("MindGlow", &MainSceneCowFeeding::MindGlow)
        .Field("Next", &MainSceneCowFeeding::Next)
        .Field("items", &MainSceneCowFeeding::items)
        .Field("bell", &MainSceneCowFeeding::bell)
        .Field("SoundOn", &MainSceneCowFeeding::SoundOn)
        .Field("SoundOff", &MainSceneCowFeeding::SoundOff)
        .Field("Home", &MainSceneCowFeeding::Home)
        .Field("settingBtn", &MainSceneCowFeeding::settingBtn)
        .Handler("OnClickNextScene", &MainSceneCowFeeding::OnClickNextScene)
        .Handler("MusicBtnClicked", &MainSceneCowFeeding::MusicBtnClicked)
        .Handler("SettingBtnClicked", &MainSceneCowFeeding::SettingBtnClicked)
        .Handler("OnClickHome", &MainSceneCowFeeding::OnClickHome)
        .Handler("ItemsBoxColliders", &MainSceneCowFeeding::ItemsBoxColliders);
}

namespace {

// Unset references are skipped, so a group missing from the scene does not stop the rest of a
// stage change.
void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

void MainSceneCowFeeding::Start() {
    // A visit left halfway through Home must not count for this one: the cow
    // wants all four foods again and the truck all three cans.
    counter = 0;
    Feeding::temp.clear();
    PlacementOfCans::counter = 0;
    SetShown(CowFeeding, true);
    SetShown(CowMilk, false);
    SetShown(CowMilkPopUp, false);
    SetShown(MilkCanLoading, false);
    // With counter at 0 this takes the walk-in branch.
    OnClickNextScene();
}

void MainSceneCowFeeding::StartBubble(const engine::Ref<engine::GameObject>& mindGlow) {
    // The last food can finish being eaten after the child has moved on to milking.
    if (!mindGlow || !mindGlow->activeInHierarchy() || mindGlow->transform().childCount() == 0) return;
    if (auto bubble = mindGlow->transform().GetChild(0).gameObject().GetComponent<CustumSpriteAnimation>())
        bubble->AnimationStatus(true);
}

// The counter names the stage being left. Called at 1, it shows CowMilk and stores 2; at 2 it
// shows CowMilkPopUp and stores 3; at 3 it reaches default, which opens the loading and leaves the
// counter alone.
void MainSceneCowFeeding::OnClickNextScene() {
    engine::Log::Info("Closing Milkcan Loading");
    switch (counter) {
        case 0: {
            if (!Cow) return;
            // The walk lasts three seconds and Home can end the scene meanwhile, so the callback
            // tests self before touching any member.
            engine::Ref<MainSceneCowFeeding> self(this);
            engine::DOMove(Cow->transform(), kCowSpot, kWalkSeconds).SetEase(engine::Ease::Linear).OnComplete([self] {
                if (!self) return;
                if (auto anim = self->Cow ? self->Cow->GetComponent<engine::Animator>() : engine::Ref<engine::Animator>()) {
                    anim->SetEnabled(false);
                    anim->Rebind();
                }
                // MindGlow has to be shown before StartBubble, which returns early for an object
                // that is not active in the hierarchy.
                SetShown(self->MindGlow, true);
                if (self->bell) self->bell->SetEnabled(false);
                StartBubble(self->MindGlow);
                // Set only on arrival: while the cow is still walking the stage reads 0.
                counter = 1;
            });
            break;
        }
        case 1:
            SetShown(Next, false);
            SetShown(CowMilk, true);
            SetShown(CowFeeding, false);
            counter = 2;
            StartCoroutine(ShowNextLater());
            break;
        case 2:
            SetShown(Next, false);
            SetShown(CowMilkPopUp, true);
            SetShown(CowMilk, false);
            counter = 3;
            StartCoroutine(ShowNextLater());
            break;
        default:
            // Next can be pressed into this stage while a ShowNextLater is still waiting; stopping
            // it keeps Next from coming back during loading.
            StopAllCoroutines();
            SetShown(Next, false);
            SetShown(MilkCanLoading, true);
            SetShown(CowMilkPopUp, false);
            PulseCans();
            break;
    }
}

void MainSceneCowFeeding::PulseCans() {
    // The cans waiting for the truck breathe until one is picked up.
    if (!MilkCanLoading) return;
    // The search is not limited to this stage, so cans outside MilkCanLoading are filtered out by
    // their parent.
    for (auto* can : engine::FindObjectsOfType<UpDownCan>())
        if (can->transform().IsChildOf(MilkCanLoading->transform()))
            if (auto pulse = can->GetComponent<ScaleBtnEffect>()) pulse->startTween();
}

// Started on entering milking and the pop-up. The loading check comes after the wait because the
// stage may have changed in those three seconds.
engine::Routine MainSceneCowFeeding::ShowNextLater() {
    co_await engine::WaitForSeconds(kNextDelay);
    // Loading has no Next: the vehicle leaves by itself.
    if (MilkCanLoading && MilkCanLoading->activeSelf()) co_return;
    SetShown(Next, true);
}

// Turns a food's name into its place in items: "wheat" gives 2, so items[2] gets its collider
// switched on. The strings must match exactly, and the order of items must match this chain.
// Colliders enabled by earlier calls are left as they are.
void MainSceneCowFeeding::ItemsBoxColliders(const std::string& name) {
    engine::Log::Info(name);
    int i = -1;
    if (name == "corn") i = 0;
    else if (name == "leave") i = 1;
    else if (name == "wheat") i = 2;
    else if (name == "carrot") i = 3;
    // An unknown name leaves i at -1 and ends here, as does a list that is too short or an empty
    // entry.
    if (i < 0 || i >= items.Count() || !items[i]) return;
    items[i]->SetEnabled(true);
    // The asked-for food breathes in the basket so the child sees which one to give.
    if (auto pulse = items[i]->gameObject().GetComponent<ScaleBtnEffect>()) pulse->startTween();
}

void MainSceneCowFeeding::MusicBtnClicked() { MainMenu::ToggleSound(SoundOn, SoundOff); }

void MainSceneCowFeeding::SettingBtnClicked() { MainMenu::ToggleStrip(SoundOn, SoundOff, Home, settingBtn); }

// The counter is static and outlives the scene, so it is put back before the menu loads.
void MainSceneCowFeeding::OnClickHome() {
    counter = 0;
    engine::SceneManager::LoadScene(kMenuScene);
}

}  // namespace game
