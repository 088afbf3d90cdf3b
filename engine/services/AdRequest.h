#pragma once
// What the game sends with each ad load: targeting keywords and network
// extras (for example "npa" = "1" for non-personalised ads).
#include <map>
#include <string>
#include <vector>

namespace engine {

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;

    bool HasKeyword(const std::string& k) const {
        for (auto& w : keywords)
            if (w == k) return true;
        return false;
    }
    // The extra's value, or "" when it was not sent.
    std::string Extra(const std::string& key) const {
        auto it = extras.find(key);
        return it == extras.end() ? std::string() : it->second;
    }
};

}  // namespace engine
