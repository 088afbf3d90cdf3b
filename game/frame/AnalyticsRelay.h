#pragma once
// Turns the game's enum-coded events into named custom events of the
// analytics service: the event is named after the scene member, and carries
// one parameter keyed by the event member's name.
#include <string>

#include "engine/core/TypeInfo.h"

namespace game {

TV_ENUM(analyticsScenes, MainMenu, LevelsSelection, GamePlay, MiniGame, Loading, PizzaSelection)
TV_ENUM(analyticsGameEvents, EnterInGame, PlayButtonClicked, LevelsSelected, LevelFailed, LevelCompleted,
        PauseClicked, ResumedFromPause, ReturnToMenuFromPause, LevelRestarted, NextLevelClicked,
        MovedToMainMenuFromLevelFail, MovedToMainMenuFromLevelComplete, QuitedGame, GamePlayStartWithLevel,
        LevelSelectionStart)
TV_ENUM(analyticsAdsEvents, Banner, Interstitial, RewardedAdShown, RewardGiven)

class AnalyticsRelay {
public:
    AnalyticsRelay() = delete;

    using analyticsScenes = game::analyticsScenes;
    using analyticsGameEvents = game::analyticsGameEvents;
    using analyticsAdsEvents = game::analyticsAdsEvents;

    static void EventReport(analyticsScenes scene, analyticsGameEvents eventType,
                            const std::string& parametersRequired);
    static void EventReport(analyticsScenes scene, analyticsGameEvents eventType);
    // abc says what the caller was doing; the service gets "None".
    static void EventReportAds(analyticsScenes scene, analyticsAdsEvents eventType, const std::string& abc);

private:
    static void send(const std::string& name, const std::string& key, const std::string& value);
};

}  // namespace game
