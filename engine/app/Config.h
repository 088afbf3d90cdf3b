#pragma once
// content/config.json: sorting layers, the addresses the game may open, and
// named settings scene code reads (store ids, test ad units).
//   {"sortingLayers": ["Background", "Default", "UI"],
//    "urls": {"store": "https://play.example/store/apps/details?id=..."},
//    "settings": {"PackageName": "com.example.tinyvet"}}
// An address "content:FILE" is a page shipped in the content folder; it reads
// back as the file:// address of that file.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Config {
public:
    // Reads and checks the file; false with one error line naming it.
    static bool Load(const std::string& path, std::string& error);
    // The address configured under name, or "" (logged) when there is none.
    static std::string Url(std::string_view name);
    // A named setting, or fallback.
    static std::string Setting(std::string_view name, std::string_view fallback = "");
    static const std::vector<std::string>& sortingLayers() { return layers_; }
    static const std::map<std::string, std::string, std::less<>>& urlsList() { return urls_; }
    static void Clear();

private:
    static inline std::vector<std::string> layers_;
    static inline std::map<std::string, std::string, std::less<>> urls_;
    static inline std::map<std::string, std::string, std::less<>> settings_;
};

}  // namespace engine
