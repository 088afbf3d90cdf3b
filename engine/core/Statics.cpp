/*
 * Keeps one process-wide list of named pointers to class fields and converts those fields to and
 * from text. Registration appends to the list, lookups scan it in order, and reads and writes go
 * through the stored pointer, so the list never holds a value itself.
 */
#include "engine/core/Statics.h"

#include <charconv>
#include <cstdlib>

namespace engine {

// Built on first use, so registrars running during static initialisation in other source files
// find it ready.
static std::vector<StaticField>& statics() {
    static std::vector<StaticField> s;
    return s;
}

void RegisterStatic(StaticField field) { statics().push_back(std::move(field)); }

// The first entry wins on duplicate names; a later registration may move the list and leave this
// pointer dangling.
const StaticField* FindStatic(std::string_view name) {
    for (auto& s : statics())
        if (s.name == name) return &s;
    return nullptr;
}

const std::vector<StaticField>& AllStatics() { return statics(); }

std::string StaticField::Get() const {
    struct V {
        std::string operator()(int* p) const { return std::to_string(*p); }
        std::string operator()(float* p) const { return std::to_string(*p); }
        std::string operator()(bool* p) const { return *p ? "true" : "false"; }
        std::string operator()(std::string* p) const { return *p; }
    };
    return std::visit(V{}, ptr);
}

bool StaticField::Set(std::string_view text) const {
    struct V {
        std::string_view t;
        bool operator()(int* p) const {
            int v = 0;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            // The whole text must be a number: "12x" stops at x and fails, as do empty or
            // out-of-range input.
            if (ec != std::errc() || end != t.data() + t.size()) return false;
            *p = v;
            return true;
        }
        bool operator()(float* p) const {
            // strtof needs a terminated string, which a string_view doesn't promise.
            std::string s(t);
            char* end = nullptr;
            float v = std::strtof(s.c_str(), &end);
            if (s.empty() || *end) return false;
            *p = v;
            return true;
        }
        bool operator()(bool* p) const {
            if (t == "true" || t == "1") *p = true;
            else if (t == "false" || t == "0") *p = false;
            else return false;
            return true;
        }
        bool operator()(std::string* p) const {
            *p = std::string(t);
            return true;
        }
    };
    return std::visit(V{text}, ptr);
}

}  // namespace engine
