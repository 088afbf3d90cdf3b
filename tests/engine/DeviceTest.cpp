// Device services: what reaches the platform hooks, what is refused, and
// that run state resets.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/device/Device.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GatePassMint.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::Pass;

namespace {

// Drives the static Device services and checks both what they report and what reaches the platform
// hooks. Each test starts with openURLHook replaced by a recorder that appends to launched, so a
// test can tell a URL that was passed on from one that was stopped. Device and Log keep static
// state shared by all tests, which is why TearDown has to undo what a test configured. A test that
// opens URLs through OpenURL first sets the allow-list, then hands over a fresh Pass() with each
// call.
class DeviceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Device::openURLHook = [this](const std::string& url) { launched.push_back(url); };
    }
    void TearDown() override {
        Device::SetAllowedURLs({});  // configuration outlives ResetRunState
        // Also drops the openURLHook lambda, which captures this and would otherwise point at a
        // destroyed fixture once the test ends.
        ResetRunState();
        EngineTest::TearDown();
    }
    std::vector<std::string> launched;
};

// Leaving the game without the gate's pass is a compile error, not a check.
static_assert(!std::is_default_constructible_v<GatePass>, "only the gate makes a pass");
// With no copy constructor, a named pass cannot be handed to OpenURL by value a second time.
static_assert(!std::is_copy_constructible_v<GatePass>, "a pass is used once");
static_assert(!std::is_invocable_v<decltype(&Device::OpenURL), const std::string&>, "OpenURL wants a pass");
// The positive counterpart keeps the previous assertion meaningful: that one would also hold if
// OpenURL merely took a different URL type.
static_assert(std::is_invocable_v<decltype(&Device::OpenURL), GatePass, const std::string&>);

TEST_F(DeviceTest, OpenURLOpensOnlyAllowedAddresses) {
    Device::SetAllowedURLs({
        "https://allowed.example/",
        "https://shop.example/apps/*",
        "market://details?id=com.tinyvet",
    });
    ASSERT_EQ(Device::allowedURLs().size(), 3u) << "every entry is well formed";
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        // exact entries match only themselves
        {"https://allowed.example/", true},
        {"https://allowed.example", false},
        {"https://allowed.example/page", false},
        {"https://allowed.example/../evil", false},
        {"https://allowed.example.evil.com", false},
        {"https://allowed.example.evil.com/", false},
        {"HTTPS://ALLOWED.EXAMPLE/", false},
        {"market://details?id=com.tinyvet", true},
        {"market://details?id=com.tinyvet.evil", false},
        // a "/*" entry: anything below its path, and nothing that leaves it
        {"https://shop.example/apps/", true},
        {"https://shop.example/apps/tinyvet?ref=game&x=1", true},
        {"https://shop.example/apps/../admin", false},
        {"https://shop.example/apps/%2e%2e/admin", false},
        {"https://shop.example/apps/%2E%2E/admin", false},
        {"https://shop.example/apps/a%2Fb", false},
        {"https://shop.example/apps/..\\admin", false},
        {"https://shop.example/apps/a b", false},
        {"https://shop.example/apps/a\nb", false},
        {"https://shop.example/apps", false},
        {"https://shop.example/appsx", false},
        {"https://shop.example.evil.com/apps/x", false},
        {"http://shop.example/apps/x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // All rows share the same assertions, so the trace tells which URL failed.
        SCOPED_TRACE(c.url);
        launched.clear();
        // The error count and the text search below must see this row's lines only.
        Log::ClearLines();
        // openedURLs keeps growing across rows, unlike launched, so each row compares with the
        // size before its own call.
        const auto openedBefore = Device::openedURLs().size();

        bool got = Device::OpenURL(Pass(), c.url);
        EXPECT_EQ(got, c.opens) << "expected " << (c.opens ? "opened" : "refused") << ", got the opposite";
        if (c.opens) {
            EXPECT_EQ(launched, std::vector<std::string>{c.url}) << "the hook gets the URL as given";
            // Stops here on a mismatch, so back() is not called on an empty list.
            ASSERT_EQ(Device::openedURLs().size(), openedBefore + 1);
            EXPECT_EQ(Device::openedURLs().back(), c.url);
            EXPECT_EQ(Log::Count(LogLevel::Error), 0);
        } else {
            EXPECT_TRUE(launched.empty()) << "a refused URL must not reach the hook";
            EXPECT_EQ(Device::openedURLs().size(), openedBefore) << "a refused URL is not recorded";
            // The quotes are part of the searched text, so a line naming a longer URL that merely
            // starts with this one does not match.
            EXPECT_TRUE(Log::Contains(LogLevel::Error, std::string("\"") + c.url + "\""))
                << "the refusal is an error naming the URL";
        }
    }
}

TEST_F(DeviceTest, MalformedAllowListEntriesAreDroppedWithAnError) {
    Device::SetAllowedURLs({
        "https://a.example*",   // would let a.example.evil.com through
        "https://*",            // no host
        "https:///*",           // empty host
        "https://b.example/x*y",
        "*",
        "",
        "https://ok.example/*",
    });
    // Bad entries are dropped one by one: of the seven given, the valid one survives and the other
    // six each log an error.
    EXPECT_EQ(Device::allowedURLs(), std::vector<std::string>{"https://ok.example/*"});
    EXPECT_EQ(Log::Count(LogLevel::Error), 6) << "one error per dropped entry";
    EXPECT_FALSE(Device::OpenURL(Pass(), "https://a.example.evil.com"));
    EXPECT_FALSE(Device::OpenURL(Pass(), "https://anything.example/"));
    EXPECT_TRUE(Device::OpenURL(Pass(), "https://ok.example/page"));
}

TEST_F(DeviceTest, AThrowingHookIsLoggedAndTheCallStillCounts) {
    Device::SetAllowedURLs({"https://allowed.example/"});
    // Replaces the fixture's recorder, so launched stays empty in this test.
    Device::openURLHook = [](const std::string&) { throw std::runtime_error("no browser"); };
    Device::vibrateHook = [] { throw std::runtime_error("no motor"); };

    // The exception must not escape to the caller. The result is still true because the allow-list
    // accepted the URL.
    EXPECT_TRUE(Device::OpenURL(Pass(), "https://allowed.example/"));
    Device::Vibrate();
    EXPECT_EQ(Device::vibrateCount(), 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no browser"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no motor"));
}

TEST_F(DeviceTest, VibrateLogsCountsAndCallsTheHook) {
    int rumbles = 0;
    Device::vibrateHook = [&] { ++rumbles; };
    EXPECT_EQ(Device::vibrateCount(), 0);
    for (int i = 1; i <= 3; ++i) {
        Device::Vibrate();
        EXPECT_EQ(Device::vibrateCount(), i);
        EXPECT_EQ(rumbles, i);
    }
    int logged = 0;
    // Each comparison adds 0 or 1, so only Info lines whose whole text is "Vibrate" count.
    for (auto& l : Log::Lines()) logged += l.level == LogLevel::Info && l.text == "Vibrate";
    EXPECT_EQ(logged, 3) << "each vibration is one \"Vibrate\" info line";
}

TEST_F(DeviceTest, QuitSetsTheFlagTheMainLoopReads) {
    EXPECT_FALSE(Device::quitRequested());
    Device::Quit();
    EXPECT_TRUE(Device::quitRequested());
    // A second call must leave the flag set, not toggle it.
    Device::Quit();
    EXPECT_TRUE(Device::quitRequested());
}

TEST_F(DeviceTest, ReachabilityDefaultsToLocalNetworkAndFollowsTheSetter) {
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    // The default comes last, so the setter has to move away from it and then back.
    for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                   NetworkReachability::ReachableViaLocalAreaNetwork}) {
        Device::SetInternetReachability(r);
        EXPECT_EQ(Device::internetReachability(), r) << "expected " << EnumName(r) << ", got "
                                                     << EnumName(Device::internetReachability());
    }
}

TEST_F(DeviceTest, SleepTimeoutSetterLogsAndCallsTheHook) {
    std::vector<int> seen;
    Device::sleepTimeoutHook = [&](int v) { seen.push_back(v); };
    EXPECT_EQ(Device::sleepTimeout(), SleepTimeout::SystemSetting);

    Device::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Device::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "never sleep"));
    Device::SetSleepTimeout(30);
    EXPECT_EQ(Device::sleepTimeout(), 30);

    // A refused value leaves the stored 30 alone, skips the hook and logs an error naming the
    // number.
    Device::SetSleepTimeout(-3);
    EXPECT_EQ(Device::sleepTimeout(), 30) << "an invalid value is ignored";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "-3"));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(seen, (std::vector<int>{SleepTimeout::NeverSleep, 30})) << "the hook sees only accepted values";
}

TEST_F(DeviceTest, ResetRunStatePutsTheDeviceBack) {
    // Everything is moved off its default first; otherwise the checks after the reset would pass
    // even if it did nothing.
    Device::SetAllowedURLs({"https://allowed.example/"});
    Device::vibrateHook = [] {};
    Device::sleepTimeoutHook = [](int) {};
    Device::Vibrate();
    Device::OpenURL(Pass(), "https://allowed.example/");
    Device::Quit();
    Device::SetInternetReachability(NetworkReachability::NotReachable);
    Device::SetSleepTimeout(SleepTimeout::NeverSleep);

    ResetRunState();

    EXPECT_EQ(Device::vibrateCount(), 0);
    EXPECT_TRUE(Device::openedURLs().empty());
    EXPECT_FALSE(Device::quitRequested());
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Device::sleepTimeout(), SleepTimeout::SystemSetting);
    EXPECT_FALSE(Device::vibrateHook);
    EXPECT_FALSE(Device::sleepTimeoutHook);
    // target() returns null unless the stored callable has exactly this function pointer type, so
    // a leftover lambda is caught before the pointer is compared with SystemOpenURL.
    auto* target = Device::openURLHook.target<void (*)(const std::string&)>();
    ASSERT_NE(target, nullptr) << "the URL hook is back to the system default";
    EXPECT_EQ(*target, &Device::SystemOpenURL);
    EXPECT_EQ(Device::allowedURLs(), std::vector<std::string>{"https://allowed.example/"})
        << "the allow-list is configuration, not run state";
}

TEST_F(DeviceTest, TheSystemOpenerReportsALauncherThatCannotStart) {
    const char* old = getenv("PATH");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    // This directory is never created here, so looking up xdg-open through PATH finds nothing.
    std::string empty = (std::filesystem::temp_directory_path() / "tinyvet-no-such-bin").string();
    setenv("PATH", empty.c_str(), 1);
    // Switched on only around this call, so that a real launch is attempted and fails.
    Device::launchesBrowser = true;
    Device::SystemOpenURL("https://allowed.example/");
    Device::launchesBrowser = false;
    // PATH belongs to the whole process, so later tests would inherit the bogus one.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "cannot start xdg-open")) << "a failed launch is logged";
}

TEST_F(DeviceTest, WithoutADesktopSessionNoBrowserStarts) {
    // Calls the system opener directly, bypassing the allow-list and the hook; the log line is the
    // only result checked.
    Device::SystemOpenURL("https://allowed.example/");
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "would open https://allowed.example/"));
}

TEST_F(DeviceTest, TheSystemOpenerRefusesWhatXdgOpenWouldReadAsAnOption) {
    // A leading dash would make the argument an option instead of an address, so the opener has
    // its own check, independent of the allow-list.
    Device::SystemOpenURL("--help");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "\"--help\""));
}

}  // namespace
