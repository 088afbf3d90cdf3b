// The browser build's content check, run by the build with node: every scene
// and prefab, the sound bank, the configuration and both chains' build
// tables, checked by the same compiled engine the page runs. The page then
// need not spend its first half second re-checking what cannot have changed.
//
//   node tinyvet_check.js CONTENT_DIR      exit 0: good; 2: one line per problem on stderr
#include <iostream>
#include <string>

#include "engine/app/Config.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/data/BuildTable.h"
#include "engine/data/ContentRoot.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprites.h"

using namespace engine;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tinyvet_check CONTENT_DIR\n";
        return 2;
    }
    Log::SetStderr(false);
    ContentRoot content(argv[1]);
    std::string error;
    if (!Config::Load(content.File("config.json"), error)) {
        std::cerr << error << "\n";
        return 2;
    }
    if (!SoundBank::Main().Load(content.File("sounds.json"), error)) {
        std::cerr << error << "\n";
        return 2;
    }
    content.soundExists = [](const std::string& name) { return SoundBank::Main().Has(name); };
    Sprites::SetContentRoot(content.dir);
    SortingLayers::Set(Config::sortingLayers());
    int status = 0;
    for (const char* chain : {"clinic", "farm"}) {
        auto table = BuildTable::Load(content.BuildFile(), chain, error);
        if (!table || table->entries().empty()) {
            std::cerr << (table ? content.BuildFile() + ": the " + chain + " chain has no scenes" : error) << "\n";
            status = 2;
        }
    }
    for (const std::string& bad : SceneLoader::ValidateAll(content)) {
        std::cerr << bad << "\n";
        status = 2;
    }
    SoundBank::Main().Clear();
    if (status == 0) std::cout << content.dir << ": content good\n";
    return status;
}
