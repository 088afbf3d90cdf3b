#pragma once
// The analytics SDK as the game's analytics relay sees it: custom events
// with string parameters. Values are sent exactly as given, spaces and all.
#include <map>
#include <string>

namespace engine {

class AnalyticsService {
public:
    virtual ~AnalyticsService();

    virtual void SetInitializeOnStartup(bool on) = 0;
    virtual bool initializeOnStartup() const = 0;
    virtual void CustomEvent(std::string name, std::map<std::string, std::string> params) = 0;
    virtual void Flush() = 0;
};

}  // namespace engine
