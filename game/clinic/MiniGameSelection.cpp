/*
 * Turns the report icons through their slots and checks the report that is tapped. A turn first
 * updates currentPos and the drawing order of each icon, then sets looks and starts the moves, and
 * gives the middle icon its taps back on arrival. A tap is judged by the slot of the checked icon:
 * a wrong report shows the cross, a right one records the visit's progress in treatedPatient and
 * leaves for the loading scene after a delay.
 */
#include "game/clinic/MiniGameSelection.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "game/clinic/ReportManager.h"
#include "game/frame/AudioManager.h"
#include "game/frame/LoadingScene.h"
#include "game/menus/SelectionManager.h"

namespace game {

TV_REGISTER(MiniGameSelection)
TV_STATIC(MiniGameSelection, treatedPatient)
TV_RUN_STATE(MiniGameSelection::ResetStatics)

void MiniGameSelection::Reflect(engine::TypeBuilder<MiniGameSelection>& t) {
    t.Field("positions", &MiniGameSelection::positions)
        .Field("gamesIcon", &MiniGameSelection::gamesIcon)
        .Field("currentPos", &MiniGameSelection::currentPos)
        .Field("cross", &MiniGameSelection::cross)
        .Field("tick", &MiniGameSelection::tick)
        .Field("next", &MiniGameSelection::next)
        .Field("back", &MiniGameSelection::back)
        .Field("mainScript", &MiniGameSelection::mainScript)
        .Handler("NextBackBtnClicked", &MiniGameSelection::NextBackBtnClicked)
        .Handler("GameIconClicked", &MiniGameSelection::GameIconClicked)
        .Handler("LoadSelectedGame", &MiniGameSelection::LoadSelectedGame)
        .Handler("ClosePanel", &MiniGameSelection::ClosePanel)
        .Handler("ActivatePanel", &MiniGameSelection::ActivatePanel);
}

void MiniGameSelection::Start() { mainScript = engine::FindObjectOfType<ReportManager>(true); }

static void play(const char* sound) {
    if (AudioManager::instance) AudioManager::instance->Play(sound);
}

void MiniGameSelection::applySibling(int icon) {
    const int slot = currentPos[icon];
    if (slot < 0 || slot >= static_cast<int>(kSlotTable.size())) return;
    gamesIcon[icon]->transform().SetSiblingIndex(kSlotTable[static_cast<std::size_t>(slot)].siblingIndex);
}

// Taps are switched off before the slot is checked, so an icon outside the table ends up not
// tappable.
void MiniGameSelection::applyLook(int icon) {
    engine::GameObject& go = *gamesIcon[icon];
    auto button = go.GetComponent<engine::Button>();
    if (button) button->interactable = false;
    const int slot = currentPos[icon];
    if (slot < 0 || slot >= static_cast<int>(kSlotTable.size())) return;
    const SlotLook& look = kSlotTable[static_cast<std::size_t>(slot)];
    go.transform().SetLocalScale(engine::Vector3{look.scale, look.scale, 0});
    if (button && look.tappable) button->interactable = true;
}

void MiniGameSelection::NextBackBtnClicked(bool status) {
    cross->SetActive(false);
    play("Report Next");
    const int slots = static_cast<int>(positions.size());
    const int icons = static_cast<int>(gamesIcon.size());
    for (int i = 0; i < icons; ++i) {
        // The reference writes the new slot straight into currentPos, wrapping at both ends. With
        // six positions, forward from 5 gives 0 and back from 0 gives 5.
        int& slot = currentPos[i];
        if (status) {
            if (++slot >= slots) slot = 0;
        } else {
            if (--slot < 0) slot = slots - 1;
        }
        applySibling(i);
    }
    // The icon turning into the middle takes taps once it is there: on its way
    // it passes under Back and Next, and a press there is theirs.
    const int turn = ++turns_;
    // This needs the slots from the loop above, since both the look and the target position are
    // read from currentPos.
    for (int j = 0; j < icons; ++j) {
        applyLook(j);
        auto button = gamesIcon[j]->GetComponent<engine::Button>();
        const bool arriving = button && button->interactable;
        if (arriving) button->interactable = false;
        auto move = engine::DOMove(gamesIcon[j]->transform(), positions[currentPos[j]]->position(), kTurnSeconds);
        if (arriving)
            move.OnComplete([this, j, turn] {
                // Two presses within 0.3 s leave turns_ at 2, so the first turn's callback,
                // holding 1, does nothing and only the second can enable its icon.
                if (turn != turns_) return;  // a later turn moved it on
                if (auto b = gamesIcon[j]->GetComponent<engine::Button>()) b->interactable = true;
            });
    }
}

// The index is not an icon number: it ends up in LoadingScene::sceneInd as the scene to load.
void MiniGameSelection::GameIconClicked(int index) { LoadSelectedGame(index); }

void MiniGameSelection::LoadSelectedGame(int gameNumber) {
    play("Report");
    // Only the middle icon can be tapped, so the slot of icon 1 tells which report is there.
    const int slot = currentPos[kCheckedIcon];
    // For patient 3, slot 3 is right at any time, while slot 5 is right only if treatedPatient is
    // already 3.
    if (!isRightReport(slot)) {
        play("Wrong Report");
        cross->SetActive(true);
        return;
    }
    play("Task Complete");
    cross->SetActive(false);
    tick->SetActive(true);
    next->SetActive(false);
    back->SetActive(false);
    // This must follow the check above, which reads the old value. The check-up clears the record,
    // so it cannot be chosen twice on the strength of one treatment.
    treatedPatient = slot == kCheckUpSlot ? -1 : SelectionManager::selectedAnimal;
    StartCoroutine(DelayLoad(gameNumber));
}

// The test for a non-negative treatedPatient keeps the "none" value of -1 from ever counting as a
// match.
bool MiniGameSelection::isRightReport(int slotOfCheckedIcon) {
    if (slotOfCheckedIcon == SelectionManager::selectedAnimal) return true;
    return slotOfCheckedIcon == kCheckUpSlot && treatedPatient >= 0 &&
           treatedPatient == SelectionManager::selectedAnimal;
}

void MiniGameSelection::ResetStatics() { treatedPatient = -1; }

engine::Routine MiniGameSelection::DelayLoad(int index) {
    co_await engine::WaitForSeconds(kLeaveDelay);
    ClosePanel();
    engine::Log::Info(std::to_string(currentPos[kCheckedIcon]) + " True");
    // The target index is stored before the loading scene is requested, so it is in place when
    // that scene starts.
    LoadingScene::sceneInd = index;
    engine::SceneManager::LoadScene(kLoadingScene);
}

void MiniGameSelection::ClosePanel() {
    engine::Transform& panel = transform();
    // The parent is hidden only when the shrink has finished; hiding it sooner would cut the
    // animation off.
    engine::DOScaleY(panel, 0.0f, kPanelSeconds).OnComplete([this] {
        if (auto* parent = transform().parent()) parent->gameObject().SetActive(false);
    });
    // The panel can close without a manager from Start, so the lookup is repeated here before the
    // report button gets its collider back.
    if (!mainScript) mainScript = engine::FindObjectOfType<ReportManager>(true);
    if (mainScript) mainScript->SetReportButtonCollider(true);
}

void MiniGameSelection::ActivatePanel() {
    // The parent goes active first, because ClosePanel left it inactive and the panel would grow
    // unseen. The scale stops at 0.8, not 1.
    if (auto* parent = transform().parent()) parent->gameObject().SetActive(true);
    engine::DOScaleY(transform(), kOpenScaleY, kPanelSeconds);
}

}  // namespace game
