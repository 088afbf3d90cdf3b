#pragma once
// A seeded random-input soak over every scene of the game's chains.
//
// The run is cut into blocks. Block b opens one scene of a chain (round robin
// over the clinic chain, then the farm chain when it is in the build table)
// in a fresh runtime with every run-time state reset, seeds the engine's
// random numbers from (seed, b), and plays a bounded number of random events
// (taps, drags, holds, back-key presses, idle spells) through the same input
// injection the script runner uses, on the engine's fake clock. A block is
// therefore replayed exactly by `--seed S --block B`.
//
// A block fails on the first of:
//  - an exception the engine's call guard caught and logged;
//  - a negative coin balance in the preference store;
//  - the game's input lock held for more than 30 s of game time (frames of
//    1/60 s, unscaled) while no panel or pop-up is shown (see PanelShown);
//  - nothing the child could tap (a shown button or collider on the screen,
//    or an ad or the rate dialog, which close themselves) for 60 s of game
//    time;
//  - the first block of each scene (in each process) then looks for a way on
//    or home: from the scene freshly opened it taps what can be tapped, one
//    thing after another, until another scene opens; three tries of 80 taps
//    that never leave the scene fail it.
//
// About one block in fileStoreEvery (picked by a hash of its number), when
// the soak binary is known, runs in a process of its own on a real store
// file that those blocks share, and that process is killed (SIGKILL) at a
// random event of the block. The next such block first checks the store:
// it opens as a store (nothing moved aside) and holds exactly what the
// killed game had stored.
// Sanitizer reports abort the process; the death callback prints where the
// soak was (seed, block, scene, event) first.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
class GraphicsBackend;
}

namespace soak {

struct Options {
    std::uint32_t seed = 1;
    long long events = 10000;       // across all blocks
    std::optional<int> rounds;      // instead of events: this many blocks of every scene
    int blockEvents = 400;          // events per block
    int blockFrameCap = 60 * 300;   // frames per block, at most (5 min of game time)
    std::optional<long long> onlyBlock;
    std::string onlyScene;          // a scene name: only blocks of that scene
    std::string contentDir;         // empty: the source tree's content
    bool verbose = false;
    // This process plays every jobs-th block from job on (block numbers stay
    // those of a single-process run, so replays are the same).
    int jobs = 1, job = 0;
    bool checkTappable = true;
    bool checkWayOut = true;
    // The soak binary, to run file-store blocks in processes of their own;
    // empty: every block keeps the store in memory.
    std::string self;
    int fileStoreEvery = 4;
    // A file-store block's own process: the store to open, and the event
    // at which it kills itself.
    std::string storeFile;
    int killAt = -1;

    // false with error on bad usage.
    static bool Parse(const std::vector<std::string>& args, Options& out, std::string& error);
    static const char* Usage();
};

struct SceneRef {
    std::string chain;
    int index = 0;
    std::string name;
};

struct Failure {
    long long block = 0;
    SceneRef scene;        // the scene the block opened
    std::string activeScene;  // the scene that was active when it failed
    int event = 0;         // within the block, from 0
    std::string eventText; // what the event was
    std::string what;      // the logged line or the broken invariant
};

struct Summary {
    long long events = 0, frames = 0, blocks = 0, sceneLoads = 0, quits = 0, returns = 0;
    long long explored = 0, fileBlocks = 0, kills = 0;
    std::vector<Failure> failures;
    std::map<std::string, long long> sceneFrames;  // frames played with each scene active
    std::vector<std::string> notes;  // chains skipped, other error lines seen
};

// True for an error line the engine's call guard writes for an escaped
// exception: `Class.Call on "object": what`, or `call: what` for the
// engine's own callbacks that belong to no object.
bool IsEscapedExceptionLine(const engine::LogLine& line);

// Whether the screen shows something that legitimately holds the input
// lock: a full-screen ad, the store's rate dialog, or any shown object that
// is a panel or pop-up — by its own name, or by the name of a behaviour's
// field that refers to it (`Setpanel`, `ExitPopBg`, `unlockPopUp`,
// `videoAdPopUp`, `DecorPanel`, ...), matched without case on "panel",
// "popup" and "popbg".
bool PanelShown();

// Runs the soak; progress and failures go to out (one line each).
Summary Run(const Options& o, const std::function<void(const std::string&)>& out);

}  // namespace soak
