/*
 * Keeps a process-wide record of what the game asked of the platform and passes most requests on
 * through replaceable hooks. The setters store and log a change first, then run the hook, if there
 * is one, through Guarded. A web address goes through the allow-list, then into the record of
 * opened addresses, then to openURLHook, which by default starts xdg-open or a new browser tab.
 * All of this is static state that outlives any one runtime, so resetDevice is registered to put
 * it back between runs.
 */
#include "engine/device/Device.h"

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#elif defined(__unix__)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves this declaration to the program. It is passed to posix_spawnp so that xdg-open
// inherits this process's environment, which is how it finds the desktop session.
extern char** environ;
#endif

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace engine {
namespace {

bool isWildcard(std::string_view entry) { return entry.size() >= 2 && entry.substr(entry.size() - 2) == "/*"; }

// A wildcard must stop after a slash that follows a host, or "https://a.com*"
// would match "https://a.com.evil.com".
bool validEntry(std::string_view entry) {
    if (entry.empty()) return false;
    std::size_t star = entry.find('*');
    if (star == std::string_view::npos) return true;
    if (!isWildcard(entry) || star != entry.size() - 1) return false;
    std::size_t scheme = entry.find("://");
    if (scheme == std::string_view::npos || scheme == 0) return false;
    std::size_t hostStart = scheme + 3;
    std::size_t slash = entry.find('/', hostStart);
    return slash != std::string_view::npos && slash > hostStart;
}

bool containsNoCase(std::string_view s, std::string_view needle) {
    // Written as a sum because s.size() - needle.size() would wrap round for a text shorter than
    // the needle. The bound also keeps strncasecmp inside s, which need not end in a zero byte.
    for (std::size_t i = 0; i + needle.size() <= s.size(); ++i)
        if (strncasecmp(s.data() + i, needle.data(), needle.size()) == 0) return true;
    return false;
}

// The part of a URL after a wildcard entry's prefix must stay below it.
bool safeRest(std::string_view rest) {
    // Unsigned, so that bytes from 0x80 up do not turn negative and count as control characters.
    for (unsigned char c : rest)
        if (c <= 0x20 || c == 0x7f || c == '\\') return false;
    // Compared without case because "%2E" and "%2e" are the same escape. These are plain substring
    // tests, so a harmless "a..b" is refused too.
    for (std::string_view bad : {"..", "%2e", "%2f", "%5c", "%00"})
        if (containsNoCase(rest, bad)) return false;
    return true;
}

void resetDevice() { Device::ResetForTests(); }

}  // namespace

TV_RUN_STATE(resetDevice)

// ---- vibration ----------------------------------------------------------------

void Device::Vibrate(std::string_view line) {
    Log::Info(line);
    ++vibrateCount_;
    if (vibrateHook) Guarded(nullptr, "Device.vibrateHook", vibrateHook);
}

int Device::vibrateCount() { return vibrateCount_; }

// ---- network ------------------------------------------------------------------

NetworkReachability Device::internetReachability() { return reachability_; }

void Device::SetInternetReachability(NetworkReachability reachability) {
    if (reachability == reachability_) return;
    reachability_ = reachability;
    Log::Info("device: internet reachability " + EnumName(reachability));
}

// ---- web addresses ------------------------------------------------------------

void Device::SetAllowedURLs(std::vector<std::string> urls) {
    // The new list replaces the old one whole; an empty list lets nothing through.
    allowedURLs_.clear();
    for (auto& u : urls) {
        if (validEntry(u))
            allowedURLs_.push_back(std::move(u));
        else
            Log::Error("device: allowed URL \"" + u + "\" is neither an exact address nor a prefix ending in \"/*\" after a host; dropped");
    }
}

const std::vector<std::string>& Device::allowedURLs() { return allowedURLs_; }

bool Device::IsAllowedURL(const std::string& url) {
    for (const auto& entry : allowedURLs_) {
        if (!isWildcard(entry)) {
            if (url == entry) return true;
            continue;
        }
        std::string_view prefix(entry.data(), entry.size() - 1);
        if (url.size() >= prefix.size() && std::string_view(url).substr(0, prefix.size()) == prefix &&
            safeRest(std::string_view(url).substr(prefix.size())))
            return true;
    }
    return false;
}

// The pass has no name because holding one is the whole check. It is taken by value, so the caller
// gives it up even when the address is then refused.
bool Device::OpenURL(GatePass, const std::string& url) {
    if (!IsAllowedURL(url)) {
        Log::Error("device: refused to open \"" + url + "\": not an allowed address");
        return false;
    }
    Log::Info("device: open URL " + url);
    // Recorded before the hook runs, so the list holds the allowed requests, whether or not a
    // browser came up.
    openedURLs_.push_back(url);
    if (openURLHook) Guarded(nullptr, "Device.openURLHook", [&] { openURLHook(url); });
    return true;
}

const std::vector<std::string>& Device::openedURLs() { return openedURLs_; }

void Device::SystemOpenURL(const std::string& url) {
    // xdg-open would read a leading dash as an option.
    if (url.empty() || url[0] == '-') {
        Log::Error("device: will not pass \"" + url + "\" to xdg-open");
        return;
    }
    // Headless runs and tests record the address but start no browser.
    if (!launchesBrowser) {
        Log::Info("device: would open " + url);
        return;
    }
#if defined(__EMSCRIPTEN__)
    // A new tab, with no way back into this page from it.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
#elif defined(__unix__)
    // Copies, because posix_spawnp takes argv as non-const char pointers and url is const.
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        // posix_spawnp returns the error number instead of setting errno, hence strerror(rc).
        Log::Error("device: cannot start xdg-open for \"" + url + "\": " + std::strerror(rc));
        return;
    }
    // Reaped off the main thread so that a slow browser never stalls a frame.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error& e) {
        // std::thread throws when no thread can be started. The browser is already running by
        // then, so this is only a warning; the finished child stays a zombie until the game exits.
        Log::Warning(std::string("device: xdg-open runs unreaped: ") + e.what());
    }
#else
    Log::Error("device: opening \"" + url + "\" is not supported on this platform");
#endif
}

// ---- quitting -----------------------------------------------------------------

void Device::Quit() {
    if (!quitRequested_) Log::Info("device: quit requested");
    quitRequested_ = true;
}

bool Device::quitRequested() { return quitRequested_; }

// ---- screen sleep -------------------------------------------------------------

int Device::sleepTimeout() { return sleepTimeout_; }

void Device::SetSleepTimeout(int value) {
    // The two special values are -1 and -2, directly below the seconds, so one comparison rejects
    // everything from -3 down.
    if (value < SleepTimeout::SystemSetting) {
        Log::Error("device: sleep timeout " + std::to_string(value) + " is neither seconds nor a SleepTimeout value; ignored");
        return;
    }
    sleepTimeout_ = value;
    std::string what = value == SleepTimeout::NeverSleep      ? std::string("never sleep")
                       : value == SleepTimeout::SystemSetting ? std::string("system setting")
                                                              : std::to_string(value) + " s";
    Log::Info("device: screen sleep timeout " + what);
    // Setting the same value again logs and calls the hook again, unlike SetInternetReachability,
    // which returns early.
    if (sleepTimeoutHook) Guarded(nullptr, "Device.sleepTimeoutHook", [value] { sleepTimeoutHook(value); });
}

// These values repeat the initialisers in Device.h, so a changed default must be changed in both
// places. launchesBrowser is not touched, so the restored openURLHook starts a browser only where
// the app has turned that on.
void Device::ResetForTests() {
    vibrateCount_ = 0;
    vibrateHook = nullptr;
    reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
    openedURLs_.clear();
    openURLHook = &Device::SystemOpenURL;
    quitRequested_ = false;
    sleepTimeout_ = SleepTimeout::SystemSetting;
    sleepTimeoutHook = nullptr;
}

}  // namespace engine
