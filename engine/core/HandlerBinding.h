#pragma once
// A call bound by name in scene data: a button's click, MyButton's press.
// "Class.Handler" with an optional argument; the behaviour is the Class
// component on `target` when one is given, else the first live one in the
// scene, looked up when the call is made (so bindings survive reloads).
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class GameObject;
class Behaviour;

struct HandlerBinding {
    std::string className;  // "BagPackManager"
    std::string handler;    // "NextBtnPressed"
    HandlerArg arg;         // kind None: no argument
    Ref<GameObject> target;

    bool empty() const { return handler.empty(); }
    std::string text() const;  // "BagPackManager.NextBtnPressed(3)"
    // The behaviour that would receive the call now, or nullptr.
    Behaviour* Receiver() const;
    // Makes the call (guarded); false, with a logged error, when there is no
    // receiver or no such handler.
    bool Invoke() const;
    // The same call with another argument (MyButton passes its own).
    bool Invoke(const HandlerArg& withArg) const;
};

}  // namespace engine
