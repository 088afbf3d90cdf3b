#pragma once
// Where engine and game code reach the outside services. Each is one
// process-wide object: the offline implementation unless a test installs a
// replacement. ResetRunState() puts fresh defaults back.
#include <memory>

namespace engine {

class AdsService;
class AdsSimulation;
class AnalyticsService;
class OfflineAnalytics;
class VirtualInput;
class DailyRewardCalendar;
class RatePopup;

class Services {
public:
    static AdsService& ads();
    // The installed ads service when it is the simulation, else nullptr.
    static AdsSimulation* adsSimulation();
    // Installs a replacement; nullptr puts a fresh simulation back.
    static void SetAds(std::unique_ptr<AdsService> ads);

    static AnalyticsService& analytics();
    // The installed analytics when they are the offline ones, else nullptr.
    static OfflineAnalytics* offlineAnalytics();
    // Installs a replacement; nullptr puts fresh offline analytics back.
    static void SetAnalytics(std::unique_ptr<AnalyticsService> analytics);

    static VirtualInput& virtualInput();
    static DailyRewardCalendar& dailyRewards();
    static RatePopup& ratePopup();

    // Fresh defaults for every service.
    static void Reset();
};

}  // namespace engine
