/*
 * Keeps one process-wide list of layer names in which a name's position is its drawing rank. Load
 * checks a whole config file before handing the names to Set, so a bad entry never leaves a
 * half-replaced list. Rank scans that list and falls back to 0, remembering the names it has
 * complained about. All the methods share the state behind state().
 */
#include "engine/render/SortingLayers.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct LayerState {
    std::vector<std::string> names{"Default"};
    // std::less<> lets a string_view be looked up without building a string first.
    std::set<std::string, std::less<>> reported;  // unknown names already logged
};
LayerState& state() {
    static LayerState s;
    return s;
}
}  // namespace

void SortingLayers::Set(std::vector<std::string> names) {
    auto& s = state();
    if (names.empty()) names.push_back("Default");
    s.names = std::move(names);
    // A name reported under the old list may be reported again under the new one.
    s.reported.clear();
}

const std::vector<std::string>& SortingLayers::Names() { return state().names; }

bool SortingLayers::Load(const std::string& configPath) {
    std::ifstream in(configPath);
    if (!in) {
        Log::Error("sorting layers: cannot open " + configPath);
        return false;
    }
    // The false turns off exceptions: a syntax error gives a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("sorting layers: " + configPath + " is not a JSON object");
        return false;
    }
    auto it = doc.find("sortingLayers");
    if (it == doc.end() || !it->is_array()) {
        Log::Error("sorting layers: " + configPath + " has no \"sortingLayers\" list");
        return false;
    }
    std::vector<std::string> names;
    for (const auto& e : *it) {
        if (!e.is_string() || e.get<std::string>().empty()) {
            Log::Error("sorting layers: " + configPath + ": every entry of \"sortingLayers\" must be a non-empty name");
            return false;
        }
        std::string n = e.get<std::string>();
        // Rank returns the first match, so a second entry of the same name could never be reached.
        for (const auto& seen : names)
            if (seen == n) {
                Log::Error("sorting layers: " + configPath + ": \"" + n + "\" is listed twice");
                return false;
            }
        names.push_back(std::move(n));
    }
    // An empty array passes the checks too, and Set turns it into just "Default".
    Set(std::move(names));
    return true;
}

bool SortingLayers::Has(std::string_view name) {
    for (const auto& n : state().names)
        if (n == name) return true;
    return false;
}

int SortingLayers::Rank(std::string_view name) {
    auto& s = state();
    // With {"Background", "Default"}, "Default" ranks 1, while an unlisted "Sky" ranks 0 and
    // shares its place with "Background".
    for (std::size_t i = 0; i < s.names.size(); ++i)
        if (s.names[i] == name) return static_cast<int>(i);
    if (s.reported.find(name) == s.reported.end()) {
        s.reported.emplace(name);
        Log::Error("unknown sorting layer \"" + std::string(name) + "\" (drawn as the first layer)");
    }
    return 0;
}

}  // namespace engine
