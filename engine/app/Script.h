#pragma once
// A play script: one step per line, driving the game as a child would.
// Parsing checks the whole file up front (unknown steps, bad numbers, an
// unclosed repeat, an unknown static) so a bad script never half-runs.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ScriptCondition {
    // Opened: "opened N", the device has opened N addresses so far this run.
    enum class Kind { Scene, Shown, Hidden, Tappable, Untappable, Count, Opened };
    Kind kind = Kind::Scene;
    std::string target;  // Shown..Count
    int number = 0;      // Scene: build index; Count: entries; Opened: addresses
    std::string text() const;
};

struct ScriptStep {
    enum class Kind { Wait, Frames, Tap, Press, Move, Bring, Release, Drag, KeyBack, Open, Set, Until, Try, Repeat, Screenshot, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string source;  // the line as written, trimmed

    // Targets are kept as text and resolved when the step runs. A point
    // target is "X,Y" in world units (hasPoint).
    std::string target, target2;
    bool hasPoint = false;
    float x = 0, y = 0;
    float seconds = 0;  // Wait, Move, Bring, Drag, Until (timeout)
    int count = 0;      // Frames, Open, Repeat
    std::string name, value;  // Set: static name and value; Screenshot: file
    std::optional<ScriptCondition> condition;  // Until, Repeat
    std::vector<ScriptStep> body;               // Repeat: the block; Try: the one step
};

struct Script {
    std::string file;
    std::vector<ScriptStep> steps;

    // Parses text; false with error = "FILE:LINE: what is wrong" on a mistake.
    static bool Parse(const std::string& file, const std::string& text, Script& out, std::string& error);
    static bool Load(const std::string& path, Script& out, std::string& error);
};

}  // namespace engine
