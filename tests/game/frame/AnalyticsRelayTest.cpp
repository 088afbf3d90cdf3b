// The analytics relay: event and parameter names from the enums, values as
// given, one flush per event; and the buttons' ReportEvents.
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/OfflineAnalytics.h"
#include "engine/services/Services.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/ReportEvents.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Log;
using game::analyticsAdsEvents;
using game::analyticsGameEvents;
using game::analyticsScenes;
using game::AnalyticsRelay;

// The tests here send events through the relay's two static calls, or through the handlers of
// ReportEvents, and read back what reached the analytics service. Most look at the newest event
// the offline service holds; one reads the line written to disk, and one puts a recorder in the
// service's place to see events and flushes in order.
class AnalyticsRelayTest : public enginetest::EngineTest {
protected:
    const std::deque<engine::AnalyticsEvent>& events() { return engine::Services::offlineAnalytics()->events(); }
    // Puts event name, parameter names and values into one string, so a single comparison covers
    // them all, as in "GamePlay | LevelFailed = [4]". The brackets make blanks at either end of a
    // value visible. With no event it returns a fixed text, because back() on an empty deque is
    // undefined.
    std::string Last() {
        if (events().empty()) return "<no event>";
        const auto& e = events().back();
        std::string s = e.name;
        for (auto& [k, v] : e.params) s += " | " + k + " = [" + v + "]";
        return s;
    }
};

// Counts what reaches the service.
class RecordingAnalytics : public engine::AnalyticsService {
public:
    void SetInitializeOnStartup(bool on) override { startup = on; }
    bool initializeOnStartup() const override { return startup; }
    // Keeps the name and the number of parameters, not their contents: one parameter gives "event
    // GamePlay (1)".
    void CustomEvent(std::string name, std::map<std::string, std::string> params) override {
        calls.push_back("event " + name + " (" + std::to_string(params.size()) + ")");
    }
    void Flush() override { calls.push_back("flush"); }
    bool startup = true;
    std::vector<std::string>& calls = shared();
    // The recorder itself is handed over to Services, so the test reads the calls through this
    // static list. It outlives each recorder and has to be cleared before use.
    static std::vector<std::string>& shared() {
        static std::vector<std::string> v;
        return v;
    }
};

TEST_F(AnalyticsRelayTest, TheLoadingInterstitialLineIsExactlyTheNamedEvent) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("tinyvet-relay-" + std::to_string(::getpid()))).string();
    // Only the first line is read below, so a file left by an earlier process with the same id
    // must not be there.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(engine::Services::offlineAnalytics()->Open(dir));
    AnalyticsRelay::EventReportAds(analyticsScenes::Loading, analyticsAdsEvents::Interstitial, "ShowInterstitial");
    // The file is read while the service still has it open, so the line is found only if it has
    // already been flushed.
    std::ifstream in(dir + "/analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // The ordered variant keeps the keys as they stand in the file, so the dump below also checks
    // their order.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
    EXPECT_TRUE(j.at("time").is_number());
    // The time differs on every run; it is checked for its type and then removed so that the rest
    // can be compared exactly.
    j.erase("time");
    EXPECT_EQ(j.dump(), R"({"name":"Loading","params":{"Interstitial":"None"}})");
    engine::Services::offlineAnalytics()->Close();
    std::filesystem::remove_all(dir);
}

TEST_F(AnalyticsRelayTest, NamesComeFromTheEnumsAndValuesGoAsGiven) {
    struct Case {
        analyticsScenes scene;
        analyticsGameEvents event;
        std::string value;
        std::string expected;
    };
    // The values carry outer and doubled blanks, and one is empty: an empty value must stay [],
    // unlike the omitted one further down, which becomes [None].
    const Case cases[] = {
        {analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted, " Lion Scene Completed ",
         "GamePlay | LevelCompleted = [ Lion Scene Completed ]"},
        {analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel, "Bag Pack  Scene Started ",
         "GamePlay | GamePlayStartWithLevel = [Bag Pack  Scene Started ]"},
        {analyticsScenes::MainMenu, analyticsGameEvents::EnterInGame, "First Time Enter in Game",
         "MainMenu | EnterInGame = [First Time Enter in Game]"},
        {analyticsScenes::MainMenu, analyticsGameEvents::QuitedGame, "Quit Game From Main Menu",
         "MainMenu | QuitedGame = [Quit Game From Main Menu]"},
        {analyticsScenes::PizzaSelection, analyticsGameEvents::LevelSelectionStart, "",
         "PizzaSelection | LevelSelectionStart = []"},
    };
    for (const Case& c : cases) {
        AnalyticsRelay::EventReport(c.scene, c.event, c.value);
        EXPECT_EQ(Last(), c.expected);
    }
    AnalyticsRelay::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::ReturnToMenuFromPause);
    EXPECT_EQ(Last(), "MiniGame | ReturnToMenuFromPause = [None]");
    AnalyticsRelay::EventReportAds(analyticsScenes::MainMenu, analyticsAdsEvents::Banner, "Show Banner");
    EXPECT_EQ(Last(), "MainMenu | Banner = [None]") << "what the ads caller says is not sent";
    AnalyticsRelay::EventReportAds(analyticsScenes::LevelsSelection, analyticsAdsEvents::RewardGiven, "x");
    EXPECT_EQ(Last(), "LevelsSelection | RewardGiven = [None]");
}

TEST_F(AnalyticsRelayTest, EveryEventSaysHowTheServiceStartsAndIsFlushedAtOnce) {
    RecordingAnalytics::shared().clear();
    engine::Services::SetAnalytics(std::make_unique<RecordingAnalytics>());
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed, "3");
    EXPECT_TRUE(Log::Contains("Initialize on Startup"));
    // The shorter text is also part of the longer one, so finding it does not yet tell the two
    // messages apart.
    EXPECT_FALSE(Log::Contains("Not Initialize on Startup"));
    engine::Services::analytics().SetInitializeOnStartup(false);
    AnalyticsRelay::EventReportAds(analyticsScenes::Loading, analyticsAdsEvents::Banner, "Show Banner");
    EXPECT_TRUE(Log::Contains("Not Initialize on Startup"));
    // Comparing the whole list pins the order too: each event is flushed before the next one is
    // sent.
    EXPECT_EQ(RecordingAnalytics::shared(),
              (std::vector<std::string>{"event GamePlay (1)", "flush", "event Loading (1)", "flush"}));
}

TEST_F(AnalyticsRelayTest, ReportEventsSendTheLevelNumberAsText) {
    engine::GameObject& go = Make("Reporter");
    auto& r = go.AddComponent<game::ReportEvents>();
    struct Case {
        const char* handler;
        std::string expected;
    };
    r.levelNo = 4;
    const Case cases[] = {
        {"PlayClicked", "MainMenu | PlayButtonClicked = [None]"},
        {"PauseClicked", "GamePlay | PauseClicked = [4]"},
        {"ResumeClicked", "GamePlay | ResumedFromPause = [4]"},
        {"Levelfailed", "GamePlay | LevelFailed = [4]"},
        {"LevelCleared", "GamePlay | LevelCompleted = [4]"},
        {"GameplayStarted", "GamePlay | GamePlayStartWithLevel = [4]"},
        {"GameQuited", "GamePlay | QuitedGame = [4]"},
    };
    for (const Case& c : cases) {
        // Stops at a handler that cannot be called; otherwise Last() would show the event of the
        // case before.
        ASSERT_TRUE(r.CallHandler(c.handler)) << c.handler;
        EXPECT_EQ(Last(), c.expected) << c.handler;
    }
    // This handler takes an argument, so it is looked up and called with one. The 12 replaces the
    // 4 in levelNo and is also what gets sent.
    const engine::HandlerInfo* level = r.type().FindHandler("LevelClicked");
    ASSERT_NE(level, nullptr);
    level->call(r, engine::HandlerArg::Int(12));
    EXPECT_EQ(r.levelNo, 12);
    EXPECT_EQ(Last(), "LevelsSelection | LevelsSelected = [12]");
}

}  // namespace
