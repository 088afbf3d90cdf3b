#pragma once
// Plays a Script against the current runtime. The runner owns the loop while
// it runs: every wait is a number of frames handed to the host, so a script
// means the same game time headless and in a window.
#include <functional>
#include <string>

#include "engine/app/Script.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void Frame() = 0;  // one frame of 1/60 s, drawn
    virtual bool Screenshot(const std::string& path, std::string& error) = 0;
    virtual void Open(int buildIndex) = 0;
    virtual bool Closed() { return false; }  // the window was closed: stop quietly
};

// Where scripts find things: the text forms of targets, resolved live.
class ScriptTargets {
public:
    struct Found {
        GameObject* object = nullptr;
        std::string why;  // when object is null: what was missing
    };
    static Found Resolve(const std::string& target);
    // The number of entries of a list field ("Class.field"); -1 with why when not a list.
    static int Count(const std::string& target, std::string& why);
    static bool Shown(const GameObject& o);
    static bool Tappable(const GameObject& o);
    // Screen point (pixels, origin bottom-left) a tap on o goes to.
    static Vector2 ScreenPoint(const GameObject& o);
};

class ScriptRunner {
public:
    enum class Result { Done, Quit, Failed, Closed };
    ScriptRunner(const Script& script, ScriptHost& host) : script_(script), host_(host) {}
    Result Run();
    const std::string& error() const { return error_; }  // "FILE:LINE: what" when Failed
    // Every touch must land in the safe area and every screenshot must show
    // no overlapping labels (LayoutCheck.h); off by default.
    void SetLayoutChecks(bool on) { checkLayout_ = on; }

private:
    void runBlock(const std::vector<ScriptStep>& steps);
    void runStep(const ScriptStep& s);
    bool holds(const ScriptCondition& c, const ScriptStep& s);
    Vector2 targetPoint(const ScriptStep& s, const std::string& target);
    Vector2 worldPoint(const ScriptStep& s, float x, float y);
    void frames(int n);
    void moveTo(Vector2 to, float seconds);
    void touchable(Vector2 p, const std::string& what) const;

    const Script& script_;
    ScriptHost& host_;
    std::string error_;
    Vector2 pointer_{640, 360};
    bool pressed_ = false;
    bool checkLayout_ = false;
};

}  // namespace engine
