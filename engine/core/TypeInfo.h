#pragma once
// Run-time type information for everything scene files and by-name calls
// reach: a class's name and base, how to create and copy it, its fields (by
// the names scene data uses) and its handlers (by the names buttons and
// Invoke use). Each class registers itself once:
//
//   class LionManager : public engine::Behaviour {
//       TV_CLASS(LionManager, engine::Behaviour)
//       static void Reflect(engine::TypeBuilder<LionManager>& t) {
//           t.Field("grid", &LionManager::grid).Handler("Brush", &LionManager::Brush);
//       }
//   };
//   TV_REGISTER(LionManager)   // in the .cpp, in the class's namespace
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Object;
class Component;
class TypeInfo;

// ---- enums ---------------------------------------------------------------

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const char* NameOf(int v) const;                       // "" when unknown
    bool ValueOf(std::string_view name, int& out) const;  // false when unknown
};
EnumInfo ParseEnumInfo(const char* enumName, const char* members);

// Declares `enum class Name { ... }` together with its member names, so that
// scene data can name members and analytics can report them.
#define TV_ENUM(Name, ...)                                                               \
    enum class Name : int { __VA_ARGS__ };                                               \
    inline const ::engine::EnumInfo& TvEnumInfo(Name) {                                  \
        static const ::engine::EnumInfo info = ::engine::ParseEnumInfo(#Name, #__VA_ARGS__); \
        return info;                                                                     \
    }

template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires(E e) {
    { TvEnumInfo(e) } -> std::same_as<const EnumInfo&>;
};

template <ReflectedEnum E>
const EnumInfo& EnumInfoOf() { return TvEnumInfo(E{}); }

// The member's name as written in the enum ("" for a value outside it).
template <ReflectedEnum E>
std::string EnumName(E e) { return EnumInfoOf<E>().NameOf(static_cast<int>(e)); }

// ---- field value types ---------------------------------------------------

enum class FieldKind { Int, Float, Bool, String, Vector2, Vector3, Color, Enum, Ref, List, Sprite, Sound, Handler, Struct };

struct StructInfo;

struct ValueType {
    FieldKind kind = FieldKind::Int;
    const EnumInfo* enumInfo = nullptr;         // Enum
    const TypeInfo* (*refType)() = nullptr;     // Ref: the target's type
    const ValueType* element = nullptr;         // List: the element's type
    const StructInfo* structInfo = nullptr;     // Struct: its fields
    // List access on the type-erased container.
    std::size_t (*listSize)(const void*) = nullptr;
    void (*listResize)(void*, std::size_t) = nullptr;
    void* (*listAt)(void*, std::size_t) = nullptr;
    void (*listSetName)(void*, const char*) = nullptr;
};

template <class T>
struct ValueTypeOf;  // specialised below for every supported field type

template <> struct ValueTypeOf<int> { static const ValueType& get() { static ValueType v{FieldKind::Int}; return v; } };
template <> struct ValueTypeOf<float> { static const ValueType& get() { static ValueType v{FieldKind::Float}; return v; } };
template <> struct ValueTypeOf<bool> { static const ValueType& get() { static ValueType v{FieldKind::Bool}; return v; } };
template <> struct ValueTypeOf<std::string> { static const ValueType& get() { static ValueType v{FieldKind::String}; return v; } };
template <> struct ValueTypeOf<Vector2> { static const ValueType& get() { static ValueType v{FieldKind::Vector2}; return v; } };
template <> struct ValueTypeOf<Vector3> { static const ValueType& get() { static ValueType v{FieldKind::Vector3}; return v; } };
template <> struct ValueTypeOf<Color> { static const ValueType& get() { static ValueType v{FieldKind::Color}; return v; } };

template <> struct ValueTypeOf<SpriteRef> { static const ValueType& get() { static ValueType v{FieldKind::Sprite}; return v; } };
template <> struct ValueTypeOf<SoundRef> { static const ValueType& get() { static ValueType v{FieldKind::Sound}; return v; } };
struct HandlerBinding;
template <> struct ValueTypeOf<HandlerBinding> { static const ValueType& get() { static ValueType v{FieldKind::Handler}; return v; } };

template <ReflectedEnum E>
struct ValueTypeOf<E> {
    static_assert(sizeof(E) == sizeof(int));
    static const ValueType& get() {
        static ValueType v{FieldKind::Enum, &EnumInfoOf<E>()};
        return v;
    }
};

template <class T>
struct ValueTypeOf<Ref<T>> {
    static const TypeInfo* target() { return &T::StaticType(); }
    static const ValueType& get() {
        static ValueType v{FieldKind::Ref, nullptr, &target};
        return v;
    }
};

template <class E, class Container>
const ValueType& ListValueType() {
    static ValueType v = [] {
        ValueType t{FieldKind::List};
        t.element = &ValueTypeOf<E>::get();
        t.listSize = [](const void* c) { return static_cast<const Container*>(c)->size(); };
        t.listResize = [](void* c, std::size_t n) { static_cast<Container*>(c)->resize(n); };
        t.listAt = [](void* c, std::size_t i) -> void* {
            auto& v = static_cast<std::vector<E>&>(*static_cast<Container*>(c));
            return &v[i];
        };
        t.listSetName = [](void* c, const char* name) {
            if constexpr (requires(Container& x) { x.listName = name; }) static_cast<Container*>(c)->listName = name;
        };
        return t;
    }();
    return v;
}
template <class E> struct ValueTypeOf<List<E>> { static const ValueType& get() { return ListValueType<E, List<E>>(); } };
template <class E> struct ValueTypeOf<std::vector<E>> { static const ValueType& get() { return ListValueType<E, std::vector<E>>(); } };

struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    std::function<void*(Object&)> address;  // where the field lives in an object of the class
};

// ---- plain records -------------------------------------------------------
//
// A struct that scene data fills field by field (a sound bank entry, a
// prize): it declares its fields the same way a class does,
//   struct Sound { std::string name; SoundRef clip; float volum = 1;
//                  static void Reflect(engine::StructBuilder<Sound>& s) {
//                      s.Field("name", &Sound::name).Field("clip", &Sound::clip); } };
// and can then be a field, or a list element, of any reflected class.

struct StructFieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    std::ptrdiff_t offset = 0;  // of the field inside the record
    void* At(void* record) const { return static_cast<char*>(record) + offset; }
};

struct StructInfo {
    std::string name;
    std::vector<StructFieldInfo> fields;
    const StructFieldInfo* Find(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class T>
class StructBuilder {
public:
    explicit StructBuilder(StructInfo& s) : info_(s) {}
    template <class M>
    StructBuilder& Field(const char* name, M T::*member) {
        // Offsets of a standard-layout-enough record: taken from a real object,
        // so no offsetof on non-standard-layout types is needed.
        static T probe{};
        StructFieldInfo f;
        f.name = name;
        f.type = &ValueTypeOf<M>::get();
        f.offset = reinterpret_cast<char*>(&(probe.*member)) - reinterpret_cast<char*>(&probe);
        info_.fields.push_back(std::move(f));
        return *this;
    }

private:
    StructInfo& info_;
};

template <class T>
concept ReflectedStruct = !std::is_base_of_v<Object, T> && requires(StructBuilder<T>& b) { T::Reflect(b); };

template <ReflectedStruct T>
struct ValueTypeOf<T> {
    static const ValueType& get() {
        static StructInfo info = [] {
            StructInfo s;
            s.name = DemangledName(typeid(T));
            if (auto colon = s.name.rfind("::"); colon != std::string::npos) s.name = s.name.substr(colon + 2);
            StructBuilder<T> b(s);
            T::Reflect(b);
            return s;
        }();
        static ValueType v = [] {
            ValueType t{FieldKind::Struct};
            t.structInfo = &info;
            return t;
        }();
        return v;
    }
};

// The target of the HandlerBinding at addr (defined beside HandlerBinding,
// which is only declared here).
RefBase& HandlerBindingTarget(void* binding);

// Calls fn(ref) for every Ref held by the value at addr of type t, through
// lists, records and handler bindings' targets (Instantiate uses it to point
// copies at copies).
template <class F>
void ForEachRef(const ValueType& t, void* addr, F&& fn) {
    switch (t.kind) {
        case FieldKind::Ref: fn(*static_cast<RefBase*>(addr)); break;
        case FieldKind::Handler: fn(HandlerBindingTarget(addr)); break;
        case FieldKind::List: {
            std::size_t n = t.listSize(addr);
            for (std::size_t i = 0; i < n; ++i) ForEachRef(*t.element, t.listAt(addr, i), fn);
            break;
        }
        case FieldKind::Struct:
            for (auto& f : t.structInfo->fields) ForEachRef(*f.type, f.At(addr), fn);
            break;
        default: break;
    }
}

// ---- handlers ------------------------------------------------------------

enum class ArgKind { None, Int, Float, Bool, String };

struct HandlerArg {
    ArgKind kind = ArgKind::None;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    static HandlerArg None() { return {}; }
    static HandlerArg Int(int v) { HandlerArg a; a.kind = ArgKind::Int; a.i = v; return a; }
    static HandlerArg Float(float v) { HandlerArg a; a.kind = ArgKind::Float; a.f = v; return a; }
    static HandlerArg Bool(bool v) { HandlerArg a; a.kind = ArgKind::Bool; a.b = v; return a; }
    static HandlerArg String(std::string v) { HandlerArg a; a.kind = ArgKind::String; a.s = std::move(v); return a; }
};

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;  // what the member takes
    std::function<void(Object&, const HandlerArg&)> call;
};

// ---- types ---------------------------------------------------------------

class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    std::unique_ptr<Component> (*create)() = nullptr;                 // null: cannot be added from data
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;  // null: not copyable
    std::vector<FieldInfo> fields;      // declared by this class only
    std::vector<HandlerInfo> handlers;  // declared by this class only

    bool IsA(const TypeInfo& other) const;
    // Looks in this class, then its bases.
    const HandlerInfo* FindHandler(std::string_view n) const;
    const FieldInfo* FindField(std::string_view n) const;
    // Every field, base classes' first.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;

    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
    static void Add(TypeInfo* t);
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& t) : info_(t) {}

    template <class M>
    TypeBuilder& Field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.type = &ValueTypeOf<M>::get();
        f.address = [member](Object& o) -> void* { return &(static_cast<T&>(o).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& Handler(const char* name, void (T::*fn)()) {
        return add(name, ArgKind::None, [fn](Object& o, const HandlerArg&) { (static_cast<T&>(o).*fn)(); });
    }
    TypeBuilder& Handler(const char* name, void (T::*fn)(int)) {
        return add(name, ArgKind::Int, [fn](Object& o, const HandlerArg& a) { (static_cast<T&>(o).*fn)(a.i); });
    }
    TypeBuilder& Handler(const char* name, void (T::*fn)(float)) {
        return add(name, ArgKind::Float, [fn](Object& o, const HandlerArg& a) { (static_cast<T&>(o).*fn)(a.f); });
    }
    TypeBuilder& Handler(const char* name, void (T::*fn)(bool)) {
        return add(name, ArgKind::Bool, [fn](Object& o, const HandlerArg& a) { (static_cast<T&>(o).*fn)(a.b); });
    }
    TypeBuilder& Handler(const char* name, void (T::*fn)(std::string)) {
        return add(name, ArgKind::String, [fn](Object& o, const HandlerArg& a) { (static_cast<T&>(o).*fn)(a.s); });
    }
    TypeBuilder& Handler(const char* name, void (T::*fn)(const std::string&)) {
        return add(name, ArgKind::String, [fn](Object& o, const HandlerArg& a) { (static_cast<T&>(o).*fn)(a.s); });
    }

private:
    TypeBuilder& add(const char* name, ArgKind k, std::function<void(Object&, const HandlerArg&)> call) {
        info_.handlers.push_back(HandlerInfo{name, k, std::move(call)});
        return *this;
    }
    TypeInfo& info_;
};

template <class T>
TypeInfo& RegisterType(const char* name, const TypeInfo* base) {
    auto* t = new TypeInfo();  // lives for the process, like the class itself
    t->name = name;
    t->base = base;
    if constexpr (std::is_base_of_v<Component, T>) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t->create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
            t->clone = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
    }
    TypeInfo::Add(t);
    if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) {
        TypeBuilder<T> b(*t);
        T::Reflect(b);
    }
    return *t;
}

}  // namespace engine

// In the class body, first thing.
#define TV_CLASS(Class, Base)                                                  \
public:                                                                        \
    using Super = Base;                                                        \
    static const ::engine::TypeInfo& StaticType();                             \
    const ::engine::TypeInfo& type() const override { return StaticType(); }  \
                                                                               \
public:

// In one .cpp, inside the class's namespace.
#define TV_REGISTER(Class)                                                                      \
    const ::engine::TypeInfo& Class::StaticType() {                                             \
        static const ::engine::TypeInfo& t =                                                    \
            ::engine::RegisterType<Class>(#Class, &Class::Super::StaticType());                 \
        return t;                                                                               \
    }                                                                                           \
    [[maybe_unused]] static const ::engine::TypeInfo& tv_registered_##Class = Class::StaticType();
