/*
 * Turns each event into one JSON line and appends it to the open file, or queues it until a file
 * opens. Open closes the file in use first, then writes out the queue in the order the events were
 * sent. Beside this, a bounded copy of the latest events is kept whether or not they reached the
 * disk.
 */
#include "engine/services/OfflineAnalytics.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Quoted and escaped; bytes that are not UTF-8 become U+FFFD rather than
// losing the whole event.
std::string quoted(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

OfflineAnalytics::~OfflineAnalytics() { Close(); }

std::string OfflineAnalytics::JsonLine(const AnalyticsEvent& event) {
    std::string line = "{\"time\": ";
    // Rounds to whole milliseconds: 12.34567 becomes 12345.67, then 12346, and is written as
    // 12.346.
    line += nlohmann::json(std::round(event.time * 1000.0) / 1000.0).dump();
    line += ", \"name\": ";
    line += quoted(event.name);
    line += ", \"params\": {";
    bool first = true;
    for (const auto& [key, value] : event.params) {
        if (!first) line += ", ";
        first = false;
        line += quoted(key);
        line += ": ";
        line += quoted(value);
    }
    line += "}}";
    return line;
}

void OfflineAnalytics::CustomEvent(std::string name, std::map<std::string, std::string> params) {
    AnalyticsEvent e{Time::unscaledTime, std::move(name), std::move(params)};
    if (file_)
        write(e);
    else
        unwritten_.push_back(e);
    // Moved only now, after write or the queue has read the event.
    events_.push_back(std::move(e));
    while (events_.size() > kKeptEvents) events_.pop_front();
}

void OfflineAnalytics::write(const AnalyticsEvent& event) {
    std::string line = JsonLine(event);
    line += '\n';
    // A short write skips the flush, and either failure is logged.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0)
        Log::Error("analytics: cannot write to " + path_ + ": " + std::strerror(errno));
}

void OfflineAnalytics::Flush() {
    if (file_) std::fflush(file_);
}

bool OfflineAnalytics::Open(const std::string& dataDir) {
    Close();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    path_ = (std::filesystem::path(dataDir) / kFileName).string();
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
        Log::Error("analytics: cannot open " + path_ + ": " + std::strerror(errno));
        return false;
    }
    // file_ is set by now, so write can be called directly. A failed open returns earlier and
    // leaves the queue for the next try.
    for (const AnalyticsEvent& e : unwritten_) write(e);
    unwritten_.clear();
    return true;
}

void OfflineAnalytics::Close() {
    if (file_) std::fclose(file_);
    // With the pointer cleared, a second Close, such as the destructor's, does nothing, and later
    // events go to the queue.
    file_ = nullptr;
}

}  // namespace engine
