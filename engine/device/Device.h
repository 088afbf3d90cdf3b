#pragma once
// What the game asks of the device: vibration, network reachability, opening
// a web address, quitting, and the screen's sleep timeout. Each effect on the
// platform goes through a hook, so that the app can route it and tests can
// watch it; what was asked for is also counted or recorded here.
//
// Run state: ResetRunState() (through ResetForTests) puts counters, records,
// flags and hooks back to their defaults. The URL allow-list is configuration
// and is kept.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TypeInfo.h"
#include "engine/device/GatePass.h"

namespace engine {

TV_ENUM(NetworkReachability, NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork)

// Values of Device::sleepTimeout besides a number of seconds.
namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Device {
public:
    Device() = delete;

    // ---- vibration ----------------------------------------------------------
    // Logs line (one line per vibration: a caller with its own wording passes
    // it here instead of logging twice), counts it and calls vibrateHook
    // (rumble, where there is one).
    static void Vibrate(std::string_view line = "Vibrate");
    static int vibrateCount();
    static inline std::function<void()> vibrateHook;

    // ---- network ------------------------------------------------------------
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // ---- web addresses ------------------------------------------------------
    // The addresses OpenURL may open. An entry is matched exactly, unless it
    // ends in "/*" after a host ("https://example.com/apps/*"): then any URL
    // that starts with the entry before the "*" matches, as long as the rest
    // holds no "..", no encoded dot or slash, no backslash and no whitespace
    // or control character, so that it cannot leave that path. An entry of
    // any other shape is logged and dropped.
    static void SetAllowedURLs(std::vector<std::string> urls);
    static const std::vector<std::string>& allowedURLs();
    static bool IsAllowedURL(const std::string& url);
    // Hands an allowed url to openURLHook and records it (true); refuses
    // anything else with a logged error (false). Leaving the game takes the
    // pass that only the parental gate's right answer gives.
    static bool OpenURL(GatePass pass, const std::string& url);
    static const std::vector<std::string>& openedURLs();
    // The desktop default: starts `xdg-open url` (no shell); a failure is logged.
    static void SystemOpenURL(const std::string& url);
    // Only a desktop window session really starts a browser; the app turns it on.
    static inline bool launchesBrowser = false;
    static inline std::function<void(const std::string&)> openURLHook = &Device::SystemOpenURL;

    // ---- quitting -----------------------------------------------------------
    // Asks the main loop to end after this frame.
    static void Quit();
    static bool quitRequested();

    // ---- screen sleep -------------------------------------------------------
    // Seconds of inactivity before the screen sleeps, or a SleepTimeout value.
    static int sleepTimeout();
    // Logs the change and calls sleepTimeoutHook; a value below
    // SleepTimeout::SystemSetting is logged as an error and ignored.
    static void SetSleepTimeout(int value);
    static inline std::function<void(int)> sleepTimeoutHook;

    static void ResetForTests();

private:
    static inline int vibrateCount_ = 0;
    static inline NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
    static inline std::vector<std::string> allowedURLs_;
    static inline std::vector<std::string> openedURLs_;
    static inline bool quitRequested_ = false;
    static inline int sleepTimeout_ = SleepTimeout::SystemSetting;
};

}  // namespace engine
