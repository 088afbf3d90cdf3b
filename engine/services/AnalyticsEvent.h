#pragma once
// One custom analytics event, stamped with the unscaled seconds since start.
#include <map>
#include <string>

namespace engine {

struct AnalyticsEvent {
    double time = 0;
    std::string name;
    std::map<std::string, std::string> params;
};

}  // namespace engine
