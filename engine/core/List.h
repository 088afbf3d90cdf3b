#pragma once
// A std::vector whose element access is checked: game code indexes lists that
// come from scene data, and a bad index must become a logged fault, not
// undefined behaviour.
#include <concepts>
#include <vector>

#include "engine/core/Errors.h"

namespace engine {

template <class T>
class List : public std::vector<T> {
public:
    using Base = std::vector<T>;
    using Base::Base;
    List() = default;
    List(const Base& v) : Base(v) {}
    List(Base&& v) : Base(std::move(v)) {}

    template <std::integral I>
    T& operator[](I i) { return Base::operator[](check(i)); }
    template <std::integral I>
    const T& operator[](I i) const { return Base::operator[](check(i)); }
    template <std::integral I>
    T& at(I i) { return Base::operator[](check(i)); }
    template <std::integral I>
    const T& at(I i) const { return Base::operator[](check(i)); }

    int Count() const { return static_cast<int>(this->size()); }
    bool Contains(const T& v) const {
        for (const auto& e : *this) if (e == v) return true;
        return false;
    }
    // Removes the first element equal to v; true when one was removed.
    bool Remove(const T& v) {
        for (auto it = this->begin(); it != this->end(); ++it)
            if (*it == v) { this->erase(it); return true; }
        return false;
    }
    template <std::integral I>
    void RemoveAt(I i) { this->erase(this->begin() + static_cast<long long>(check(i))); }
    void Add(const T& v) { this->push_back(v); }

    // The name shown in an out-of-range error; scene loading sets it to the field's name.
    const char* listName = "list";

private:
    template <std::integral I>
    std::size_t check(I i) const {
        long long v = static_cast<long long>(i);
        if (v < 0 || static_cast<unsigned long long>(v) >= this->size())
            throw OutOfRange(listName, v, this->size());
        return static_cast<std::size_t>(v);
    }
};

}  // namespace engine
