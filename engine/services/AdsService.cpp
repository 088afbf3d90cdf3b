/*
 * Builds the typed views on top of the one virtual CreateAd, so an implementation deals only in
 * handles and kinds.
 */
#include "engine/services/AdsService.h"

#include "engine/services/BannerView.h"
#include "engine/services/InterstitialAd.h"
#include "engine/services/RewardedAd.h"

namespace engine {

AdsService::~AdsService() = default;

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "ad";
}

BannerView AdsService::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
    return BannerView(CreateAd(AdKind::Banner, unitId, size, position));
}

InterstitialAd AdsService::CreateInterstitial(const std::string& unitId) {
    // CreateAd wants a size and a position for every kind; a full-screen ad just passes fixed
    // ones.
    return InterstitialAd(CreateAd(AdKind::Interstitial, unitId, AdSize::SmartBanner, AdPosition::Top));
}

RewardedAd AdsService::CreateRewarded(const std::string& unitId) {
    return RewardedAd(CreateAd(AdKind::Rewarded, unitId, AdSize::SmartBanner, AdPosition::Top));
}

}  // namespace engine
