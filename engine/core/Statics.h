#pragma once
// The class-wide fields the game's scenes share ("GameManager.coinAmount"),
// registered by name so that scripts and tools can read and set them.
//   TV_STATIC(SelectionManager, selectedAnimal)   // in the class's .cpp
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

struct StaticField {
    std::string name;  // "Class.field"
    std::variant<int*, float*, bool*, std::string*> ptr;
    std::string Get() const;
    // Parses text into the field; false (field untouched) when it doesn't fit.
    bool Set(std::string_view text) const;
};

void RegisterStatic(StaticField field);
const StaticField* FindStatic(std::string_view name);
const std::vector<StaticField>& AllStatics();

struct StaticRegistrar {
    template <class T>
    StaticRegistrar(const char* name, T* p) { RegisterStatic(StaticField{name, p}); }
};

#define TV_STATIC(Class, field) \
    [[maybe_unused]] static ::engine::StaticRegistrar tv_static_##Class##_##field{#Class "." #field, &Class::field};

}  // namespace engine
