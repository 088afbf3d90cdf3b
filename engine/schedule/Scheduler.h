#pragma once
// Calls run later by name (Invoke) and running routines, stepped once per
// frame after Update. Entries hold their owner by handle: when the owner is
// destroyed they are dropped without a word.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/schedule/Routine.h"

namespace engine {

class Behaviour;

class Scheduler {
public:
    ~Scheduler();

    void Invoke(Behaviour& owner, std::string_view name, float delay, float repeatRate = -1);
    void CancelInvoke(const Behaviour& owner);
    void CancelInvoke(const Behaviour& owner, std::string_view name);
    bool IsInvoking(const Behaviour& owner, std::string_view name) const;
    bool IsInvoking(const Behaviour& owner) const;

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(const Behaviour& owner, RoutineHandle h);
    void StopAll(const Behaviour& owner);

    // Runs the invokes that are due, then resumes the routines whose wait is over.
    void Step();
    // Drops everything whose owner is gone (after destroys).
    void Prune();
    void Clear();

    std::size_t pendingInvokes() const { return invokes_.size(); }
    std::size_t runningRoutines() const { return routines_.size(); }

private:
    struct PendingInvoke {
        Ref<Behaviour> owner;
        std::string name;
        double due;
        float repeatRate;  // < 0: once
        std::uint64_t seq;
    };
    struct Running {
        Ref<Behaviour> owner;
        Routine::Handle handle;
        std::uint64_t id;
        bool stopped = false;   // asked to stop; its frame goes once it is not running
        bool resuming = false;  // its code is on the stack right now
    };
    // Resumes r's innermost routine when its wait is over; true when r ended.
    bool resume(Running& r);
    void stop(Running& r);
    void sweep();

    std::vector<PendingInvoke> invokes_;
    // Stable addresses: a routine may stop or start routines while it runs.
    std::vector<std::unique_ptr<Running>> routines_;
    std::uint64_t nextSeq_ = 1;
    std::uint64_t nextRoutine_ = 1;
    bool stepping_ = false;
};

}  // namespace engine
