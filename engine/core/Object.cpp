/*
 * Implements the handle table behind Ref, the root type record and readable type names. An Object
 * acquires its slot in its constructor and releases it in its destructor; freed slots are reused
 * under a new generation.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace engine {

std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> s(1);  // slot 0 stays empty: a zero handle is none
    return s;
}
std::vector<std::uint32_t>& HandleTable::freeList() {
    static std::vector<std::uint32_t> f;
    return f;
}

Handle HandleTable::Acquire(Object* obj) {
    auto& s = slots();
    auto& f = freeList();
    std::uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<std::uint32_t>(s.size());
        s.push_back(Slot{});
    }
    s[index].object = obj;
    // A reused slot keeps the generation that Release raised, so old handles to it still fail to
    // match.
    return Handle{index, s[index].generation};
}

void HandleTable::Release(Handle h) {
    auto& s = slots();
    // A stale handle is ignored, which keeps a slot from entering the free list twice.
    if (h.index == 0 || h.index >= s.size() || s[h.index].generation != h.generation) return;
    s[h.index].object = nullptr;
    ++s[h.index].generation;  // every outstanding handle to this slot now reads as none
    freeList().push_back(h.index);
}

// Slot 0 is not counted: 6 slots with 2 free give 6 - 1 - 2 = 3.
std::size_t HandleTable::LiveCount() { return slots().size() - 1 - freeList().size(); }

const TypeInfo& Object::StaticType() {
    static TypeInfo* t = [] {
        auto* info = new TypeInfo();
        info->name = "Object";
        TypeInfo::Add(info);
        return info;
    }();
    return *t;
}

std::string DemangledName(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> p(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    std::string s = status == 0 && p ? p.get() : t.name();
    if (s.rfind("engine::", 0) == 0) s = s.substr(8);
    return s;
}

}  // namespace engine
