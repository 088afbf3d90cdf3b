#pragma once
// Ref<T>: the checked, non-owning handle through which everything but the
// owner refers to an object or component. It reads as none once its target
// is destroyed; dereferencing a none Ref throws engine::NullRef.
#include <type_traits>
#include <typeinfo>

#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace engine {

std::string DemangledName(const std::type_info& t);

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) : handle_(o ? o->handle() : Handle{}) {}
    Object* getObject() const { return HandleTable::Resolve(handle_); }
    Handle handle() const { return handle_; }
    void setHandle(Handle h) { handle_ = h; }
    explicit operator bool() const { return getObject() != nullptr; }
    bool operator==(const RefBase& o) const {
        Object* a = getObject();
        return a == o.getObject();
    }
    bool operator==(std::nullptr_t) const { return getObject() == nullptr; }

protected:
    Handle handle_{};
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(p) {}
    Ref(T& p) : RefBase(&p) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : RefBase(o) {}

    // The target, or nullptr when it is gone.
    T* get() const {
        static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs an Object type");
        return static_cast<T*>(getObject());
    }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }

    // A checked downcast: none when the target is not a U.
    template <class U>
    Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(get())); }

private:
    T& deref() const {
        T* p = get();
        if (!p) throw NullRef("null " + DemangledName(typeid(T)) + " reference");
        return *p;
    }
};

}  // namespace engine
