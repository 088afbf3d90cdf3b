#pragma once
// The command line.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Screen.h"

namespace engine {

struct Options {
    enum class Command { Play, Prefs, Help };
    Command command = Command::Play;
    std::string chain = "clinic";  // clinic | farm
    bool headless = false;
    std::string dataDir;     // empty: $XDG_DATA_HOME/tinyvet (or ~/.local/share/tinyvet)
    std::string contentDir;  // empty: the built-in default
    std::optional<unsigned> seed;
    std::string script;
    bool offline = false;
    bool adsFill = true;
    int width = 1280, height = 720;
    Screen::Insets safeArea;
    bool checkLayout = false;  // --check-layout: scripted touches in the safe area, no overlapping labels  // --safe-area L,T,R,B in pixels: what a notch or rounded corners take
    std::optional<float> maxSeconds;
    // Measuring: every frame is drawn (headless too) and its wall time
    // written to this file at exit; empty: no measuring.
    std::string frameStats;
    // The touch targets, written whenever their set changes; empty: none.
    std::string targets;
    std::vector<std::pair<std::string, int>> prefSets;  // prefs --set KEY=INT

    // false with error (one line) on bad usage.
    static bool Parse(const std::vector<std::string>& args, Options& out, std::string& error);
    static const char* Usage();
    // Where the data directory is when none was given.
    static std::string DefaultDataDir();
};

}  // namespace engine
