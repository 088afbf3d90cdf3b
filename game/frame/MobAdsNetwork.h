#pragma once
// The game's one door to the ads SDK: a banner at the top, interstitials that
// rotate over InterstitialIds, and a rewarded video with success and failure
// actions. Lives from the first scene that holds it to the end of the run; a
// copy in a later scene removes itself. Every request is built here: keyword
// "game", and always non-personalised ("npa" = "1") and marked as directed at
// children, whatever the consent answer: the players are children.
//
// Nothing is asked of the SDK before the grown-ups have answered the consent
// question. A load that fails is tried again after a pause that doubles from
// kFirstRetrySeconds to kMaxRetrySeconds, starts over on a fill, and is cut
// short when the network comes back. The store page opens only through the
// parental gate. Pop-ups for grown-ups cover the banner while they are up.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/List.h"
#include "engine/services/AdRequest.h"
#include "engine/services/BannerView.h"
#include "engine/services/InterstitialAd.h"
#include "engine/services/RewardedAd.h"

namespace game {

class MobAdsNetwork : public engine::Behaviour {
    TV_CLASS(MobAdsNetwork, engine::Behaviour)

    // The SDK's public test units; scene data sets the real ones.
    static constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* kStoreDetailsUrl = "https://play.google.com/store/apps/details?id=";
    // Our own, beyond personalisation: every request says the app is for children.
    static constexpr const char* kChildDirectedExtra = "tag_for_child_directed_treatment";
    static constexpr double kFirstRetrySeconds = 1;
    static constexpr double kMaxRetrySeconds = 300;

    static inline engine::Ref<MobAdsNetwork> instance;
    static inline engine::BannerView bannerView;
    static inline engine::InterstitialAd interstitial;
    static inline engine::RewardedAd rewardedAd;
    static inline std::string outputMessage;
    // A full-screen ad (interstitial or rewarded video) is on screen, from its
    // opening to its close: the device's back key is not the game's then.
    static inline bool fullScreenUp = false;

    std::string BannerID = kTestBannerId;
    std::string RewardedVideoId = kTestRewardedId;
    engine::List<std::string> InterstitialIds;
    std::string PackageName;
    int interstitialCounter = -1;  // index into InterstitialIds of the one being loaded
    bool initialized = false;
    bool bannerUsed = true;
    bool intersitialUsed = true;
    bool rewardedAdUsed = true;
    std::function<void()> successAction;
    std::function<void()> failAction;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Once per run, and only once the consent question has an answer; later
    // calls return at once.
    void InitializeAds();
    static void showBanner();
    static void HideBanner();
    // A grown-ups' pop-up comes up (true) or goes (false): the banner is not
    // drawn while any is up, and comes back afterwards if it was showing.
    static void CoverBanner(bool covered);
    // Shows the current interstitial if it has loaded; otherwise nothing.
    static void ShowInterstitial();
    // At most one of the two runs: Success when the reward was earned, Fail
    // when no video was ready or it failed to show.
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
    // The game's store page, behind the parental gate; opened runs once it
    // has been opened.
    void RateUs();
    void OpenStorePage(std::function<void()> opened);

    // The OutputMessage property: kept, never read.
    static void OutputMessage(std::string message) { outputMessage = std::move(message); }

    // One request per load, from the stored consent.
    static engine::AdRequest CreateAdRequest();
    static bool StoredConsent();

    void RequestBanner();
    void RequestInterstitial(int index);  // load by index
    void LoadNextInterstitial();
    void CreateAndLoadRewardedAd();

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<MobAdsNetwork>& t);

    // A kind of ad whose load failed: when to try again, and how long the
    // pause after the next failure is.
    struct Retry {
        double nextDelay = kFirstRetrySeconds;
        double due = -1;  // unscaled time; below 0: nothing waiting
        bool waiting() const { return due >= 0; }
    };
    const Retry& interstitialRetry() const { return interstitialRetry_; }
    const Retry& rewardedRetry() const { return rewardedRetry_; }

private:
    static void applyBanner();
    void scheduleRetry(Retry& retry, const char* what);
    void retryNow();

    void subscribeBanner();
    void subscribeInterstitial();
    void subscribeRewarded();
    void onInitialized();

    // Initialize was asked for and has not reported yet: a second call
    // meanwhile must not start a second initialisation.
    bool initializing_ = false;
    Retry interstitialRetry_;
    Retry rewardedRetry_;
    bool bannerFailed_ = false;  // the last banner load failed: asked again when the network is back
    bool wasOffline_ = false;

    static inline int bannerCovers_ = 0;
    static inline bool bannerWanted_ = true;
};

}  // namespace game
