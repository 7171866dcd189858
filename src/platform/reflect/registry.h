// The type registry: every behaviour, component, record and enumeration registers its name,
// base, fields and methods here, next to the type, with member pointers:
//
//   VP_REGISTER(Door) {
//       type.base<vp::Behaviour>().VP_FIELD(speed).VP_FIELD(target).VP_METHOD(open).VP_STATIC(count);
//   }
//
// One registry serves scene files, buttons, scene events, messages, animation events, timed calls
// and the driver. A wrong member name fails to compile.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_event.h"
#include "platform/reflect/type_slot.h"
#include "platform/reflect/value.h"

namespace vp {

class SceneObject;

// How a field's value is shaped.
enum class ValueKind : uint8_t {
    Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Color, Enum, Curve, List, Record, Ref, Event
};

// A description of one C++ value type and the operations on a value of it at an address.
struct TypeDesc {
    ValueKind kind;
    std::string name;
    bool isDouble = false;
    const TypeDesc* element = nullptr;                 // lists
    const TypeInfo* (*target)() = nullptr;             // records, enums, refs (nullptr: SceneObject)
    Value (*get)(const void* addr) = nullptr;
    bool (*set)(void* addr, const Value& v, std::string& error) = nullptr;
    void (*copy)(void* dst, const void* src) = nullptr;
    size_t (*size)(const void* addr) = nullptr;        // lists
    void* (*at)(void* addr, size_t i) = nullptr;       // lists
    void (*resize)(void* addr, size_t n) = nullptr;    // lists
    Identity* (*refGet)(const void* addr) = nullptr;   // refs
    void (*refSet)(void* addr, Identity* id) = nullptr;
    // The registered type this desc names, when any.
    const TypeInfo* targetType() const { return target ? target() : nullptr; }
};

struct FieldInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    void* (*addr)(void* self) = nullptr;  // instance fields
    void* staticAddr = nullptr;           // static fields
    // The field's address in `self` (a Component* for components, the record itself otherwise).
    void* in(void* self) const { return staticAddr ? staticAddr : addr(self); }
};

struct MethodInfo {
    std::string name;
    std::vector<const TypeDesc*> params;
    const TypeDesc* result = nullptr;
    bool isStatic = false;
    // Converts `args` to the parameter types and calls; false with `error` on a bad argument.
    bool (*invoke)(void* self, std::span<const Value> args, Value* result, std::string& error) = nullptr;
};

struct TypeInfo {
    enum class Category : uint8_t { Component, Record, Enum, Holder };
    Category category = Category::Record;
    std::string name;
    const TypeInfo* base = nullptr;
    std::vector<const TypeInfo*> interfaces;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<FieldInfo> statics;
    std::vector<MethodInfo> staticMethods;
    std::vector<std::pair<std::string, int64_t>> enumerators;
    uint32_t hooks = 0;
    bool isBehaviour = false;
    bool isAbstract = false;
    std::unique_ptr<Component> (*create)() = nullptr;
    std::shared_ptr<void> (*makeRecord)() = nullptr;  // records: a fresh default value
    Identity* (*singleton)() = nullptr;
    // Assets: makes the named asset of this type (nullptr when none can be made).
    std::unique_ptr<Identity> (*loadAsset)(std::string_view name) = nullptr;
    bool (*matches)(const Component* c) = nullptr;  // dynamic type test
    const TypeInfo* (*baseFn)() = nullptr;
    std::vector<const TypeInfo* (*)()> interfaceFns;

    // A field by name, searching base types; nullptr when none.
    const FieldInfo* field(std::string_view n) const;
    // An instance method by name, searching base types.
    const MethodInfo* method(std::string_view n) const;
    const FieldInfo* staticField(std::string_view n) const;
    const MethodInfo* staticMethod(std::string_view n) const;
    // Whether this type is `other` or derives from it or implements it.
    bool isA(const TypeInfo* other) const;
    // The enumerator's name, or "" when the value has none.
    std::string_view enumName(int64_t v) const;
    bool enumValue(std::string_view n, int64_t& out) const;
    // The registered instance (persistent managers), or nullptr.
    Identity* instance() const { return singleton ? singleton() : nullptr; }

private:
    friend class Registry;
    std::unordered_map<std::string, const MethodInfo*> methodCache_;
};

class Registry {
public:
    // A registered type by name, nullptr when none.
    const TypeInfo* find(std::string_view name) const;
    // Every registered type.
    const std::vector<TypeInfo*>& all() const { return types_; }
    // Resolves bases and interfaces; called once all static registrations have run.
    void finalize();
    TypeInfo* add(std::string name);

private:
    std::vector<TypeInfo*> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    bool finalized_ = false;
};

// The process-wide registry.
Registry& registry();

// The registry entry of a component (its dynamic type; nullptr when unregistered).
const TypeInfo* typeOf(const Component* c);
// Copies every registered field of `type` (and its bases) from one component to another.
void copyFields(const TypeInfo& type, const Component* from, Component* to);
// Points references inside copied components at the copies (`map`: original -> copy).
void remapReferences(const std::vector<std::pair<const Identity*, Identity*>>& map);
// Visits every reference slot reachable from a value of `desc` at `addr` (records, lists,
// scene events included); `visit` may rewrite the slot.
void visitReferences(const TypeDesc& desc, void* addr, const std::function<void(const TypeDesc&, void*)>& visit);

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
// What a reference-like type (Ref<T> or T*) refers to.
template <class T> struct RefTarget { using Type = std::remove_cv_t<std::remove_pointer_t<T>>; };
template <class T> struct RefTarget<Ref<T>> { using Type = T; };

template <class T>
const TypeInfo* slotOf() { return TypeSlot<T>::info; }

bool setNumber(const Value& v, double& out, std::string& error);
// A whole number for a field whose range is lo..hi: an int, a whole finite double or an
// enumerator's value; false with `error` naming the range when it is none of them or outside.
bool setWhole(const Value& v, int64_t lo, int64_t hi, int64_t& out, std::string& error);
// A number for a float (`single`) or double field; false with `error` for NaN, and for a finite
// number beyond a float's range when `single` (it would turn into infinity).
bool setReal(const Value& v, bool single, double& out, std::string& error);
// The range of whole numbers an integral type holds, as far as int64_t reaches.
template <class T>
constexpr int64_t wholeMin() {
    return std::is_signed_v<T> ? static_cast<int64_t>(std::numeric_limits<T>::min()) : 0;
}
template <class T>
constexpr int64_t wholeMax() {
    return static_cast<uint64_t>(std::numeric_limits<T>::max()) > static_cast<uint64_t>(INT64_MAX)
               ? INT64_MAX
               : static_cast<int64_t>(std::numeric_limits<T>::max());
}
bool setRefFromValue(const Value& v, const TypeInfo* target, Identity*& out, std::string& error);
// The object of a component, as an identity.
Identity* componentObject(Component* c);
// The first component of Target on an object, as an identity.
template <class Target>
Identity* objectComponent(SceneObject* o) { return o->getComponent<Target>(); }
// A record's registered fields as a value.
Value recordValue(const TypeInfo* type, void* record);
}  // namespace detail

// The descriptor of C++ type T (static; built once).
template <class T>
const TypeDesc* typeDesc();

namespace detail {
template <class T>
TypeDesc makeDesc() {
    TypeDesc d{};
    d.copy = [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
    if constexpr (std::is_same_v<T, bool>) {
        d.kind = ValueKind::Bool; d.name = "bool";
        d.get = [](const void* a) { return Value(*static_cast<const bool*>(a)); };
        d.set = [](void* a, const Value& v, std::string& e) {
            if (auto b = v.as<bool>()) { *static_cast<bool*>(a) = *b; return true; }
            if (auto i = v.as<int64_t>(); i && (*i == 0 || *i == 1)) { *static_cast<bool*>(a) = *i == 1; return true; }
            e = "expected a bool"; return false;
        };
    } else if constexpr (std::is_enum_v<T>) {
        d.kind = ValueKind::Enum; d.name = "enum"; d.target = &slotOf<T>;
        d.get = [](const void* a) { return Value(EnumValue{slotOf<T>(), static_cast<int64_t>(*static_cast<const T*>(a))}); };
        d.set = [](void* a, const Value& v, std::string& e) {
            const TypeInfo* info = slotOf<T>();
            int64_t out = 0;
            if (auto ev = v.as<EnumValue>()) out = ev->value;
            else if (auto i = v.as<int64_t>()) out = *i;
            else if (auto s = v.as<std::string>(); s && info && info->enumValue(*s, out)) {}
            else { e = "expected an enumerator"; return false; }
            using U = std::underlying_type_t<T>;
            if (out < wholeMin<U>() || out > wholeMax<U>()) {
                e = "expected an enumerator, got " + std::to_string(out) + " (past " + std::to_string(wholeMin<U>()) +
                    ".." + std::to_string(wholeMax<U>()) + ")";
                return false;
            }
            *static_cast<T*>(a) = static_cast<T>(out); return true;
        };
    } else if constexpr (std::is_integral_v<T>) {
        d.kind = ValueKind::Int; d.name = "int";
        d.get = [](const void* a) { return Value(static_cast<int64_t>(*static_cast<const T*>(a))); };
        d.set = [](void* a, const Value& v, std::string& e) {
            int64_t x = 0;
            if (!setWhole(v, wholeMin<T>(), wholeMax<T>(), x, e)) return false;
            *static_cast<T*>(a) = static_cast<T>(x); return true;
        };
    } else if constexpr (std::is_floating_point_v<T>) {
        d.kind = ValueKind::Float; d.name = std::is_same_v<T, double> ? "double" : "float";
        d.isDouble = std::is_same_v<T, double>;
        d.get = [](const void* a) {
            if constexpr (std::is_same_v<T, float>) return Value(*static_cast<const float*>(a));
            else return Value(static_cast<double>(*static_cast<const T*>(a)));
        };
        d.set = [](void* a, const Value& v, std::string& e) {
            double x;
            if (!setReal(v, std::is_same_v<T, float>, x, e)) return false;
            *static_cast<T*>(a) = static_cast<T>(x); return true;
        };
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        // A string_view parameter views the argument's text, which outlives the call.
        d.kind = ValueKind::String; d.name = "string";
        d.get = [](const void* a) { return Value(std::string(*static_cast<const T*>(a))); };
        d.set = [](void* a, const Value& v, std::string& e) {
            if (auto s = v.as<std::string>()) { *static_cast<T*>(a) = *s; return true; }
            e = "expected a text"; return false;
        };
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> ||
                         std::is_same_v<T, Quat> || std::is_same_v<T, Color>) {
        d.kind = std::is_same_v<T, Vec2> ? ValueKind::Vec2 : std::is_same_v<T, Vec3> ? ValueKind::Vec3
               : std::is_same_v<T, Vec4> ? ValueKind::Vec4 : std::is_same_v<T, Quat> ? ValueKind::Quat : ValueKind::Color;
        d.name = std::is_same_v<T, Vec2> ? "Vector2" : std::is_same_v<T, Vec3> ? "Vector3"
               : std::is_same_v<T, Vec4> ? "Vector4" : std::is_same_v<T, Quat> ? "Quaternion" : "Color";
        d.get = [](const void* a) { return Value(*static_cast<const T*>(a)); };
        d.set = [](void* a, const Value& v, std::string& e) {
            if (auto x = v.as<T>()) { *static_cast<T*>(a) = *x; return true; }
            if constexpr (std::is_same_v<T, Quat>) {
                if (auto x = v.as<Vec3>()) { *static_cast<T*>(a) = eulerToQuat(*x); return true; }
            }
            if constexpr (std::is_same_v<T, Color>) {
                if (auto x = v.as<Vec4>()) { *static_cast<T*>(a) = Color{x->x, x->y, x->z, x->w}; return true; }
                if (auto x = v.as<Vec3>()) { *static_cast<T*>(a) = Color{x->x, x->y, x->z, 1}; return true; }
            }
            e = "expected a " + std::string(std::is_same_v<T, Color> ? "colour" : "vector"); return false;
        };
    } else if constexpr (std::is_same_v<T, Curve>) {
        d.kind = ValueKind::Curve; d.name = "Curve";
    } else if constexpr (std::is_same_v<T, SceneEvent>) {
        d.kind = ValueKind::Event; d.name = "Event";
    } else if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        static_assert(!std::is_same_v<E, bool>, "use std::vector<char> or a record for lists of flags");
        d.kind = ValueKind::List; d.element = typeDesc<E>(); d.name = "List<" + d.element->name + ">";
        d.size = [](const void* a) { return static_cast<const T*>(a)->size(); };
        d.at = [](void* a, size_t i) -> void* { return &(*static_cast<T*>(a))[i]; };
        d.resize = [](void* a, size_t n) { static_cast<T*>(a)->resize(n); };
        d.get = [](const void* a) {
            Value::List out;
            for (const E& e : *static_cast<const T*>(a)) out.push_back(typeDesc<E>()->get(&e));
            return Value(std::move(out));
        };
        d.set = [](void* a, const Value& v, std::string& e) {
            auto l = v.as<Value::List>();
            if (!l) { e = "expected a list"; return false; }
            T tmp(l->size());
            for (size_t i = 0; i < l->size(); ++i)
                if (!typeDesc<E>()->set(&tmp[i], (*l)[i], e)) { e = "[" + std::to_string(i) + "]: " + e; return false; }
            *static_cast<T*>(a) = std::move(tmp); return true;
        };
    } else if constexpr (IsRef<T>::value || std::is_pointer_v<T>) {
        using Target = typename RefTarget<T>::Type;
        d.kind = ValueKind::Ref;
        if constexpr (!std::is_same_v<Target, SceneObject>) d.target = &slotOf<Target>;
        d.name = std::is_same_v<Target, SceneObject> ? "SceneObject" : "Ref";
        d.refGet = [](const void* a) -> Identity* {
            if constexpr (IsRef<T>::value) return static_cast<const T*>(a)->get();
            else return *static_cast<const T*>(a);
        };
        d.refSet = [](void* a, Identity* id) {
            Target* t = nullptr;
            if constexpr (std::is_same_v<Target, SceneObject>) {
                if (id && id->identityKind() == IdentityKind::Object) t = static_cast<SceneObject*>(id);
            } else if constexpr (std::is_base_of_v<Component, Target>) {
                if (id && id->identityKind() == IdentityKind::Component) t = dynamic_cast<Target*>(static_cast<Component*>(id));
            } else {
                t = dynamic_cast<Target*>(id);
            }
            *static_cast<T*>(a) = t;
        };
        d.get = [](const void* a) { return Value(IdRef::of(typeDesc<T>()->refGet(a))); };
        d.set = [](void* a, const Value& v, std::string& e) {
            Identity* id = nullptr;
            if (!setRefFromValue(v, typeDesc<T>()->targetType(), id, e)) return false;
            if constexpr (std::is_same_v<Target, SceneObject>) {
                if (id && id->identityKind() == IdentityKind::Component) id = componentObject(static_cast<Component*>(id));
            } else if constexpr (std::is_base_of_v<Component, Target>) {
                if (id && id->identityKind() == IdentityKind::Object) id = objectComponent<Target>(static_cast<SceneObject*>(id));
            }
            Identity* given = nullptr;
            setRefFromValue(v, nullptr, given, e);
            if (given && !id) { e = "the object has no component of the field's type"; return false; }
            T previous{};
            typeDesc<T>()->copy(&previous, a);
            typeDesc<T>()->refSet(a, id);
            if (id && !typeDesc<T>()->refGet(a)) {
                typeDesc<T>()->copy(a, &previous);
                e = "the object has no component of the field's type";
                return false;
            }
            return true;
        };
    } else {
        static_assert(std::is_class_v<T>, "unsupported field type");
        d.kind = ValueKind::Record; d.name = "record"; d.target = &slotOf<T>;
        d.get = [](const void* a) { return recordValue(slotOf<T>(), const_cast<void*>(a)); };
        d.set = [](void*, const Value&, std::string& e) { e = "a record is set field by field"; return false; };
    }
    return d;
}
}  // namespace detail

template <class T>
const TypeDesc* typeDesc() {
    static const TypeDesc desc = detail::makeDesc<std::remove_cv_t<T>>();
    return &desc;
}

namespace detail {
// Converts argument `i` into `out`; false with `error` when it is missing or of the wrong kind.
template <class X>
bool convertArg(std::span<const Value> args, size_t i, X& out, std::string& error) {
    if (i >= args.size()) {
        error = "missing argument " + std::to_string(i + 1);
        return false;
    }
    if (!typeDesc<X>()->set(&out, args[i], error)) {
        error = "argument " + std::to_string(i + 1) + ": " + error;
        return false;
    }
    return true;
}

// Converts the arguments to the parameter types A... and calls `call` with them.
template <class R, class... A, class Call, size_t... I>
bool convertAndCall(Call&& call, std::span<const Value> args, Value* result, std::string& error,
                    std::index_sequence<I...>) {
    if (args.size() > sizeof...(A)) {
        error = "expected " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size());
        return false;
    }
    std::tuple<std::remove_cvref_t<A>...> converted{};
    if (!(convertArg(args, I, std::get<I>(converted), error) && ...)) return false;
    if constexpr (std::is_void_v<R>) {
        call(std::get<I>(converted)...);
    } else {
        auto r = call(std::get<I>(converted)...);
        if (result) *result = typeDesc<std::remove_cvref_t<R>>()->get(&r);
    }
    return true;
}

template <class T>
T* selfOf(void* self) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(self));
    else return static_cast<T*>(self);
}

template <class R, class... A>
std::vector<const TypeDesc*> paramsOf() { return {typeDesc<std::remove_cvref_t<A>>()...}; }
template <class R>
const TypeDesc* resultOf() {
    if constexpr (std::is_void_v<R>) return nullptr; else return typeDesc<std::remove_cvref_t<R>>();
}

template <class T, class Fn> struct MethodTraits;
template <class T, class C, class R, class... A>
struct MethodTraits<T, R (C::*)(A...)> {
    static std::vector<const TypeDesc*> params() { return paramsOf<R, A...>(); }
    static const TypeDesc* result() { return resultOf<R>(); }
    template <auto F>
    static bool invoke(void* self, std::span<const Value> args, Value* result, std::string& error) {
        C* c = selfOf<T>(self);
        return convertAndCall<R, A...>([c](auto&&... a) -> R { return (c->*F)(std::forward<decltype(a)>(a)...); },
                                       args, result, error, std::index_sequence_for<A...>{});
    }
};
template <class T, class C, class R, class... A>
struct MethodTraits<T, R (C::*)(A...) const> {
    static std::vector<const TypeDesc*> params() { return paramsOf<R, A...>(); }
    static const TypeDesc* result() { return resultOf<R>(); }
    template <auto F>
    static bool invoke(void* self, std::span<const Value> args, Value* result, std::string& error) {
        const C* c = selfOf<T>(self);
        return convertAndCall<R, A...>([c](auto&&... a) -> R { return (c->*F)(std::forward<decltype(a)>(a)...); },
                                       args, result, error, std::index_sequence_for<A...>{});
    }
};
template <class Fn> struct StaticTraits;
template <class R, class... A>
struct StaticTraits<R (*)(A...)> {
    static std::vector<const TypeDesc*> params() { return paramsOf<R, A...>(); }
    static const TypeDesc* result() { return resultOf<R>(); }
    template <auto F>
    static bool invoke(void*, std::span<const Value> args, Value* result, std::string& error) {
        return convertAndCall<R, A...>([](auto&&... a) -> R { return F(std::forward<decltype(a)>(a)...); },
                                       args, result, error, std::index_sequence_for<A...>{});
    }
};
}  // namespace detail

// Fluent registration of one type; see VP_REGISTER.
template <class T>
class TypeBuilder {
public:
    using Type = T;
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Declares the registered base type (fields and methods are inherited).
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseFn = &detail::slotOf<B>;
        return *this;
    }
    // Declares an interface the type implements (found by lookups by type).
    template <class I>
    TypeBuilder& implements() {
        info_.interfaceFns.push_back(&detail::slotOf<I>);
        return *this;
    }
    // A field through its member pointer.
    template <auto M>
    TypeBuilder& field(const char* name) {
        using X = std::remove_cvref_t<decltype(std::declval<T&>().*M)>;
        info_.fields.push_back(FieldInfo{name, typeDesc<X>(),
            [](void* self) -> void* { return &(detail::selfOf<T>(self)->*M); }, nullptr});
        return *this;
    }
    // A method callable by name through its member pointer.
    template <auto F>
    TypeBuilder& method(const char* name) {
        using Traits = detail::MethodTraits<T, decltype(F)>;
        info_.methods.push_back(MethodInfo{name, Traits::params(), Traits::result(), false, &Traits::template invoke<F>});
        return *this;
    }
    // A static value of the type, read and written without an instance.
    template <class X>
    TypeBuilder& staticField(const char* name, X* address) {
        info_.statics.push_back(FieldInfo{name, typeDesc<X>(), nullptr, address});
        return *this;
    }
    // A static function callable by name.
    template <auto F>
    TypeBuilder& staticMethod(const char* name) {
        using Traits = detail::StaticTraits<decltype(F)>;
        info_.staticMethods.push_back(MethodInfo{name, Traits::params(), Traits::result(), true, &Traits::template invoke<F>});
        return *this;
    }
    // The static handle that holds the type's registered instance.
    template <auto Slot>
    TypeBuilder& singleton() {
        info_.singleton = [] { return static_cast<Identity*>(Slot->get()); };
        return *this;
    }
    // The loader of an asset type: `Load(name)` makes the named asset, or nullptr.
    template <auto Load>
    TypeBuilder& assetLoader() {
        info_.loadAsset = [](std::string_view name) -> std::unique_ptr<Identity> { return Load(name); };
        return *this;
    }
    // An enumerator of an enumeration.
    TypeBuilder& value(const char* name, T v) {
        info_.enumerators.emplace_back(name, static_cast<int64_t>(v));
        return *this;
    }

private:
    TypeInfo& info_;
};

// Creates T's entry, runs its registration block and leaves the entry in TypeSlot<T>.
template <class T>
bool registerType(const char* name, void (*block)(TypeBuilder<T>&)) {
    TypeInfo* info = registry().add(name);
    if constexpr (std::is_enum_v<T>) {
        info->category = TypeInfo::Category::Enum;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        info->category = TypeInfo::Category::Component;
        info->isBehaviour = std::is_base_of_v<Behaviour, T>;
        info->hooks = hooksOf<T>();
        info->matches = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                      !std::is_same_v<T, Component> && !std::is_same_v<T, Behaviour>) {
            info->create = []() -> std::unique_ptr<Component> {
                auto c = std::make_unique<T>();
                if constexpr (std::is_base_of_v<Behaviour, T>) c->assignHookMask(hooksOf<T>());
                return c;
            };
        } else {
            info->isAbstract = true;
        }
    } else if constexpr (std::is_class_v<T> && !std::is_default_constructible_v<T>) {
        info->category = TypeInfo::Category::Holder;
    } else {
        info->category = TypeInfo::Category::Record;
        info->makeRecord = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
    }
    TypeSlot<T>::info = info;
    TypeBuilder<T> builder(*info);
    block(builder);
    return true;
}

}  // namespace vp

#define VP_REGISTER_CAT2(a, b) a##b
#define VP_REGISTER_CAT(a, b) VP_REGISTER_CAT2(a, b)
// Opens the registration block of type T (written inside T's namespace, T unqualified).
#define VP_REGISTER(T)                                                                    \
    namespace {                                                                           \
    struct VP_REGISTER_CAT(VpRegistration_, T) {                                          \
        using Self = T;                                                                   \
        static void run(::vp::TypeBuilder<T>& type);                                      \
        static inline const bool done = ::vp::registerType<T>(#T, &run);                  \
    };                                                                                    \
    }                                                                                     \
    void VP_REGISTER_CAT(VpRegistration_, T)::run([[maybe_unused]] ::vp::TypeBuilder<T>& type)
// Registers a field / method / static value / static function of the type being registered.
#define VP_FIELD(name) field<&Self::name>(#name)
#define VP_METHOD(name) method<&Self::name>(#name)
#define VP_STATIC(name) staticField(#name, &Self::name)
#define VP_STATIC_METHOD(name) staticMethod<&Self::name>(#name)
#define VP_SINGLETON(name) staticField(#name, &Self::name).singleton<&Self::name>()
#define VP_ENUM(name) value(#name, Self::name)
