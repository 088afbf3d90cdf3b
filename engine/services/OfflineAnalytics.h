#pragma once
// Analytics that stay on the device: each event is one JSON line appended to
// analytics.jsonl in the data directory and flushed at once, e.g.
//   {"time": 12.5, "name": "GamePlay", "params": {"LevelCompleted": " Lion Scene Completed "}}
// (time in unscaled seconds since start, to the millisecond; parameters in
// key order). Events sent before Open are kept and written when it opens, so
// nothing is lost to start-up order. The last kKeptEvents stay readable in
// memory either way.
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "engine/services/AnalyticsEvent.h"
#include "engine/services/AnalyticsService.h"

namespace engine {

class OfflineAnalytics : public AnalyticsService {
public:
    static constexpr std::size_t kKeptEvents = 2000;
    static constexpr const char* kFileName = "analytics.jsonl";

    OfflineAnalytics() = default;
    ~OfflineAnalytics() override;
    OfflineAnalytics(const OfflineAnalytics&) = delete;
    OfflineAnalytics& operator=(const OfflineAnalytics&) = delete;

    void SetInitializeOnStartup(bool on) override { initializeOnStartup_ = on; }
    bool initializeOnStartup() const override { return initializeOnStartup_; }
    void CustomEvent(std::string name, std::map<std::string, std::string> params) override;
    void Flush() override;

    // Appends from now on to dataDir/analytics.jsonl (created when missing);
    // false, logged, when it cannot be opened (events then stay in memory).
    bool Open(const std::string& dataDir);
    void Close();
    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

    const std::deque<AnalyticsEvent>& events() const { return events_; }

    // The event as its line in the file, without the newline.
    static std::string JsonLine(const AnalyticsEvent& event);

private:
    void write(const AnalyticsEvent& event);

    bool initializeOnStartup_ = true;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::deque<AnalyticsEvent> events_;
    std::vector<AnalyticsEvent> unwritten_;  // sent while no file was open
};

}  // namespace engine
