#pragma once
// content/build.json: the scenes of each chain by build index, name and the
// controller class that runs them, and the file each one is built from.
//
//   {"clinic": [{"index": 0, "name": "MainMenu", "controller": "MainMenuManager",
//                "file": "scenes/MainMenu.json"}, ...],
//    "farm": [...]}
//
// A plain top-level array is accepted as the one chain of the file. "file" is
// relative to the directory of build.json and defaults to scenes/<name>.json;
// "controller" may be left out. Within a chain an index or a name may appear
// once, and every file must exist.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class BuildTable {
public:
    struct Entry {
        int index = 0;
        std::string name;
        std::string controller;
        std::string file;  // relative to the content root
    };

    // The chain's entries; nullopt, with error set to one line naming the
    // file, the chain and the entry, when anything in that chain is wrong.
    static std::optional<BuildTable> Load(const std::string& path, std::string_view chain, std::string& error);
    // The chain names of the file, in file order ({""} for a plain array).
    static std::vector<std::string> Chains(const std::string& path, std::string& error);

    const std::string& chain() const { return chain_; }
    const std::vector<Entry>& entries() const { return entries_; }
    // nullptr when there is none; valid as long as the table.
    const Entry* FindByIndex(int index) const;
    const Entry* FindByName(std::string_view name) const;
    const Entry* FindByController(std::string_view controller) const;
    // What Runtime::SetBuildTable takes.
    std::vector<SceneEntry> SceneEntries() const;

private:
    std::string chain_;
    std::vector<Entry> entries_;
};

}  // namespace engine
