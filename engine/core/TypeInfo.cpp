/*
 * Holds the lookup side of the type descriptions: a registry of types by name, searches along each
 * type's base chain, and enum tables parsed from the text of a member list. The registry stores
 * bare pointers, so a registered TypeInfo must outlive its use.
 */
#include "engine/core/TypeInfo.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace engine {

// The first listed name wins when several share a value; an unknown value gives an empty string.
const char* EnumInfo::NameOf(int v) const {
    for (auto& [n, value] : values)
        if (value == v) return n.c_str();
    return "";
}

// Leaves out untouched when the name is unknown.
bool EnumInfo::ValueOf(std::string_view n, int& out) const {
    for (auto& [name_, value] : values)
        if (name_ == n) {
            out = value;
            return true;
        }
    return false;
}

static std::string trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

// Numbers members as C++ does: "A, B = 5, C" gives 0, 5 and 6, since next carries on from an
// explicit value. A trailing comma yields an empty item, which is skipped.
EnumInfo ParseEnumInfo(const char* enumName, const char* members) {
    EnumInfo info;
    info.name = enumName;
    std::string_view all(members);
    int next = 0;
    while (!all.empty()) {
        std::size_t comma = all.find(',');
        std::string_view item = all.substr(0, comma);
        all = comma == std::string_view::npos ? std::string_view{} : all.substr(comma + 1);
        std::size_t eq = item.find('=');
        std::string name = trim(item.substr(0, eq));
        if (name.empty()) continue;
        if (eq != std::string_view::npos) next = std::atoi(trim(item.substr(eq + 1)).c_str());
        info.values.emplace_back(name, next++);
    }
    return info;
}

// Created on first use, so types can register during static initialisation. The transparent
// std::less<> lets Find search by string_view without building a string.
static std::map<std::string, TypeInfo*, std::less<>>& registry() {
    static std::map<std::string, TypeInfo*, std::less<>> r;
    return r;
}

void TypeInfo::Add(TypeInfo* t) {
    auto [it, fresh] = registry().emplace(t->name, t);
    // Two classes under one name would make scene files ambiguous; the first keeps it.
    if (!fresh && it->second != t) std::fprintf(stderr, "ERROR two classes are registered as %s\n", t->name.c_str());
}

const TypeInfo* TypeInfo::Find(std::string_view n) {
    auto& r = registry();
    auto it = r.find(n);
    return it == r.end() ? nullptr : it->second;
}

// Sorted by name, as the map is, whatever the registration order.
std::vector<const TypeInfo*> TypeInfo::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : registry()) out.push_back(t);
    return out;
}

// Compares addresses, not names, and is true for the type itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Searches the most derived type first, so its handler hides a base handler of the same name.
const HandlerInfo* TypeInfo::FindHandler(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& h : t->handlers)
            if (h.name == n) return &h;
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

// Visits base fields before derived ones. Unlike FindField, it doesn't hide a base field whose
// name is reused; both are passed to fn.
void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    if (base) base->ForEachField(fn);
    for (auto& f : fields) fn(f);
}

}  // namespace engine
