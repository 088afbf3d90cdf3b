#pragma once
// Base of everything a Ref can point at: game objects and components.
//
// Every live Object owns one slot in a process-wide handle table. A handle is
// (slot, generation); destroying the object bumps the slot's generation, so
// every outstanding handle reads as none from then on, without anyone having
// to know who held it.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Handle {
    std::uint32_t index = 0;  // 0 is never a live slot
    std::uint32_t generation = 0;
    constexpr bool operator==(const Handle&) const = default;
    constexpr bool valid() const { return index != 0; }
};

class Object;
class TypeInfo;

class HandleTable {
public:
    static Handle Acquire(Object* obj);
    static void Release(Handle h);
    static Object* Resolve(Handle h) {
        auto& s = slots();
        if (h.index == 0 || h.index >= s.size()) return nullptr;
        const Slot& slot = s[h.index];
        return slot.generation == h.generation ? slot.object : nullptr;
    }
    static std::size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& slots();
    static std::vector<std::uint32_t>& freeList();
};

class Object {
public:
    Object() : handle_(HandleTable::Acquire(this)) {}
    // A copy is a new object with a handle of its own.
    Object(const Object& o) : name(o.name), handle_(HandleTable::Acquire(this)) {}
    Object& operator=(const Object& o) {
        name = o.name;
        return *this;
    }
    virtual ~Object() { HandleTable::Release(handle_); }

    Handle handle() const { return handle_; }

    static const TypeInfo& StaticType();
    virtual const TypeInfo& type() const = 0;

    std::string name;

private:
    Handle handle_;
};

}  // namespace engine
