/*
 * Builds detached object trees, or fills a single record, from parsed JSON. Each file is handled
 * in two passes: object() and the readers below it create objects and plain values and queue path
 * references, then closeContext() resolves the queue once every object of that file exists. A
 * template named inside a file is built in place as a nested context with its own reference scope,
 * and is closed before the naming object applies its overrides. The first refusal is recorded by
 * fail() and travels back up as false or nullptr; the destructor then discards the roots that no
 * caller took over.
 */
#include "platform/scene/scene_builder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/layers.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_cache.h"

namespace vp {

using nlohmann::json;

// A file being read: the scene or record file itself, then each template built inside it.
struct SceneBuilder::Context {
    const json* doc;            // the file's document, to locate a refusal
    const std::string* file;
    std::string_view name;      // the template's name; empty for the file the build started from
    std::string prefix;         // the document's own place in its file ("/fields" for a record)
    SceneObject* root = nullptr;  // a template's root: its paths start there and stay inside it
    // Queue lengths at the moment the context opened. Entries from these positions on belong to
    // this file or to templates inside it, so nested files can share one queue like a stack.
    size_t firstRef = 0;        // the references this file queued
    size_t firstArgRef = 0;
};

// A reference field waiting for the whole file to be built.
struct SceneBuilder::PendingRef {
    const TypeDesc* desc;
    // Raw address of the field that closeContext() will write; the object or list that holds it
    // must not move or go away before then.
    void* slot;
    const json* path;  // the text of the path, in the document
    SceneObject* from;
};

// An event argument {"ref": path} waiting likewise.
struct SceneBuilder::ArgRef {
    Value* slot;
    const json* path;
    SceneObject* from;
};

namespace {

// The JSON pointer of `target` inside `root` (empty for the root itself); found by a walk over
// the document, which only a refusal pays for.
std::string pointerTo(const json& root, const json* target) {
    struct Node {
        const json* value;
        size_t parent;
        std::string segment;
    };
    std::vector<Node> nodes{{&root, std::string::npos, {}}};
    // Breadth first, with each node remembering its parent's index. Values are matched by address,
    // not by equality, so two equal values in one document are told apart.
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Copied out of the node, because the push_back calls below may move the whole vector.
        const json* v = nodes[i].value;
        if (v == target) {
            std::vector<const std::string*> parts;
            // Segments are gathered from the value up to the root and written in reverse. For
            // {"objects": [{"a/b": 1}]} the value 1 gives "a/b", "0", "objects", and so
            // "/objects/0/a~1b".
            for (size_t n = i; nodes[n].parent != std::string::npos; n = nodes[n].parent) parts.push_back(&nodes[n].segment);
            std::string out;
            for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
                out += '/';
                for (char c : **it) {
                    if (c == '~') out += "~0";
                    else if (c == '/') out += "~1";
                    else out += c;
                }
            }
            return out;
        }
        if (v->is_object()) {
            for (auto it = v->begin(); it != v->end(); ++it) nodes.push_back({&it.value(), i, it.key()});
        } else if (v->is_array()) {
            for (size_t k = 0; k < v->size(); ++k) nodes.push_back({&(*v)[k], i, std::to_string(k)});
        }
    }
    return {};
}

bool isKey(const std::string& key, const char* name) { return key == name; }

}  // namespace

SceneBuilder::SceneBuilder(const std::string& file, SceneError& error) : file_(file), error_(error) {}

// Roots still listed here come from a build that did not finish; buildScene() and buildTree()
// empty the list once the caller owns the objects.
SceneBuilder::~SceneBuilder() {
    for (SceneObject* r : roots_) engine().discardDetached(r);
}

// Only the first refusal is kept, so the innermost cause survives while the callers unwind. `at`
// must be a value inside the current context's document, because its place is found by address.
// `suffix` names something absent from the document, such as "/objects" when that key is missing.
// The result is false so that callers can return it directly.
bool SceneBuilder::fail(const json& at, std::string_view reason, std::string_view suffix) {
    if (failed_) return false;
    failed_ = true;
    const Context* ctx = contexts_.empty() ? nullptr : &contexts_.back();
    std::string location = ctx ? ctx->prefix + pointerTo(*ctx->doc, &at) : std::string();
    location += suffix;
    error_ = {ctx ? *ctx->file : file_, location.empty() ? "/" : location, std::string(reason)};
    return false;
}

// A refusal inside a template is logged with the template's file; the object that names the
// template is then refused in its own file.
void SceneBuilder::templateRefused(const json& at, std::string_view name) {
    log::error("Template refused: " + error_.text());
    // The context is popped first, so that fail() locates `at` in the naming file, and failed_ is
    // cleared because fail() ignores a second refusal. If a scene names A and A names a broken B,
    // B's error is logged, then A's, and the scene's own is left in error_.
    contexts_.pop_back();
    failed_ = false;
    fail(at, "no usable template \"" + std::string(name) + "\"");
}

void SceneBuilder::pushContext(const json& doc, const std::string& file, std::string_view name, std::string prefix) {
    contexts_.push_back(Context{&doc, &file, name, std::move(prefix), nullptr, pending_.size(), argRefs_.size()});
}

// Runs a build, turning anything the JSON library throws into a refusal at the value being read.
bool SceneBuilder::guarded(const json& doc, const std::function<bool()>& build) {
    try {
        return build();
    } catch (const json::exception& e) {
        // Cleared so that fail() records this one. at_ is the value a reader entered last, which
        // gives the exception a location; `doc` serves when nothing has been entered yet.
        failed_ = false;
        fail(at_ ? *at_ : doc, std::string("unreadable value (") + e.what() + ")");
        return false;
    }
}

SceneObject* SceneBuilder::object(const json& j, SceneObject* parent) {
    at_ = &j;
    // The comma form records the refusal and then returns nullptr in one statement.
    if (!j.is_object()) return fail(j, "an object must be a JSON object"), nullptr;
    // depth_ starts at 0 and rises only around a list of children. It carries on into templates,
    // since they are built by this same recursion, so nesting is limited across files and not per
    // file.
    if (depth_ >= kMaxObjectDepth)
        return fail(j, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels"), nullptr;
    const json *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr, *xform = nullptr,
               *components = nullptr, *children = nullptr, *tpl = nullptr, *fields = nullptr;
    // Keys are gathered first and applied below in a fixed order, so their order in the file does
    // not matter. The template has to come first, because the other keys change or extend what it
    // built.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json* v = &it.value();
        if (isKey(k, "name")) name = v;
        else if (isKey(k, "tag")) tag = v;
        else if (isKey(k, "layer")) layer = v;
        else if (isKey(k, "active")) active = v;
        else if (isKey(k, "transform")) xform = v;
        else if (isKey(k, "components")) components = v;
        else if (isKey(k, "children")) children = v;
        else if (isKey(k, "template")) tpl = v;
        else if (isKey(k, "fields")) fields = v;
        else return fail(*v, "unknown key \"" + k + "\""), nullptr;
    }
    SceneObject* o = nullptr;
    if (tpl) {
        if (!tpl->is_string()) return fail(*tpl, "a template is named by a text"), nullptr;
        o = instance(*tpl, parent);
        if (!o) return nullptr;
    } else {
        // An object that names a template is not counted here; the nested object() call for the
        // template's root counts it. Exactly kMaxSceneObjects objects pass, and the next one is
        // refused.
        if (++objects_ > kMaxSceneObjects)
            return fail(j, "more than " + std::to_string(kMaxSceneObjects) + " objects, counting those of templates"), nullptr;
        o = engine().createDetached("GameObject", parent);
        // A template used at the top level also gets here with a null parent, through instance(),
        // so its root is listed once like any other.
        if (!parent) roots_.push_back(o);
    }
    if (name) {
        if (!name->is_string()) return fail(*name, "a name must be a text"), nullptr;
        o->name = name->get_ref<const std::string&>();
    }
    if (tag) {
        if (!tag->is_string()) return fail(*tag, "a tag must be a text"), nullptr;
        o->tag = tag->get_ref<const std::string&>();
    }
    if (layer) {
        // Numbers and names meet in one range check, and any other JSON type becomes -1 and fails
        // it. The value stays 64 bits wide until then: 4294967299 narrowed to a 32-bit int first
        // would typically pass as layer 3.
        int64_t l = layer->is_number_integer() ? layer->get<int64_t>()
                    : layer->is_string()       ? vp::layerFromName(layer->get_ref<const std::string&>())
                                               : -1;
        if (l < 0 || l > 31) return fail(*layer, "a layer is a number 0..31 or a known layer name"), nullptr;
        o->layer = static_cast<int>(l);
    }
    if (active) {
        if (!active->is_boolean()) return fail(*active, "active must be true or false"), nullptr;
        o->setActive(active->get<bool>());  // detached: the flag only, no hooks
    }
    if (xform && !transform(*xform, o)) return nullptr;
    if (components) {
        if (!components->is_array()) return fail(*components, "components must be a list"), nullptr;
        for (const json& c : *components)
            if (!component(c, o)) return nullptr;
    }
    if (fields) {  // overrides of a template's components: {"Type": {"field": value}}
        if (!fields->is_object()) return fail(*fields, "fields must map component types to values"), nullptr;
        // This runs after the components list, so it can reach components from the template as
        // well as those just added. Paths in these values are queued in the naming file's context
        // and may point outside the template, which the template's own paths cannot.
        for (auto it = fields->begin(); it != fields->end(); ++it) {
            const TypeInfo* t = registry().find(it.key());
            Component* c = t ? o->getComponent(*t) : nullptr;
            if (!c) return fail(it.value(), "the object has no component \"" + it.key() + "\""), nullptr;
            // Fields are looked up in the component's actual type, which matters if it differs
            // from the type named by the key.
            if (!fieldValues(*c->typeInfo(), c, it.value(), o)) return nullptr;
        }
    }
    if (children) {
        if (!children->is_array()) return fail(*children, "children must be a list"), nullptr;
        ++depth_;
        for (const json& c : *children)
            if (!object(c, o)) return nullptr;
        --depth_;
    }
    return o;
}

// Builds the template named by `nameNode` in place under `parent`, straight from its parsed
// file; its references are resolved inside it before the naming object changes anything.
SceneObject* SceneBuilder::instance(const json& nameNode, SceneObject* parent) {
    const std::string& name = nameNode.get_ref<const std::string&>();
    // A context stays open while its template is being built, so meeting the name again means the
    // template contains itself. If A names B and B names A, the log shows "A -> B -> A". Using A
    // twice side by side is no cycle, because the first context is closed by then.
    for (const Context& c : contexts_) {
        if (c.name != name) continue;
        std::string chain;
        for (const Context& b : contexts_)
            if (!b.name.empty()) chain += std::string(b.name) + " -> ";
        log::error("Template cycle: " + chain + name);
        return fail(nameNode, "no usable template \"" + name + "\""), nullptr;
    }
    // Each file is fetched once per build, so all uses of a template share one parsed document
    // even if the file changes meanwhile. The pointer kept here also keeps alive the document,
    // path and name that the context only borrows.
    std::shared_ptr<const TemplateFile>& file = templates_[name];
    if (!file) file = resources().templateFile(name);
    if (!file) return fail(nameNode, "no usable template \"" + name + "\""), nullptr;
    pushContext(file->doc, file->path, file->name, {});
    SceneObject* o = object(file->doc, parent);
    // Set in time for closeContext(), which uses it to keep the template's paths inside the
    // template. The context is reached through back() because nested ones were pushed and popped
    // during the build.
    if (o) contexts_.back().root = o;
    // closeContext() leaves its context in place when it fails, as a failed object() does, so
    // templateRefused() has exactly one to pop in either case.
    if (!o || !closeContext()) return templateRefused(nameNode, name), nullptr;
    return o;
}

bool SceneBuilder::transform(const json& j, SceneObject* o) {
    if (!j.is_object()) return fail(j, "a transform must be a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        Vec3 v;
        if (k != "position" && k != "rotation" && k != "scale") return fail(it.value(), "unknown key \"" + k + "\"");
        // vec() writes three floats starting at &v.x, which relies on Vec3 holding x, y and z in a
        // row. Keys that are absent call no setter, so a template's own position, rotation or
        // scale stays.
        if (!vec(it.value(), 3, &v.x)) return false;
        if (k == "position") o->transform().setLocalPosition(v);
        else if (k == "rotation") o->transform().setLocalEulerAngles(v);
        else o->transform().setLocalScale(v);
    }
    return true;
}

bool SceneBuilder::vec(const json& j, int n, float* out) {
    if (!j.is_array() || static_cast<int>(j.size()) != n)
        return fail(j, "expected a list of " + std::to_string(n) + " numbers");
    // Numbers before a bad one have already been written to `out` when this fails; the callers
    // pass local variables and drop them on false.
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) return fail(j[i], "expected a number");
        if (!number(j[i], out[i])) return false;
    }
    return true;
}

bool SceneBuilder::number(const json& j, float& out) {
    // Read as a double first, because converting a finite value beyond float range is undefined in
    // C++. So 1e39 is refused, while 0.1 is simply rounded.
    const double v = j.get<double>();
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
        return fail(j, "a number beyond float range (-3.4e38..3.4e38)");
    out = static_cast<float>(v);
    return true;
}

bool SceneBuilder::component(const json& j, SceneObject* o) {
    at_ = &j;
    if (!j.is_object()) return fail(j, "a component needs a \"type\" text");
    const json *type = nullptr, *enabled = nullptr, *fields = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (isKey(k, "type")) type = &it.value();
        else if (isKey(k, "enabled")) enabled = &it.value();
        else if (isKey(k, "fields")) fields = &it.value();
    }
    if (!type || !type->is_string()) return fail(j, "a component needs a \"type\" text");
    const std::string& typeName = type->get_ref<const std::string&>();
    const TypeInfo* t = registry().find(typeName);
    if (!t || t->category != TypeInfo::Category::Component)
        return fail(*type, "unknown component type \"" + typeName + "\"");
    if (!t->create) return fail(*type, "\"" + typeName + "\" cannot be created on its own");
    // Checked only once the type has proved usable, so a wrong type is reported ahead of a stray
    // key.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
            return fail(it.value(), "unknown key \"" + it.key() + "\"");
    Component* c = o->addComponent(*t);  // detached object: no hooks run
    if (enabled) {
        if (!enabled->is_boolean()) return fail(*enabled, "enabled must be true or false");
        c->setEnabled(enabled->get<bool>());
    }
    if (fields) return fieldValues(*t, c, *fields, o);
    return true;
}

// Shared by components, template overrides and records. f->in(self) turns the owner's address into
// the field's address, and value() writes there according to the field's type. Fields the JSON
// does not mention keep what they hold: the default on a new component, the template's value in an
// override. `from` is the object that relative paths start at.
bool SceneBuilder::fieldValues(const TypeInfo& t, void* self, const json& fields, SceneObject* from) {
    if (!fields.is_object()) return fail(fields, "fields must be a JSON object");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = t.field(it.key());
        if (!f) return fail(it.value(), "\"" + t.name + "\" has no field \"" + it.key() + "\"");
        if (!value(*f->type, f->in(self), it.value(), from)) return false;
    }
    return true;
}

bool SceneBuilder::value(const TypeDesc& d, void* addr, const json& j, SceneObject* from) {
    at_ = &j;
    std::string err;
    // The cases below check only the JSON side. The type's own set() has the last word, and its
    // message is reported at the same value.
    auto setScalar = [&](const Value& v) {
        if (!d.set(addr, v, err)) return fail(j, err);
        return true;
    };
    switch (d.kind) {
        case ValueKind::Bool:
            if (!j.is_boolean()) return fail(j, "expected true or false");
            return setScalar(Value(j.get<bool>()));
        case ValueKind::Int:
            // A number written as 1.0 counts as floating point in the JSON library and is refused
            // here, whereas a Float field takes 1 as well as 1.5.
            if (!j.is_number_integer()) return fail(j, "expected a whole number");
            return setScalar(Value(j.get<int64_t>()));
        case ValueKind::Float:
            if (!j.is_number()) return fail(j, "expected a number");
            return setScalar(Value(j.get<double>()));
        case ValueKind::String:
            if (!j.is_string()) return fail(j, "expected a text");
            return setScalar(Value(j.get<std::string>()));
        case ValueKind::Enum: {
            const TypeInfo* et = d.targetType();
            if (j.is_string()) {
                int64_t v;
                const std::string& s = j.get_ref<const std::string&>();
                if (!et || !et->enumValue(s, v))
                    return fail(j, "\"" + s + "\" is not an enumerator of " + (et ? et->name : "this enumeration"));
                return setScalar(Value(EnumValue{et, v}));
            }
            // A number is passed on without its enumeration and is not compared with the known
            // enumerators here; only names are looked up.
            if (j.is_number_integer()) return setScalar(Value(j.get<int64_t>()));
            return fail(j, "expected an enumerator name or number");
        }
        case ValueKind::Vec2: { Vec2 v; if (!vec(j, 2, &v.x)) return false; return setScalar(Value(v)); }
        case ValueKind::Vec3: { Vec3 v; if (!vec(j, 3, &v.x)) return false; return setScalar(Value(v)); }
        case ValueKind::Vec4: { Vec4 v; if (!vec(j, 4, &v.x)) return false; return setScalar(Value(v)); }
        case ValueKind::Quat: {
            // A rotation is written as three Euler angles, not as four quaternion parts.
            Vec3 e;
            if (!vec(j, 3, &e.x)) return false;
            return setScalar(Value(eulerToQuat(e)));
        }
        case ValueKind::Color: {
            if (j.is_string()) {
                auto c = Color::parseHex(j.get_ref<const std::string&>());
                if (!c) return fail(j, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
                return setScalar(Value(*c));
            }
            // Alpha starts at 1, so a list of three is opaque: [1, 0.5, 0] gives (1, 0.5, 0, 1).
            // Anything that is not a list of three falls through to the check for four numbers,
            // which also words the refusal.
            float c[4] = {1, 1, 1, 1};
            if (j.is_array() && j.size() == 3) {
                if (!vec(j, 3, c)) return false;
            } else if (!vec(j, 4, c)) {
                return false;
            }
            return setScalar(Value(Color{c[0], c[1], c[2], c[3]}));
        }
        case ValueKind::Curve: return curve(*static_cast<Curve*>(addr), j);
        case ValueKind::Event: return event(*static_cast<SceneEvent*>(addr), j, from);
        case ValueKind::List: {
            if (!j.is_array()) return fail(j, "expected a list");
            d.resize(addr, j.size());  // sized once, so element addresses stay put
            // Inner lists are sized by the nested value() call, after the outer list has its final
            // length, so queued addresses hold at every level.
            for (size_t i = 0; i < j.size(); ++i)
                if (!value(*d.element, d.at(addr, i), j[i], from)) return false;
            return true;
        }
        case ValueKind::Record: {
            const TypeInfo* rt = d.targetType();
            if (!rt) return fail(j, "the record type is not registered");
            return fieldValues(*rt, addr, j, from);
        }
        case ValueKind::Ref: return reference(d, addr, j, from);
    }
    return fail(j, "unsupported value");
}

bool SceneBuilder::curve(Curve& c, const json& j) {
    // The keys may be the value itself or sit under "keys" in an object.
    const json& keys = j.is_object() && j.contains("keys") ? j["keys"] : j;
    if (!keys.is_array()) return fail(keys, "a curve is a list of keys [time, value, inTangent, outTangent]");
    // Emptied first, so an override replaces the template's keys instead of adding to them.
    c.keys.clear();
    for (const json& k : keys) {
        if (!k.is_array() || k.size() < 2 || k.size() > 4) return fail(k, "a key is [time, value] or [time, value, in, out]");
        // Tangents left out stay 0, so [1, 5] is a key at time 1 with value 5 and flat on both
        // sides.
        float v[4] = {0, 0, 0, 0};
        for (size_t n = 0; n < k.size(); ++n) {
            // JSON has no number for infinity, so it is written as text. Finite numbers still go
            // through number() and its range check.
            if (k[n].is_string() && (k[n] == "inf" || k[n] == "-inf")) {
                v[n] = (k[n] == "inf" ? 1 : -1) * std::numeric_limits<float>::infinity();
            } else if (!k[n].is_number()) {
                return fail(k[n], "expected a number");
            } else if (!number(k[n], v[n])) {
                return false;
            }
        }
        c.keys.push_back(CurveKey{v[0], v[1], v[2], v[3]});
    }
    c.normalise();
    return true;
}

bool SceneBuilder::event(SceneEvent& e, const json& j, SceneObject* from) {
    if (!j.is_array()) return fail(j, "an event is a list of calls");
    // Sized before the loop, because the addresses of call.target and call.argument are queued
    // below; growing the list later would leave them dangling.
    e.calls.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const json& c = j[i];
        if (!c.is_object()) return fail(c, "a call needs a \"method\" text");
        const json *method = nullptr, *target = nullptr, *component = nullptr, *singleton = nullptr, *arg = nullptr;
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& k = it.key();
            if (isKey(k, "method")) method = &it.value();
            else if (isKey(k, "target")) target = &it.value();
            else if (isKey(k, "component")) component = &it.value();
            else if (isKey(k, "singleton")) singleton = &it.value();
            else if (isKey(k, "arg")) arg = &it.value();
        }
        if (!method || !method->is_string()) return fail(c, "a call needs a \"method\" text");
        EventCall& call = e.calls[i];
        call.method = method->get_ref<const std::string&>();
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "method" && it.key() != "target" && it.key() != "component" && it.key() != "singleton" &&
                it.key() != "arg")
                return fail(it.value(), "unknown key \"" + it.key() + "\"");
        // A call finds its receiver either by singleton type or by a target path with an optional
        // component type. When a singleton is given, the target and component are not read.
        if (singleton) {
            if (!singleton->is_string()) return fail(*singleton, "expected a type name");
            call.singleton = singleton->get_ref<const std::string&>();
            const TypeInfo* t = registry().find(call.singleton);
            if (!t) return fail(*singleton, "unknown type \"" + call.singleton + "\"");
            if (!t->method(call.method)) return fail(*method, "\"" + t->name + "\" has no method \"" + call.method + "\"");
        } else {
            if (!target || !target->is_string()) return fail(c, "a call needs a \"target\" path or a \"singleton\"");
            if (component) {
                if (!component->is_string()) return fail(*component, "expected a type name");
                call.component = component->get_ref<const std::string&>();
            }
            // Without a component type the method is looked up on SceneObject itself. The method
            // can be checked now because only its type is needed; the object is not known until
            // closeContext().
            const TypeInfo* t = call.component.empty() ? TypeSlot<SceneObject>::info : registry().find(call.component);
            if (!t) return fail(component ? *component : c, "unknown type \"" + call.component + "\"");
            if (!t->method(call.method)) return fail(*method, "\"" + t->name + "\" has no method \"" + call.method + "\"");
            // Queued as a plain object reference even when a component is named; the component
            // type stays in the call as a name.
            pending_.push_back(PendingRef{typeDesc<Ref<SceneObject>>(), &call.target, target, from});
        }
        if (arg) {
            const json& a = *arg;
            if (a.is_boolean()) call.argument = Value(a.get<bool>());
            else if (a.is_number_integer()) call.argument = Value(a.get<int64_t>());
            else if (a.is_number()) call.argument = Value(a.get<double>());
            else if (a.is_string()) call.argument = Value(a.get<std::string>());
            else if (a.is_object() && a.contains("ref") && a["ref"].is_string()) argRefs_.push_back({&call.argument, &a["ref"], from});
            else return fail(a, "an argument is a bool, number, text or {\"ref\": path}");
        }
    }
    return true;
}

bool SceneBuilder::reference(const TypeDesc& d, void* addr, const json& j, SceneObject* from) {
    if (j.is_null()) {
        // Takes effect at once. An override can clear a template's reference this way, because the
        // template's references were already written when its context closed.
        d.refSet(addr, nullptr);
        return true;
    }
    const TypeInfo* target = d.targetType();
    // An asset is found by name and depends on no object in the file, so it is set right away
    // instead of being queued.
    if (j.is_object() && j.contains("asset")) {
        const json& asset = j["asset"];
        if (!asset.is_string()) return fail(asset, "an asset is named by a text");
        if (!target) return fail(j, "an object field cannot hold an asset");
        const std::string& name = asset.get_ref<const std::string&>();
        Asset* a = resources().loadAsset(*target, name);
        if (!a) return fail(j, "no " + target->name + " asset named \"" + name + "\"");
        d.refSet(addr, a);
        return true;
    }
    const json* path = nullptr;
    if (j.is_string()) path = &j;
    else if (j.is_object() && j.contains("ref") && j["ref"].is_string()) path = &j["ref"];
    else return fail(j, "a reference is a path text, {\"ref\": path}, {\"asset\": name} or null");
    pending_.push_back(PendingRef{&d, addr, path, from});
    return true;
}

// A path is a list of object names or "#index" parts split by "/". Relative paths start at `from`;
// others start with the name of a scene root or, in a template, of the template's root. From a
// lamp, "../Door/#1" goes up to the lamp's parent, down to its child "Door" and on to that child's
// second child. Nothing found gives nullptr.
SceneObject* SceneBuilder::resolvePath(std::string_view p, SceneObject* from, const Context& ctx) const {
    const std::vector<Transform*>* level = nullptr;
    std::vector<Transform*> rootTransforms;
    Transform* current = nullptr;
    Transform* top = ctx.root ? &ctx.root->transform() : nullptr;  // a template's paths stay inside it
    if (p.rfind("./", 0) == 0 || p == "." || p.rfind("../", 0) == 0 || p == "..") {
        current = from ? &from->transform() : nullptr;
        if (!current) return nullptr;
        while (!p.empty()) {
            if (p == "." || p.rfind("./", 0) == 0) {
                // The minimum covers a path ending in a bare ".", one character shorter than "./";
                // the same goes for ".." below.
                p.remove_prefix(std::min<size_t>(2, p.size()));
            } else if (p == ".." || p.rfind("../", 0) == 0) {
                // A nested template's root already hangs under the naming object's parent at this
                // point, so going up from it would leave the template.
                if (current == top) return nullptr;
                current = current->parent();
                if (!current) return nullptr;
                p.remove_prefix(std::min<size_t>(3, p.size()));
            } else {
                break;
            }
        }
        // Nothing but dots: the object reached is the answer.
        if (p.empty()) return current->object();
        level = &current->children();
    } else if (top) {
        rootTransforms.push_back(top);
        level = &rootTransforms;
    } else {
        for (SceneObject* r : roots_) rootTransforms.push_back(&r->transform());
        level = &rootTransforms;
    }
    while (true) {
        size_t slash = p.find('/');
        std::string_view part = p.substr(0, slash);
        Transform* next = nullptr;
        if (!part.empty() && part[0] == '#') {
            size_t idx = 0;
            // The index counts from 0 and is read digit by digit: "#12" gives 1, then 1 * 10 + 2 =
            // 12. Stopping once it exceeds the size of the level also keeps a long run of digits
            // from overflowing. A bare "#" means the first entry.
            for (char ch : part.substr(1)) {
                if (ch < '0' || ch > '9') return nullptr;
                idx = idx * 10 + static_cast<size_t>(ch - '0');
                if (idx > level->size()) return nullptr;
            }
            if (idx < level->size()) next = (*level)[idx];
        } else {
            // The first match wins among objects of the same name; "#index" reaches the others.
            for (Transform* t : *level)
                if (t->object()->name == part) {
                    next = t;
                    break;
                }
        }
        if (!next) return nullptr;
        if (slash == std::string_view::npos) return next->object();
        p = p.substr(slash + 1);
        level = &next->children();
    }
}

// Resolves the references the innermost file queued, then leaves it.
bool SceneBuilder::closeContext() {
    Context& ctx = contexts_.back();
    // Starting at firstRef leaves the outer files' entries queued, since their paths may name
    // objects that are not built yet.
    for (size_t i = ctx.firstRef; i < pending_.size(); ++i) {
        const PendingRef& r = pending_[i];
        const std::string& path = r.path->get_ref<const std::string&>();
        at_ = r.path;
        SceneObject* o = resolvePath(path, r.from, ctx);
        if (!o) return fail(*r.path, "dangling reference: nothing at \"" + path + "\"");
        Identity* id = o;
        const TypeInfo* target = r.desc->targetType();
        // A field of a component type is given an object's path but receives that object's
        // component. With no target type, the name "SceneObject" tells a plain object field from a
        // type that is not registered.
        if (target) {
            Component* c = o->getComponent(*target);
            if (!c) return fail(*r.path, "\"" + path + "\" has no " + target->name + " component");
            id = c;
        } else if (r.desc->name != "SceneObject") {
            return fail(*r.path, "the field's type is not registered");
        }
        r.desc->refSet(r.slot, id);
    }
    for (size_t i = ctx.firstArgRef; i < argRefs_.size(); ++i) {
        const ArgRef& a = argRefs_[i];
        const std::string& path = a.path->get_ref<const std::string&>();
        SceneObject* o = resolvePath(path, a.from, ctx);
        if (!o) return fail(*a.path, "dangling reference: nothing at \"" + path + "\"");
        *a.slot = Value(static_cast<const Identity*>(o));
    }
    // Only this file's entries are left past these positions, because templates inside it cut
    // theirs off when they closed. `ctx` refers into contexts_, so this has to come before the
    // pop.
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(ctx.firstRef), pending_.end());
    argRefs_.erase(argRefs_.begin() + static_cast<std::ptrdiff_t>(ctx.firstArgRef), argRefs_.end());
    contexts_.pop_back();
    return true;
}

bool SceneBuilder::buildScene(const json& doc, std::vector<SceneObject*>& roots) {
    pushContext(doc, file_, {}, {});
    bool ok = guarded(doc, [&] {
        if (!doc.is_object()) return fail(doc, "a scene file is a JSON object with \"objects\"");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "name" && it.key() != "comment")
                return fail(it.value(), "unknown key \"" + it.key() + "\"");
        auto objects = doc.find("objects");
        // There is no value to point at, so the missing key is added to the location as a suffix.
        if (objects == doc.end()) return fail(doc, "expected a list of objects", "/objects");
        if (!objects->is_array()) return fail(*objects, "expected a list of objects");
        for (const json& o : *objects)
            if (!object(o, nullptr)) return false;
        return closeContext();
    });
    if (!ok) return false;
    // Ownership passes only on success; after a refusal `roots` is untouched and the destructor
    // discards the objects. The explicit clear() matters because a moved-from vector has no
    // promised content, and whatever stayed in it would be discarded.
    roots = std::move(roots_);
    roots_.clear();
    return true;
}

SceneObject* SceneBuilder::buildTree(const json& object, std::string_view templateName) {
    // Opening the context under the template's name lets instance() notice a template that
    // contains itself.
    pushContext(object, file_, templateName, {});
    SceneObject* root = nullptr;
    bool ok = guarded(object, [&] {
        root = this->object(object, nullptr);
        if (!root) return false;
        // Set before the references are resolved, so the tree's paths start at its root and cannot
        // leave it.
        contexts_.back().root = root;
        return closeContext();
    });
    if (!ok) return nullptr;
    // Lets go of the finished tree, which the destructor would otherwise discard.
    roots_.clear();
    return root;
}

bool SceneBuilder::readRecord(const TypeInfo& type, void* record, const json& fields) {
    // `fields` is only part of its file, so "/fields" goes in front of each location: a bad
    // "speed" is reported at "/fields/speed". A record read alone has no object and no roots to
    // start a path from, so a path reference is refused as dangling, while null and assets work.
    // After a refusal the record may be partly filled.
    pushContext(fields, file_, {}, "/fields");
    return guarded(fields, [&] { return fieldValues(type, record, fields, nullptr) && closeContext(); });
}

}  // namespace vp
