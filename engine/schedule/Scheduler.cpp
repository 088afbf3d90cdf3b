/*
 * Keeps two lists, delayed calls by handler name and running routines, and advances both in Step.
 * A routine first runs inside Start; after that resume works on the innermost frame of its chain
 * of children and reports when the outermost has ended. Ending is done in two stages: stop marks
 * the entry and frees its frame if it can, and sweep later erases the entry. While stepping_ is
 * set, erasing waits for the end of Step.
 */
#include "engine/schedule/Scheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
    for (auto& r : routines_)
        if (r->handle && !r->resuming) r->handle.destroy();
    routines_.clear();
    invokes_.clear();
}

void Scheduler::Invoke(Behaviour& owner, std::string_view name, float delay, float repeatRate) {
    // The name is checked when the call is asked for, so an unknown one is logged here and never
    // queued.
    if (!owner.type().FindHandler(name)) {
        Log::Error(owner.type().name + " has no handler \"" + std::string(name) + "\" to invoke");
        return;
    }
    invokes_.push_back({Ref<Behaviour>(&owner), std::string(name), Time::time + std::max(0.0f, delay), repeatRate,
                        nextSeq_++});
}

void Scheduler::CancelInvoke(const Behaviour& owner) {
    std::erase_if(invokes_, [&](const PendingInvoke& p) { return p.owner.get() == &owner; });
}

void Scheduler::CancelInvoke(const Behaviour& owner, std::string_view name) {
    std::erase_if(invokes_, [&](const PendingInvoke& p) { return p.owner.get() == &owner && p.name == name; });
}

bool Scheduler::IsInvoking(const Behaviour& owner, std::string_view name) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const PendingInvoke& p) { return p.owner.get() == &owner && p.name == name; });
}

bool Scheduler::IsInvoking(const Behaviour& owner) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& p) { return p.owner.get() == &owner; });
}

RoutineHandle Scheduler::Start(Behaviour& owner, Routine routine) {
    // On both early returns the frame still belongs to the parameter, which destroys it on the way
    // out.
    if (!routine.valid()) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Error("routine not started: \"" + owner.gameObject().name + "\" is inactive");
        return {};
    }
    auto running = std::make_unique<Running>();
    running->owner = Ref<Behaviour>(&owner);
    running->handle = routine.release();
    running->id = nextRoutine_++;
    Running& r = *running;
    routines_.push_back(std::move(running));
    // Up to the first wait, now.
    if (resume(r)) stop(r);
    if (!stepping_) sweep();
    return r.stopped ? RoutineHandle{} : RoutineHandle{r.id};
}

void Scheduler::stop(Running& r) {
    r.stopped = true;
    // A coroutine may only be destroyed while suspended. One that stops itself is just marked, and
    // resume destroys it once control is back. Destroying the outer frame takes its children
    // along, through the promise destructor.
    if (r.handle && !r.resuming) {
        r.handle.destroy();
        r.handle = {};
    }
}

void Scheduler::sweep() {
    // An entry that is still resuming stays, because resume goes on using it after the game code
    // returns.
    std::erase_if(routines_, [](const std::unique_ptr<Running>& r) { return r->stopped && !r->resuming; });
}

void Scheduler::Stop(const Behaviour& owner, RoutineHandle h) {
    for (auto& r : routines_)
        if (r->id == h.id && r->owner.get() == &owner) stop(*r);
    if (!stepping_) sweep();
}

void Scheduler::StopAll(const Behaviour& owner) {
    for (auto& r : routines_)
        if (!r->stopped && r->owner.get() == &owner) stop(*r);
    if (!stepping_) sweep();
}

// Is the wait of p over?
static bool ready(Routine::promise_type& p) {
    // None means the routine has not begun or its child has just ended, so it may go on within the
    // same frame.
    if (p.wait == Routine::Wait::None) return true;
    // A wait of 0 seconds begun in frame 10 is therefore over in frame 11 at the earliest.
    if (Time::frameCount <= p.suspendedFrame) return false;
    switch (p.wait) {
        case Routine::Wait::Seconds: return Time::time + 1e-9 >= p.resumeAt;
        case Routine::Wait::Realtime: return Time::unscaledTime + 1e-9 >= p.resumeAt;
        case Routine::Wait::Until: return !p.until || p.until();
        default: return true;
    }
}

bool Scheduler::resume(Running& r) {
    Behaviour* owner = r.owner.get();
    if (!owner || r.stopped || !r.handle) return true;
    // The innermost routine runs: a routine waiting on a child resumes when the child ends.
    std::vector<Routine::Handle> chain{r.handle};
    while (chain.back().promise().wait == Routine::Wait::Child && chain.back().promise().child)
        chain.push_back(chain.back().promise().child);
    for (;;) {
        Routine::Handle h = chain.back();
        auto& p = h.promise();
        if (!ready(p)) return false;
        p.wait = Routine::Wait::None;
        r.resuming = true;
        // Runs to the next co_await or the end. By then the promise holds a new wait, an error or
        // neither, and the checks below tell these apart.
        Runtime::current().CallGame(*owner, "routine", [&] { h.resume(); });
        r.resuming = false;
        if (r.stopped) {  // stopped from inside itself: its frame can go now
            if (r.handle) r.handle.destroy();
            r.handle = {};
            return true;
        }
        if (p.error) {  // a fault ends the whole routine
            std::exception_ptr e = std::exchange(p.error, nullptr);
            // The exception was caught inside the coroutine, so it is thrown again here to reach
            // CallGame like a fault in any other game code. Parents never see it at their
            // co_await; returning true makes the caller stop the whole chain.
            Runtime::current().CallGame(*owner, "routine", [&] { std::rethrow_exception(e); });
            return true;
        }
        if (!h.done()) {
            if (p.wait == Routine::Wait::Child && p.child) chain.push_back(p.child);  // runs at once
            else return false;
            continue;
        }
        // h ended: control goes back to its parent, which goes on at once.
        chain.pop_back();
        if (chain.empty()) return true;
        auto& parent = chain.back().promise();
        // The finished child is suspended at its final point and must be destroyed by hand.
        // Clearing the wait lets the parent pass ready() on the next turn of the loop, so a child
        // without waits costs no frame.
        parent.child.destroy();
        parent.child = {};
        parent.wait = Routine::Wait::None;
    }
}

void Scheduler::Step() {
    stepping_ = true;
    // Invokes due now, earliest first, then in the order they were asked for.
    std::vector<PendingInvoke> due;
    // Due entries leave the list before any handler runs, so a handler can call Invoke without
    // disturbing this walk. What it adds is looked at in the next Step at the earliest.
    std::erase_if(invokes_, [&](const PendingInvoke& p) {
        if (!p.owner) return true;
        if (p.due > Time::time + 1e-9) return false;
        due.push_back(p);
        return true;
    });
    std::stable_sort(due.begin(), due.end(), [](const PendingInvoke& a, const PendingInvoke& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& p : due) {
        Behaviour* b = p.owner.get();
        // An earlier handler in this same batch may have destroyed the owner.
        if (!b || b->isDestroying()) continue;
        if (const HandlerInfo* h = b->type().FindHandler(p.name)) {
            auto call = h->call;
            Runtime::current().CallGame(*b, h->name.c_str(), [&] { call(*b, HandlerArg::None()); });
        }
        // The next time counts from the planned one, so lateness doesn't add up: due at 1.0 with a
        // rate of 0.5 but run at 1.02, it is next due at 1.5. A rate of 0 also runs once.
        if (p.repeatRate > 0 && p.owner)
            invokes_.push_back({p.owner, p.name, p.due + p.repeatRate, p.repeatRate, nextSeq_++});
    }
    // Routines running when the step began; ones started now wait for the next frame.
    std::vector<Running*> now;
    now.reserve(routines_.size());
    for (auto& r : routines_) now.push_back(r.get());
    // A routine stopped by one before it in this pass is still in the list, so the mark is checked
    // again.
    for (Running* r : now)
        if (!r->stopped && resume(*r)) stop(*r);
    stepping_ = false;
    sweep();
}

void Scheduler::Prune() {
    std::erase_if(invokes_, [](const PendingInvoke& p) { return !p.owner; });
    // stop only marks or frees, leaving the vector's size alone, so it can be called while walking
    // it.
    for (auto& r : routines_)
        if (!r->owner) stop(*r);
    if (!stepping_) sweep();
}

}  // namespace engine
