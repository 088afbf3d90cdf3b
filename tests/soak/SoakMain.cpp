// tinyvet_soak: the seeded random-input soak, from the command line.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/soak/Soak.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    soak::Options o;
    std::string error;
    for (auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(soak::Options::Usage(), stdout);
            return 0;
        }
    if (!soak::Options::Parse(args, o, error)) {
        std::fprintf(stderr, "tinyvet_soak: %s\n%s", error.c_str(), soak::Options::Usage());
        return 2;
    }
    auto say = [](const std::string& line) {
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
    };
    soak::Summary sum = soak::Run(o, say);
    for (auto& n : sum.notes) say("soak: note: " + n);
    // The same fault tends to fail many blocks: one line per distinct line.
    std::map<std::string, int> distinct;
    for (auto& f : sum.failures) {
        std::string what = f.what.substr(0, f.what.find(" (since event"));
        ++distinct[f.activeScene + ": " + what];
    }
    for (auto& [what, count] : distinct) say("soak: failed " + std::to_string(count) + "x: " + what);
    std::string seen;
    for (auto& [scene, frames] : sum.sceneFrames) seen += " " + scene + "=" + std::to_string(frames / 60) + "s";
    say("soak: game time by scene:" + seen);
    say("soak: " + std::to_string(sum.events) + " events, " + std::to_string(sum.frames) + " frames (" +
        std::to_string(sum.frames / 60) + " s of game time), " + std::to_string(sum.blocks) + " blocks, " +
        std::to_string(sum.sceneLoads) + " scene loads, " + std::to_string(sum.quits) + " quits and " + std::to_string(sum.returns) +
        " returns to the block's scene (started again), " + std::to_string(sum.failures.size()) + " failures");
    return sum.failures.empty() ? 0 : 1;
}
