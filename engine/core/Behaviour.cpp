/*
 * Forwards timers and coroutines to the current runtime's scheduler, passing the behaviour itself
 * so that calls can be queried or cancelled per behaviour. Handlers called by name are found
 * through the class's type info and run by the runtime, while a change of the enabled flag is
 * reported to it.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

TV_REGISTER(Behaviour)

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Until it is listed, a behaviour just stores the flag. With no current runtime the change is
    // also only stored.
    if (listed_)
        if (auto* rt = Runtime::currentOrNull()) rt->onEnabledChanged(*this);
}

// Needs an attached component: an enabled behaviour under an inactive parent still gives false.
bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

void Behaviour::Invoke(std::string_view name, float delay) { Runtime::current().scheduler().Invoke(*this, name, delay); }
void Behaviour::InvokeRepeating(std::string_view name, float delay, float rate) {
    Runtime::current().scheduler().Invoke(*this, name, delay, rate);
}
void Behaviour::CancelInvoke() { Runtime::current().scheduler().CancelInvoke(*this); }
void Behaviour::CancelInvoke(std::string_view name) { Runtime::current().scheduler().CancelInvoke(*this, name); }
bool Behaviour::IsInvoking(std::string_view name) const { return Runtime::current().scheduler().IsInvoking(*this, name); }
bool Behaviour::IsInvoking() const { return Runtime::current().scheduler().IsInvoking(*this); }

bool Behaviour::CallHandler(std::string_view name) {
    const HandlerInfo* h = type().FindHandler(name);
    if (!h) {
        Log::Error(type().name + " has no handler \"" + std::string(name) + "\"");
        return false;
    }
    auto call = h->call;
    Runtime::current().CallGame(*this, h->name.c_str(), [&] { call(*this, HandlerArg::None()); });
    // True means the handler was found, not that it succeeded: the result of CallGame is not
    // looked at.
    return true;
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    return Runtime::current().scheduler().Start(*this, std::move(routine));
}
void Behaviour::StopCoroutine(RoutineHandle h) { Runtime::current().scheduler().Stop(*this, h); }
void Behaviour::StopAllCoroutines() { Runtime::current().scheduler().StopAll(*this); }

}  // namespace engine
