/*
 * Reduces each kind of report to send(), which logs the startup setting, queues one custom event
 * and flushes it.
 */
#include "game/frame/AnalyticsRelay.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Services.h"

namespace game {

// A quit from ExitPopUp, for example, sends the event "MainMenu" with "QuitedGame" as key and
// "Quit Game From Main Menu" as value.
void AnalyticsRelay::send(const std::string& name, const std::string& key, const std::string& value) {
    engine::AnalyticsService& analytics = engine::Services::analytics();
    engine::Log::Info(analytics.initializeOnStartup() ? "Initialize on Startup" : "Not Initialize on Startup");
    std::map<std::string, std::string> params{{key, value}};
    analytics.CustomEvent(name, std::move(params));
    // Flushing each time matters to callers like ExitPopUp::YesButton(), which quits right after
    // reporting.
    analytics.Flush();
}

void AnalyticsRelay::EventReport(analyticsScenes scene, analyticsGameEvents eventType,
                                 const std::string& parametersRequired) {
    send(engine::EnumName(scene), engine::EnumName(eventType), parametersRequired);
}

void AnalyticsRelay::EventReport(analyticsScenes scene, analyticsGameEvents eventType) {
    EventReport(scene, eventType, "None");
}

void AnalyticsRelay::EventReportAds(analyticsScenes scene, analyticsAdsEvents eventType, const std::string& /*abc*/) {
    send(engine::EnumName(scene), engine::EnumName(eventType), "None");
}

}  // namespace game
