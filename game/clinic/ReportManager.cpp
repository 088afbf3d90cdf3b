/*
 * Runs the report step as a chain of timed calls: Start schedules the walk, the walk schedules the
 * button, and a press on the button opens the pop-up. SelectionManager::selectedAnimal decides
 * both who walks and where the walk ends. The start and the completion of the step are each
 * reported to analytics.
 */
#include "game/clinic/ReportManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/DOTween.h"
#include "game/clinic/MiniGameSelection.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/AudioManager.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/SelectionManager.h"

namespace game {

TV_REGISTER(ReportManager)

void ReportManager::Reflect(engine::TypeBuilder<ReportManager>& t) {
    // ReportBtnDelay and ColliderDelay are started through Invoke by these same strings, so a
    // rename has to change both places.
    t.Field("Animals", &ReportManager::Animals)
        .Field("reportBtn", &ReportManager::reportBtn)
        .Field("selectionPop", &ReportManager::selectionPop)
        .Field("indictor", &ReportManager::indictor)
        .Field("mainScript", &ReportManager::mainScript)
        .Handler("ReportBtnDelay", &ReportManager::ReportBtnDelay)
        .Handler("ColliderDelay", &ReportManager::ColliderDelay)
        .Handler("ReportButtonPressed", &ReportManager::ReportButtonPressed);
}

void ReportManager::Start() {
    Invoke("ReportBtnDelay", kButtonDelay);
    // The carousel sits in the hidden pop-up.
    mainScript = engine::FindObjectOfType<MiniGameSelection>(true);
    engine::Log::Info(std::to_string(SelectionManager::selectedAnimal));
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                "Report Check Scene Started ");
}

void ReportManager::ReportBtnDelay() {
    // Used directly as an index into Animals, so the list needs an entry for each patient that can
    // be chosen.
    const int patient = SelectionManager::selectedAnimal;
    engine::Vector3 target = kOutsideTarget;
    if (patient == 2 || patient == 4) {
        target = kInsideTarget;
        engine::Log::Info("inside");
    } else {
        engine::Log::Info("Outside");
    }
    engine::DOMove(Animals[patient]->transform(), target, kWalkSeconds);
    // Counted from the start of the walk, not its end: the walk takes 1.0 s and the button wakes
    // at 1.5 s, which is 4.5 + 1.5 = 6 s after Start.
    Invoke("ColliderDelay", kColliderDelay);
}

void ReportManager::SetReportButtonCollider(bool on) {
    if (auto collider = reportBtn->GetComponent<engine::Collider2D>()) collider->SetEnabled(on);
}

void ReportManager::ColliderDelay() {
    SetReportButtonCollider(true);
    indictor->SetActive(true);
}

void ReportManager::ReportButtonPressed() {
    // isDrag is the shared input lock; a press that comes while it is held changes nothing.
    if (SettingHandler::isDrag) return;
    if (AudioManager::instance) {
        AudioManager::instance->Play("Click");
        AudioManager::instance->Play("Task Complete");
    }
    SetReportButtonCollider(false);
    selectionPop->SetActive(true);
    indictor->SetActive(false);
    // The scene counts as done once the reports are on show.
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                " Report Check Scene Completed ");
}

}  // namespace game
