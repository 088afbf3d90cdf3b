#pragma once
// The sorting layers, back to front, as content/config.json lists them
// ({"sortingLayers": ["Background", "Default", ...]}). A renderer's layer
// name becomes its rank here; a name that is not listed sorts as rank 0 and
// is reported once.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
public:
    // Reads "sortingLayers" from a config file. On a missing or bad file the
    // current layers stay and the problem is logged; false then.
    static bool Load(const std::string& configPath);
    // Replaces the layers. An empty list means just "Default".
    static void Set(std::vector<std::string> names);
    static const std::vector<std::string>& Names();

    static bool Has(std::string_view name);
    // Index of name in the list; 0 (logged once per name) when it is not listed.
    static int Rank(std::string_view name);
};

}  // namespace engine
