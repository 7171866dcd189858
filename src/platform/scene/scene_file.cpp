#include "platform/scene/scene_file.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/layers.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"

namespace vp {

using nlohmann::json;

namespace {
std::function<void(std::string_view)>& fileReadListener() {
    static std::function<void(std::string_view)> listener;
    return listener;
}
}  // namespace

void setFileReadListener(std::function<void(std::string_view path)> listener) {
    fileReadListener() = std::move(listener);
}

bool readTextFile(const std::string& path, std::string& out) {
    if (fileReadListener()) fileReadListener()(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

bool parseSceneJson(const std::string& text, const std::string& file, json& out, SceneError& error) {
    try {
        out = json::parse(text);
        return true;
    } catch (const json::parse_error& e) {
        // Turn the byte offset into a line and column a person can find.
        size_t offset = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < offset; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        size_t cut = what.find("parse error");
        error = {file, "line " + std::to_string(line) + ", column " + std::to_string(column),
                 "malformed JSON (" + (cut == std::string::npos ? what : what.substr(cut)) + ")"};
        return false;
    }
}

namespace {

struct PendingRef {
    const TypeDesc* desc;
    void* slot;
    std::string path;
    SceneObject* from;
    std::string location;
};

class Builder {
public:
    Builder(std::string file, SceneError& error) : file_(std::move(file)), error_(error) {}

    bool fail(const std::string& location, const std::string& reason) {
        if (!failed_) error_ = {file_, location.empty() ? "/" : location, reason};
        failed_ = true;
        return false;
    }

    SceneObject* object(const json& j, SceneObject* parent, const std::string& loc) {
        if (!j.is_object()) return fail(loc, "an object must be a JSON object"), nullptr;
        static const char* kKeys[] = {"name", "tag", "layer", "active", "transform", "components", "children", "template", "fields"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : kKeys) known |= it.key() == k;
            if (!known) return fail(loc + "/" + it.key(), "unknown key \"" + it.key() + "\""), nullptr;
        }
        SceneObject* o = nullptr;
        if (j.contains("template")) {
            if (!j["template"].is_string()) return fail(loc + "/template", "a template is named by a text"), nullptr;
            std::string name = j["template"];
            SceneObject* tpl = resources().loadTemplate(name);
            if (!tpl) return fail(loc + "/template", "no usable template \"" + name + "\""), nullptr;
            o = engine().copyDetached(*tpl, parent);
        } else {
            o = engine().createDetached("GameObject", parent);
        }
        if (!parent) roots_.push_back(o);
        if (j.contains("name")) {
            if (!j["name"].is_string()) return fail(loc + "/name", "a name must be a text"), nullptr;
            o->name = j["name"];
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return fail(loc + "/tag", "a tag must be a text"), nullptr;
            o->tag = j["tag"];
        }
        if (j.contains("layer")) {
            const json& l = j["layer"];
            int layer = l.is_number_integer() ? l.get<int>() : l.is_string() ? vp::layerFromName(l.get<std::string>()) : -1;
            if (layer < 0 || layer > 31) return fail(loc + "/layer", "a layer is a number 0..31 or a known layer name"), nullptr;
            o->layer = layer;
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return fail(loc + "/active", "active must be true or false"), nullptr;
            o->setActive(j["active"].get<bool>());  // detached: the flag only, no hooks
        }
        if (j.contains("transform") && !transform(j["transform"], o, loc + "/transform")) return nullptr;
        if (j.contains("components")) {
            const json& cs = j["components"];
            if (!cs.is_array()) return fail(loc + "/components", "components must be a list"), nullptr;
            for (size_t i = 0; i < cs.size(); ++i)
                if (!component(cs[i], o, loc + "/components/" + std::to_string(i))) return nullptr;
        }
        if (j.contains("fields")) {  // overrides of a template's components: {"Type": {"field": value}}
            const json& fs = j["fields"];
            if (!fs.is_object()) return fail(loc + "/fields", "fields must map component types to values"), nullptr;
            for (auto it = fs.begin(); it != fs.end(); ++it) {
                const TypeInfo* t = registry().find(it.key());
                Component* c = t ? o->getComponent(*t) : nullptr;
                if (!c) return fail(loc + "/fields/" + it.key(), "the object has no component \"" + it.key() + "\""), nullptr;
                if (!fieldValues(*c->typeInfo(), c, it.value(), o, loc + "/fields/" + it.key())) return nullptr;
            }
        }
        if (j.contains("children")) {
            const json& ch = j["children"];
            if (!ch.is_array()) return fail(loc + "/children", "children must be a list"), nullptr;
            for (size_t i = 0; i < ch.size(); ++i)
                if (!object(ch[i], o, loc + "/children/" + std::to_string(i))) return nullptr;
        }
        return o;
    }

    bool transform(const json& j, SceneObject* o, const std::string& loc) {
        if (!j.is_object()) return fail(loc, "a transform must be a JSON object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            Vec3 v;
            if (k != "position" && k != "rotation" && k != "scale") return fail(loc + "/" + k, "unknown key \"" + k + "\"");
            if (!vec(it.value(), 3, &v.x, loc + "/" + k)) return false;
            if (k == "position") o->transform().setLocalPosition(v);
            else if (k == "rotation") o->transform().setLocalEulerAngles(v);
            else o->transform().setLocalScale(v);
        }
        return true;
    }

    bool vec(const json& j, int n, float* out, const std::string& loc) {
        if (!j.is_array() || static_cast<int>(j.size()) != n)
            return fail(loc, "expected a list of " + std::to_string(n) + " numbers");
        for (int i = 0; i < n; ++i) {
            if (!j[i].is_number()) return fail(loc + "/" + std::to_string(i), "expected a number");
            out[i] = j[i].get<float>();
        }
        return true;
    }

    bool component(const json& j, SceneObject* o, const std::string& loc) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            return fail(loc, "a component needs a \"type\" text");
        std::string typeName = j["type"];
        const TypeInfo* t = registry().find(typeName);
        if (!t || t->category != TypeInfo::Category::Component)
            return fail(loc + "/type", "unknown component type \"" + typeName + "\"");
        if (!t->create) return fail(loc + "/type", "\"" + typeName + "\" cannot be created on its own");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                return fail(loc + "/" + it.key(), "unknown key \"" + it.key() + "\"");
        Component* c = o->addComponent(*t);  // detached object: no hooks run
        if (j.contains("enabled")) {
            if (!j["enabled"].is_boolean()) return fail(loc + "/enabled", "enabled must be true or false");
            c->setEnabled(j["enabled"].get<bool>());
        }
        if (j.contains("fields")) return fieldValues(*t, c, j["fields"], o, loc + "/fields");
        return true;
    }

    bool fieldValues(const TypeInfo& t, void* self, const json& fields, SceneObject* from, const std::string& loc) {
        if (!fields.is_object()) return fail(loc, "fields must be a JSON object");
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const FieldInfo* f = t.field(it.key());
            if (!f) return fail(loc + "/" + it.key(), "\"" + t.name + "\" has no field \"" + it.key() + "\"");
            if (!value(*f->type, f->in(self), it.value(), from, loc + "/" + it.key())) return false;
        }
        return true;
    }

    bool value(const TypeDesc& d, void* addr, const json& j, SceneObject* from, const std::string& loc) {
        std::string err;
        auto setScalar = [&](const Value& v) {
            if (!d.set(addr, v, err)) return fail(loc, err);
            return true;
        };
        switch (d.kind) {
            case ValueKind::Bool:
                if (!j.is_boolean()) return fail(loc, "expected true or false");
                return setScalar(Value(j.get<bool>()));
            case ValueKind::Int:
                if (!j.is_number_integer()) return fail(loc, "expected a whole number");
                return setScalar(Value(j.get<int64_t>()));
            case ValueKind::Float:
                if (!j.is_number()) return fail(loc, "expected a number");
                return setScalar(Value(j.get<double>()));
            case ValueKind::String:
                if (!j.is_string()) return fail(loc, "expected a text");
                return setScalar(Value(j.get<std::string>()));
            case ValueKind::Enum: {
                const TypeInfo* et = d.targetType();
                if (j.is_string()) {
                    int64_t v;
                    if (!et || !et->enumValue(j.get<std::string>(), v))
                        return fail(loc, "\"" + j.get<std::string>() + "\" is not an enumerator of " + (et ? et->name : "this enumeration"));
                    return setScalar(Value(EnumValue{et, v}));
                }
                if (j.is_number_integer()) return setScalar(Value(j.get<int64_t>()));
                return fail(loc, "expected an enumerator name or number");
            }
            case ValueKind::Vec2: { Vec2 v; if (!vec(j, 2, &v.x, loc)) return false; return setScalar(Value(v)); }
            case ValueKind::Vec3: { Vec3 v; if (!vec(j, 3, &v.x, loc)) return false; return setScalar(Value(v)); }
            case ValueKind::Vec4: { Vec4 v; if (!vec(j, 4, &v.x, loc)) return false; return setScalar(Value(v)); }
            case ValueKind::Quat: {
                Vec3 e;
                if (!vec(j, 3, &e.x, loc)) return false;
                return setScalar(Value(eulerToQuat(e)));
            }
            case ValueKind::Color: {
                if (j.is_string()) {
                    auto c = Color::parseHex(j.get<std::string>());
                    if (!c) return fail(loc, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
                    return setScalar(Value(*c));
                }
                float c[4] = {1, 1, 1, 1};
                if (j.is_array() && j.size() == 3) {
                    if (!vec(j, 3, c, loc)) return false;
                } else if (!vec(j, 4, c, loc)) {
                    return false;
                }
                return setScalar(Value(Color{c[0], c[1], c[2], c[3]}));
            }
            case ValueKind::Curve: return curve(*static_cast<Curve*>(addr), j, loc);
            case ValueKind::Event: return event(*static_cast<SceneEvent*>(addr), j, from, loc);
            case ValueKind::List: {
                if (!j.is_array()) return fail(loc, "expected a list");
                d.resize(addr, j.size());  // sized once, so element addresses stay put
                for (size_t i = 0; i < j.size(); ++i)
                    if (!value(*d.element, d.at(addr, i), j[i], from, loc + "/" + std::to_string(i))) return false;
                return true;
            }
            case ValueKind::Record: {
                const TypeInfo* rt = d.targetType();
                if (!rt) return fail(loc, "the record type is not registered");
                return fieldValues(*rt, addr, j, from, loc);
            }
            case ValueKind::Ref: return reference(d, addr, j, from, loc);
        }
        return fail(loc, "unsupported value");
    }

    bool curve(Curve& c, const json& j, const std::string& loc) {
        const json& keys = j.is_object() && j.contains("keys") ? j["keys"] : j;
        if (!keys.is_array()) return fail(loc, "a curve is a list of keys [time, value, inTangent, outTangent]");
        c.keys.clear();
        for (size_t i = 0; i < keys.size(); ++i) {
            const json& k = keys[i];
            std::string kl = loc + "/" + std::to_string(i);
            if (!k.is_array() || k.size() < 2 || k.size() > 4) return fail(kl, "a key is [time, value] or [time, value, in, out]");
            float v[4] = {0, 0, 0, 0};
            for (size_t n = 0; n < k.size(); ++n) {
                if (k[n].is_string() && (k[n] == "inf" || k[n] == "-inf")) {
                    v[n] = (k[n] == "inf" ? 1 : -1) * std::numeric_limits<float>::infinity();
                } else if (!k[n].is_number()) {
                    return fail(kl + "/" + std::to_string(n), "expected a number");
                } else {
                    v[n] = k[n].get<float>();
                }
            }
            c.keys.push_back(CurveKey{v[0], v[1], v[2], v[3]});
        }
        c.normalise();
        return true;
    }

    bool event(SceneEvent& e, const json& j, SceneObject* from, const std::string& loc) {
        if (!j.is_array()) return fail(loc, "an event is a list of calls");
        e.calls.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            const json& c = j[i];
            std::string cl = loc + "/" + std::to_string(i);
            if (!c.is_object() || !c.contains("method") || !c["method"].is_string())
                return fail(cl, "a call needs a \"method\" text");
            EventCall& call = e.calls[i];
            call.method = c["method"];
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "method" && it.key() != "target" && it.key() != "component" &&
                    it.key() != "singleton" && it.key() != "arg")
                    return fail(cl + "/" + it.key(), "unknown key \"" + it.key() + "\"");
            if (c.contains("singleton")) {
                if (!c["singleton"].is_string()) return fail(cl + "/singleton", "expected a type name");
                call.singleton = c["singleton"];
                const TypeInfo* t = registry().find(call.singleton);
                if (!t) return fail(cl + "/singleton", "unknown type \"" + call.singleton + "\"");
                if (!t->method(call.method)) return fail(cl + "/method", "\"" + t->name + "\" has no method \"" + call.method + "\"");
            } else {
                if (!c.contains("target") || !c["target"].is_string()) return fail(cl, "a call needs a \"target\" path or a \"singleton\"");
                if (c.contains("component")) {
                    if (!c["component"].is_string()) return fail(cl + "/component", "expected a type name");
                    call.component = c["component"];
                }
                const TypeInfo* t = call.component.empty() ? TypeSlot<SceneObject>::info : registry().find(call.component);
                if (!t) return fail(cl + "/component", "unknown type \"" + call.component + "\"");
                if (!t->method(call.method)) return fail(cl + "/method", "\"" + t->name + "\" has no method \"" + call.method + "\"");
                pending_.push_back(PendingRef{typeDesc<Ref<SceneObject>>(), &call.target, c["target"], from, cl + "/target"});
            }
            if (c.contains("arg")) {
                const json& a = c["arg"];
                if (a.is_boolean()) call.argument = Value(a.get<bool>());
                else if (a.is_number_integer()) call.argument = Value(a.get<int64_t>());
                else if (a.is_number()) call.argument = Value(a.get<double>());
                else if (a.is_string()) call.argument = Value(a.get<std::string>());
                else if (a.is_object() && a.contains("ref") && a["ref"].is_string()) {
                    argRefs_.push_back({&call.argument, a["ref"].get<std::string>(), from, cl + "/arg"});
                } else {
                    return fail(cl + "/arg", "an argument is a bool, number, text or {\"ref\": path}");
                }
            }
        }
        return true;
    }

    bool reference(const TypeDesc& d, void* addr, const json& j, SceneObject* from, const std::string& loc) {
        if (j.is_null()) {
            d.refSet(addr, nullptr);
            return true;
        }
        const TypeInfo* target = d.targetType();
        if (j.is_object() && j.contains("asset")) {
            if (!j["asset"].is_string()) return fail(loc + "/asset", "an asset is named by a text");
            if (!target) return fail(loc, "an object field cannot hold an asset");
            Asset* a = resources().loadAsset(*target, j["asset"].get<std::string>());
            if (!a) return fail(loc, "no " + target->name + " asset named \"" + j["asset"].get<std::string>() + "\"");
            d.refSet(addr, a);
            return true;
        }
        std::string path;
        if (j.is_string()) path = j.get<std::string>();
        else if (j.is_object() && j.contains("ref") && j["ref"].is_string()) path = j["ref"].get<std::string>();
        else return fail(loc, "a reference is a path text, {\"ref\": path}, {\"asset\": name} or null");
        pending_.push_back(PendingRef{&d, addr, path, from, loc});
        return true;
    }

    SceneObject* resolvePath(const std::string& path, SceneObject* from) const {
        std::string_view p = path;
        const std::vector<Transform*>* level = nullptr;
        std::vector<Transform*> rootTransforms;
        Transform* current = nullptr;
        if (p.rfind("./", 0) == 0 || p == "." || p.rfind("../", 0) == 0 || p == "..") {
            current = from ? &from->transform() : nullptr;
            if (!current) return nullptr;
            while (!p.empty()) {
                if (p == "." || p.rfind("./", 0) == 0) p.remove_prefix(std::min<size_t>(2, p.size()));
                else if (p == ".." || p.rfind("../", 0) == 0) {
                    current = current->parent();
                    if (!current) return nullptr;
                    p.remove_prefix(std::min<size_t>(3, p.size()));
                } else break;
            }
            if (p.empty()) return current->object();
            level = &current->children();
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
                for (char ch : part.substr(1)) {
                    if (ch < '0' || ch > '9') return nullptr;
                    idx = idx * 10 + static_cast<size_t>(ch - '0');
                }
                if (idx < level->size()) next = (*level)[idx];
            } else {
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

    bool resolve() {
        for (const PendingRef& r : pending_) {
            SceneObject* o = resolvePath(r.path, r.from);
            if (!o) return fail(r.location, "dangling reference: nothing at \"" + r.path + "\"");
            Identity* id = o;
            const TypeInfo* target = r.desc->targetType();
            if (target) {
                Component* c = o->getComponent(*target);
                if (!c) return fail(r.location, "\"" + r.path + "\" has no " + target->name + " component");
                id = c;
            } else if (r.desc->name != "SceneObject") {
                return fail(r.location, "the field's type is not registered");
            }
            r.desc->refSet(r.slot, id);
        }
        for (const ArgRef& a : argRefs_) {
            SceneObject* o = resolvePath(a.path, a.from);
            if (!o) return fail(a.location, "dangling reference: nothing at \"" + a.path + "\"");
            *a.slot = Value(static_cast<const Identity*>(o));
        }
        return true;
    }

    void discard() {
        for (SceneObject* r : roots_) engine().discardDetached(r);
        roots_.clear();
    }

    std::vector<SceneObject*> roots_;

private:
    struct ArgRef {
        Value* slot;
        std::string path;
        SceneObject* from;
        std::string location;
    };
    std::string file_;
    SceneError& error_;
    bool failed_ = false;
    std::vector<PendingRef> pending_;
    std::vector<ArgRef> argRefs_;
};

}  // namespace

bool buildScene(const json& doc, const std::string& file, std::vector<SceneObject*>& roots, SceneError& error) {
    Builder b(file, error);
    if (!doc.is_object()) return b.fail("", "a scene file is a JSON object with \"objects\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "name" && it.key() != "comment")
            return b.fail("/" + it.key(), "unknown key \"" + it.key() + "\"");
    if (!doc.contains("objects") || !doc["objects"].is_array()) return b.fail("/objects", "expected a list of objects");
    const json& objs = doc["objects"];
    for (size_t i = 0; i < objs.size(); ++i)
        if (!b.object(objs[i], nullptr, "/objects/" + std::to_string(i))) {
            b.discard();
            return false;
        }
    if (!b.resolve()) {
        b.discard();
        return false;
    }
    roots = b.roots_;
    return true;
}

bool readRecord(const TypeInfo& type, void* record, const json& fields, const std::string& file, SceneError& error) {
    Builder b(file, error);
    return b.fieldValues(type, record, fields, nullptr, "/fields") && b.resolve();
}

SceneObject* buildObjectTree(const json& object, const std::string& file, SceneError& error) {
    Builder b(file, error);
    SceneObject* root = b.object(object, nullptr, "");
    if (!root || !b.resolve()) {
        b.discard();
        return nullptr;
    }
    return root;
}

}  // namespace vp
