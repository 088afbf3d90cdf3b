/*
 * Turns a class name and handler name from scene data into a call on a behaviour. Receiver finds
 * the object at call time, Invoke then looks up the handler and passes it to the runtime, and
 * nothing found is cached between calls.
 */
#include "engine/core/HandlerBinding.h"

#include <cstdio>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

RefBase& HandlerBindingTarget(void* binding) { return static_cast<HandlerBinding*>(binding)->target; }

std::string HandlerBinding::text() const {
    std::string s = className + "." + handler;
    switch (arg.kind) {
        case ArgKind::None: break;
        case ArgKind::Int: s += "(" + std::to_string(arg.i) + ")"; break;
        case ArgKind::Float: {
            char buf[32];
            // %g drops trailing zeros: 0.5 reads "(0.5)", where std::to_string would give
            // "0.500000".
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(arg.f));
            s += "(" + std::string(buf) + ")";
            break;
        }
        case ArgKind::Bool: s += arg.b ? "(true)" : "(false)"; break;
        case ArgKind::String: s += "(" + arg.s + ")"; break;
    }
    return s;
}

Behaviour* HandlerBinding::Receiver() const {
    const TypeInfo* type = TypeInfo::Find(className);
    if (!type) return nullptr;
    // A set target is final: without a match there, the scene is not searched. It may also be
    // inactive, while the scene search below takes only objects active in the hierarchy.
    if (target) {
        for (auto& c : target->components())
            if (!c->isDestroying() && c->type().IsA(*type))
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) return b;
        return nullptr;
    }
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return nullptr;
    for (Behaviour* b : rt->behaviours())
        if (!b->isDestroying() && b->type().IsA(*type) && b->gameObject().activeInHierarchy()) return b;
    return nullptr;
}

bool HandlerBinding::Invoke() const { return Invoke(arg); }

bool HandlerBinding::Invoke(const HandlerArg& withArg) const {
    Behaviour* b = Receiver();
    if (!b) {
        Log::Error("no " + className + " to call " + handler + " on");
        return false;
    }
    // Looked up on the receiver's own type, which may derive from className.
    const HandlerInfo* h = b->type().FindHandler(handler);
    if (!h) {
        Log::Error(className + " has no handler \"" + handler + "\"");
        return false;
    }
    // Local copies, since withArg may be this binding's own arg and the handler could change or
    // destroy the binding while running.
    auto call = h->call;
    HandlerArg a = withArg;
    Runtime::current().CallGame(*b, h->name.c_str(), [&] { call(*b, a); });
    return true;
}

}  // namespace engine
