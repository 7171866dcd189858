// Value: a dynamically typed value passed through the registry (driver, buttons, messages).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vp {

struct TypeInfo;

// An enumerator of a registered enumeration.
struct EnumValue {
    const TypeInfo* type = nullptr;
    int64_t value = 0;
    bool operator==(const EnumValue&) const = default;
};

// A handle to an object, component or asset inside a value.
struct IdRef {
    uint32_t index = 0;
    uint32_t generation = 0;
    Identity* get() const { return handles().resolve(index, generation); }
    static IdRef of(const Identity* id) {
        return id && id->alive() ? IdRef{id->handleIndex(), id->handleGeneration()} : IdRef{};
    }
    bool operator==(const IdRef&) const = default;
};

class Value {
public:
    using List = std::vector<Value>;
    using Record = std::vector<std::pair<std::string, Value>>;
    using Storage = std::variant<std::monostate, bool, int64_t, double, std::string, Vec2, Vec3, Vec4, Quat,
                                 Color, EnumValue, IdRef, List, Record>;

    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(int64_t{i}) {}
    Value(int64_t i) : v_(i) {}
    Value(float f) : v_(double{f}) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(Vec2 v) : v_(v) {}
    Value(Vec3 v) : v_(v) {}
    Value(Vec4 v) : v_(v) {}
    Value(Quat q) : v_(q) {}
    Value(Color c) : v_(c) {}
    Value(EnumValue e) : v_(e) {}
    Value(IdRef r) : v_(r) {}
    Value(const Identity* id) : v_(IdRef::of(id)) {}
    Value(List l) : v_(std::move(l)) {}
    Value(Record r) : v_(std::move(r)) {}

    // True for the empty value ("none").
    bool isNone() const { return std::holds_alternative<std::monostate>(v_); }
    template <class T>
    bool is() const { return std::holds_alternative<T>(v_); }
    template <class T>
    const T* as() const { return std::get_if<T>(&v_); }
    const Storage& storage() const { return v_; }
    // The number this value holds (bool, int, float or enum), if any.
    bool toNumber(double& out) const;
    // The identity a reference value points at, nullptr when missing.
    Identity* identity() const;

private:
    Storage v_;
};

}  // namespace vp
