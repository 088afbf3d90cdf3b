/*
 * Turns button presses and level milestones into analytics reports: each handler, callable by
 * name, sends one fixed pair of scene and event to AnalyticsRelay. LevelClicked stores the chosen
 * level in levelNo, and the gameplay handlers send that number as text, so LevelClicked must come
 * first for them to name the player's choice.
 */
#include "game/frame/ReportEvents.h"

#include <string>

#include "game/frame/AnalyticsRelay.h"

namespace game {

TV_REGISTER(ReportEvents)

void ReportEvents::Reflect(engine::TypeBuilder<ReportEvents>& t) {
    t.Field("levelNo", &ReportEvents::levelNo)
        .Handler("PlayClicked", &ReportEvents::PlayClicked)
        .Handler("LevelClicked", &ReportEvents::LevelClicked)
        .Handler("PauseClicked", &ReportEvents::PauseClicked)
        .Handler("ResumeClicked", &ReportEvents::ResumeClicked)
        .Handler("Levelfailed", &ReportEvents::Levelfailed)
        .Handler("LevelCleared", &ReportEvents::LevelCleared)
        .Handler("GameplayStarted", &ReportEvents::GameplayStarted)
        .Handler("GameQuited", &ReportEvents::GameQuited);
}

void ReportEvents::PlayClicked() {
    // The one report sent without a level number.
    AnalyticsRelay::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::PlayButtonClicked);
}

void ReportEvents::LevelClicked(int levelNoSelected) {
    // Stored before reporting, since the report reads the field: LevelClicked(3) sends "3", and a
    // later PauseClicked on this object sends "3" too.
    levelNo = levelNoSelected;
    AnalyticsRelay::EventReport(analyticsScenes::LevelsSelection, analyticsGameEvents::LevelsSelected,
                                std::to_string(levelNo));
}

void ReportEvents::PauseClicked() {
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::PauseClicked, std::to_string(levelNo));
}

void ReportEvents::ResumeClicked() {
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::ResumedFromPause,
                                std::to_string(levelNo));
}

void ReportEvents::Levelfailed() {
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed, std::to_string(levelNo));
}

void ReportEvents::LevelCleared() {
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                std::to_string(levelNo));
}

void ReportEvents::GameplayStarted() {
    // Reports levelNo as it stands and does not set it; if LevelClicked has not run on this
    // object, the number is the field's initial or scene value.
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                std::to_string(levelNo));
}

void ReportEvents::GameQuited() {
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::QuitedGame, std::to_string(levelNo));
}

}  // namespace game
