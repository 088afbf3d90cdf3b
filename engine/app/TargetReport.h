#pragma once
// The touch targets a finger can land on, written to a file whenever their
// set changes (`tinyvet ... --targets FILE`), so that their sizes and the
// room between them can be checked on any screen.
//
// What counts, while shown (active, enabled) and reachable (its centre is on
// the screen and a press there goes to it):
//   - every interactable UI control but a scroll rect (a button, slider,
//     scrollbar): its box is that of the raycast-target graphics that lead
//     to it, grown to the least touch side;
//   - every collider whose object has a pointer behaviour (a class of the
//     policy's "pointerClasses"), and every collider a live controller tests
//     the pointer against itself (the policy's "picked" fields): its hit
//     bounds, while no UI graphic covers its centre.
// Each is "child" or "grown-up": grown-up when it, or an object it lies
// under, has a name or a component class in the policy's "grownUp" list.
//
// The file (tab-separated, boxes in screen pixels, origin bottom-left):
//   # screen W H
//   # frame N                             one block per change of the set
//   SCENE  PATH  KIND  WHAT  X  Y  W  H     one line per target
// A block is written only while no finger is down: what is under a held
// finger moves with it and nothing else can be pressed meanwhile.
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Runtime;

// content/touch_targets.json.
struct TouchTargetPolicy {
    float minSide = 0;  // play-area units (see TouchArea)
    std::vector<std::string> pointerClasses;
    std::map<std::string, std::vector<std::string>> picked;  // controller class → fields
    std::set<std::string> grownUp;                           // object names and component classes

    // false with one error line naming the file.
    static bool Load(const std::string& path, TouchTargetPolicy& out, std::string& error);
};

class TargetReport {
public:
    struct Target {
        std::string scene, path, kind, what;
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Target&) const = default;
    };

    explicit TargetReport(TouchTargetPolicy policy) : policy_(std::move(policy)) {}

    bool Open(const std::string& path, int screenWidth, int screenHeight);
    // After a frame: writes the set when it changed and no finger is down.
    void Observe(Runtime& rt, long long frame);

    // What is shown and reachable now.
    std::vector<Target> Collect(Runtime& rt) const;

private:
    TouchTargetPolicy policy_;
    std::ofstream out_;
    std::vector<Target> last_;
    bool wrote_ = false;
};

}  // namespace engine
