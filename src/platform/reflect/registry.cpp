/*
 * Keeps the process-wide table of registered types and answers questions about it, checks loose
 * values against C++ ranges, and walks a component's fields to copy them or redirect their
 * references. A registration adds an entry and marks the table unresolved; finalize() then fills
 * in bases, interfaces and method caches, run on demand by find(), isA() and the field and method
 * lookups. Copying, visiting and recordValue() follow base pointers as they stand, so finalize()
 * must have run before them. Copying a group of components takes two steps: copyFields() leaves
 * references on the originals, then remapReferences() moves them to the copies.
 */
#include "platform/reflect/registry.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <unordered_set>

#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace vp {

namespace {
// True from a registration until the next finalize: the bases, interfaces and method tables of
// the entries are not resolved yet.
bool gUnresolved = true;
// Resolves the entries if a registration came after the last finalize (or none ran yet).
void resolveEntries() {
    // A TypeInfo has no link to its registry, so this flag stands beside finalized_; add() and
    // finalize() change both together.
    if (gUnresolved) registry().finalize();
}
}  // namespace

// Built on the first call, so registrations that run as static initialisers find it ready whatever
// order they run in.
Registry& registry() {
    static Registry r;
    return r;
}

// The caller fills in the returned entry afterwards. No lookup may come in between, or finalize()
// would cache a half-filled entry and clear the flags.
TypeInfo* Registry::add(std::string name) {
    auto* info = new TypeInfo();  // entries live for the whole run
    info->name = std::move(name);
    if (byName_.count(info->name)) log::error("Type registered twice: " + info->name);
    // A repeated name makes byName_ point at the newer entry, while types_ keeps both.
    byName_[info->name] = info;
    types_.push_back(info);
    finalized_ = false;
    gUnresolved = true;
    return info;
}

const TypeInfo* Registry::find(std::string_view name) const {
    if (!finalized_) const_cast<Registry*>(this)->finalize();
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

void Registry::finalize() {
    finalized_ = true;
    gUnresolved = false;
    // Bases are set for all types before any method cache is built. In a single pass, a type
    // listed ahead of its base would walk a chain that still ended at that base, and miss the
    // grandparent's methods.
    for (TypeInfo* t : types_) {
        if (t->baseFn) t->base = t->baseFn();
        t->interfaces.clear();
        for (auto fn : t->interfaceFns)
            if (const TypeInfo* i = fn()) t->interfaces.push_back(i);
    }
    for (TypeInfo* t : types_) {
        // The cache points into the methods vectors, so adding a method later calls for another
        // finalize(). Since emplace() keeps the first entry, the earlier of two same-named methods
        // in one type is found.
        t->methodCache_.clear();
        // Own methods win over inherited ones of the same name.
        for (const TypeInfo* x = t; x; x = x->base)
            for (const MethodInfo& m : x->methods) t->methodCache_.emplace(m.name, &m);
    }
}

const TypeInfo* typeOf(const Component* c) { return c ? c->typeInfo() : nullptr; }

// --- TypeInfo ---

const FieldInfo* TypeInfo::field(std::string_view n) const {
    resolveEntries();
    // The walk starts at the type itself, so a derived field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    resolveEntries();
    auto it = methodCache_.find(std::string(n));
    return it == methodCache_.end() ? nullptr : it->second;
}

const FieldInfo* TypeInfo::staticField(std::string_view n) const {
    resolveEntries();
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->statics)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::staticMethod(std::string_view n) const {
    resolveEntries();
    // Static methods are not in methodCache_, so the chain is searched here.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->staticMethods)
            if (m.name == n) return &m;
    return nullptr;
}

bool TypeInfo::isA(const TypeInfo* other) const {
    if (!other) return false;
    resolveEntries();
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == other) return true;
        // The recursive call also covers the bases of an interface and the interfaces it
        // implements in turn.
        for (const TypeInfo* i : t->interfaces)
            if (i == other || i->isA(other)) return true;
    }
    return false;
}

std::string_view TypeInfo::enumName(int64_t v) const {
    // When two enumerators share a value, the one registered first gives the name.
    for (const auto& [n, x] : enumerators)
        if (x == v) return n;
    return {};
}

bool TypeInfo::enumValue(std::string_view n, int64_t& out) const {
    for (const auto& [name, x] : enumerators)
        if (name == n) {
            out = x;
            return true;
        }
    return false;
}

// --- Values ---

bool Value::toNumber(double& out) const {
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    if (auto b = as<bool>()) out = *b ? 1 : 0;
    else if (auto i = as<int64_t>()) out = static_cast<double>(*i);
    else if (auto d = as<double>()) out = *d;
    else if (auto e = as<EnumValue>()) out = static_cast<double>(e->value);
    else return false;
    return true;
}

Identity* Value::identity() const {
    auto r = as<IdRef>();
    return r ? r->get() : nullptr;
}

namespace detail {

bool setNumber(const Value& v, double& out, std::string& error) {
    // Stricter than Value::toNumber(): bools and enumerators are refused, and out is then left
    // untouched.
    if (auto i = v.as<int64_t>()) out = static_cast<double>(*i);
    else if (auto d = v.as<double>()) out = *d;
    else {
        error = "expected a number";
        return false;
    }
    return true;
}

namespace {
// The shortest text that reads back as `d`, for error lines.
std::string numberText(double d) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}
}  // namespace

// With lo 0 and hi 255, the double 255.0 is stored as 255, while 255.5 fails the trunc test and
// 256.0 the range test. A bool matches no branch and is refused.
bool setWhole(const Value& v, int64_t lo, int64_t hi, int64_t& out, std::string& error) {
    const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
    if (auto i = v.as<int64_t>()) {
        // The comma operator sets the message first, then makes false the returned value.
        if (*i < lo || *i > hi) return error = "expected an int in " + range + ", got " + std::to_string(*i), false;
        out = *i;
        return true;
    }
    // Only the number counts; which enumeration it belongs to is not compared.
    if (auto e = v.as<EnumValue>()) {
        if (e->value < lo || e->value > hi)
            return error = "expected an int in " + range + ", got " + std::to_string(e->value), false;
        out = e->value;
        return true;
    }
    if (auto d = v.as<double>()) {
        // Compared as doubles before any cast: a cast of a number past int64_t is undefined.
        if (!std::isfinite(*d) || std::trunc(*d) != *d || *d < static_cast<double>(lo) || *d > static_cast<double>(hi))
            return error = "expected an int in " + range + ", got " + numberText(*d), false;
        // hi as a double may round up past hi (2^63 for INT64_MAX).
        if (*d >= 9223372036854775808.0) return error = "expected an int in " + range + ", got " + numberText(*d), false;
        out = static_cast<int64_t>(*d);
        return true;
    }
    error = "expected an int";
    return false;
}

bool setReal(const Value& v, bool single, double& out, std::string& error) {
    if (!setNumber(v, out, error)) return false;
    // By now out is already written, so callers must use it only when the result is true. Infinity
    // passes both tests; 1e39 is refused for a float but accepted for a double.
    if (std::isnan(out)) return error = "expected a number, got nan", false;
    if (single && std::isfinite(out) && std::fabs(out) > FLT_MAX)
        return error = "expected a float in -3.4028235e38..3.4028235e38 (or inf), got " + numberText(out), false;
    return true;
}

bool setRefFromValue(const Value& v, const TypeInfo* target, Identity*& out, std::string& error) {
    (void)target;
    // None clears a reference and counts as success. Whether the object fits the field's type is
    // settled by the descriptor's set, which calls this.
    if (v.isNone()) {
        out = nullptr;
        return true;
    }
    if (!v.is<IdRef>()) {
        error = "expected an object";
        return false;
    }
    out = v.identity();
    return true;
}

Identity* componentObject(Component* c) { return c ? c->object() : nullptr; }

Value recordValue(const TypeInfo* type, void* record) {
    Value::Record out;
    if (!type) return Value(std::move(out));
    // The chain is gathered from derived to base and read backwards, so base fields come first.
    // Fields whose descriptor has no getter, such as curves and events, are left out.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = type; t; t = t->base) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields)
            if (f.type->get) out.emplace_back(f.name, f.type->get(f.in(record)));
    return Value(std::move(out));
}

}  // namespace detail

// --- Copies ---

namespace {
void copyValue(const TypeDesc& d, void* to, const void* from) {
    // Records are copied by registered field, so their unregistered members keep the destination's
    // values. A list goes through d.copy as a whole, so records inside it are assigned complete.
    if (d.kind == ValueKind::Record) {
        const TypeInfo* rt = d.targetType();
        for (const TypeInfo* t = rt; t; t = t->base)
            for (const FieldInfo& f : t->fields) copyValue(*f.type, f.in(to), f.in(const_cast<void*>(from)));
        return;
    }
    if (d.copy) d.copy(to, from);
}
}  // namespace

void copyFields(const TypeInfo& type, const Component* from, Component* to) {
    // The pointers must be passed as Component*, because selfOf() casts the void* back to
    // Component* before stepping down to the derived type.
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            copyValue(*f.type, f.in(to), f.in(const_cast<Component*>(from)));
}

void visitReferences(const TypeDesc& d, void* addr, const std::function<void(const TypeDesc&, void*)>& visit) {
    switch (d.kind) {
        case ValueKind::Ref: visit(d, addr); break;
        case ValueKind::List: {
            // The size is read once, so visit must not resize the list it is walking.
            size_t n = d.size(addr);
            // The element kind is tested once for the whole list, which spares lists of plain
            // values a call per element.
            if (d.element->kind == ValueKind::Ref || d.element->kind == ValueKind::Record ||
                d.element->kind == ValueKind::List || d.element->kind == ValueKind::Event)
                for (size_t i = 0; i < n; ++i) visitReferences(*d.element, d.at(addr, i), visit);
            break;
        }
        case ValueKind::Record:
            for (const TypeInfo* t = d.targetType(); t; t = t->base)
                for (const FieldInfo& f : t->fields) visitReferences(*f.type, f.in(addr), visit);
            break;
        case ValueKind::Event: {
            // A call's target and an object given as its argument are both references.
            static const TypeDesc argumentRef = [] {
                // The argument slot is a Value, not a Ref, so it needs a descriptor that reads and
                // writes through Value. Only the reference operations are set; a visitor must not
                // call get, set or copy on it.
                TypeDesc d{};
                d.kind = ValueKind::Ref;
                d.name = "argument";
                d.refGet = [](const void* a) { return static_cast<const Value*>(a)->identity(); };
                d.refSet = [](void* a, Identity* id) { *static_cast<Value*>(a) = Value(static_cast<const Identity*>(id)); };
                return d;
            }();
            auto* e = static_cast<SceneEvent*>(addr);
            for (EventCall& c : e->calls) {
                // The target is an ordinary object reference. The argument is visited only when it
                // holds a reference, since refSet would otherwise overwrite a number or text.
                visitReferences(*typeDesc<Ref<SceneObject>>(), &c.target, visit);
                if (c.argument.is<IdRef>()) visit(argumentRef, &c.argument);
            }
            break;
        }
        default: break;
    }
}

void remapReferences(const std::vector<std::pair<const Identity*, Identity*>>& map) {
    // The whole table is built before any slot changes, so copies can refer to each other in any
    // order. With A copied to A2 and B to B2, a field of A2 that holds B ends up holding B2.
    std::unordered_map<const Identity*, Identity*> lookup(map.begin(), map.end());
    for (const auto& [original, copy] : map) {
        // Other identities in the map serve only as lookup targets; just components have their
        // fields walked here. The copy must not be null.
        if (copy->identityKind() != IdentityKind::Component) continue;
        auto* c = static_cast<Component*>(copy);
        const TypeInfo* type = c->typeInfo();
        for (const TypeInfo* t = type; t; t = t->base)
            for (const FieldInfo& f : t->fields)
                visitReferences(*f.type, f.in(c), [&](const TypeDesc& d, void* slot) {
                    // A target outside the map is left alone, so a copy keeps pointing at objects
                    // that were not copied with it.
                    Identity* target = d.refGet(slot);
                    auto it = lookup.find(target);
                    if (it != lookup.end()) d.refSet(slot, it->second);
                });
    }
}

}  // namespace vp
