/*
 * Ties a clip's curves to the objects and fields they drive, then writes sampled values into them
 * and sends the clip's events. bind() does the name lookups once and turns each curve into a slot
 * with a ready target, so sample() only evaluates and stores. Rotation curves take a detour: their
 * slots collect angles in a shared per-object record, which is written after the slots are done.
 * Event firing uses none of the slots; it works from the clip, the root and a stretch of playback
 * time. Objects and clips are held through handles, which are tested before use because either may
 * go away between calls.
 */
#include "platform/animation/bound_clip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {

int axisOf(std::string_view a) {
    if (a == "x") return 0;
    if (a == "y") return 1;
    if (a == "z") return 2;
    return -1;
}

// The float channel `name` of a vector or colour field, as an index; -1 when it has none.
int channelOf(const TypeDesc* desc, std::string_view name) {
    int count = 0;
    const char* names = "";
    if (desc == typeDesc<Vec2>()) count = 2, names = "xy";
    else if (desc == typeDesc<Vec3>()) count = 3, names = "xyz";
    else if (desc == typeDesc<Vec4>()) count = 4, names = "xyzw";
    else if (desc == typeDesc<Color>()) count = 4, names = "rgba";
    else return -1;
    if (name.size() != 1) return -1;
    for (int i = 0; i < count; ++i)
        if (names[i] == name[0]) return i;
    if (desc == typeDesc<Vec4>())  // colours kept in a Vector4 read as r, g, b, a too
        for (int i = 0; i < 4; ++i)
            if ("rgba"[i] == name[0]) return i;
    return -1;
}

std::string describe(const ClipCurve& c) {
    return (c.path.empty() ? std::string("(self)") : c.path) + " " + c.component + "." + c.property;
}

}  // namespace

// Fills `out` step by step, so after a false return it may be half set and the caller must drop
// it. The slot points at the curve inside the clip's own vector, so that vector must not be
// resized or reordered while the clip is bound.
bool BoundClip::resolve(const ClipCurve& c, SceneObject* root, Slot& out, std::string& reason) {
    out.curve = &c.curve;
    Transform* at = root->transform().find(c.path);
    if (!at) {
        reason = "no object at \"" + c.path + "\"";
        return false;
    }
    SceneObject* target = at->object();
    if (c.component == "Transform") {
        size_t dot = c.property.find('.');
        std::string_view group = std::string_view(c.property).substr(0, dot);
        // For "localPosition.y" the group is "localPosition" and the axis 1. A missing dot, a bad
        // axis letter and an unknown group all end as -1, so the one check below covers them.
        int axis = dot == std::string::npos ? -1 : axisOf(std::string_view(c.property).substr(dot + 1));
        Kind kind = Kind::Position;
        if (group == "localPosition") kind = Kind::Position;
        else if (group == "localEulerAngles") kind = Kind::Euler;
        else if (group == "localScale") kind = Kind::Scale;
        else axis = -1;
        if (axis < 0) {
            reason = "Transform has no animatable property \"" + c.property + "\"";
            return false;
        }
        out.kind = kind;
        out.axis = static_cast<uint8_t>(axis);
        out.object = target;
        // Curves for x, y and z of one object share a single record, so the rotation is set once
        // per sample with its axes together. The slot keeps an index because eulers_ may
        // reallocate as it grows.
        if (kind == Kind::Euler) {
            for (size_t i = 0; i < eulers_.size(); ++i)
                if (eulers_[i].object == target) out.euler = static_cast<int16_t>(i);
            if (out.euler < 0) {
                out.euler = static_cast<int16_t>(eulers_.size());
                eulers_.push_back(EulerTarget{target});
            }
        }
        return true;
    }
    if (c.component == "SceneObject") {
        if (c.property != "active") {
            reason = "SceneObject has no animatable property \"" + c.property + "\"";
            return false;
        }
        out.kind = Kind::Active;
        out.object = target;
        return true;
    }
    const TypeInfo* type = registry().find(c.component);
    if (!type || type->category != TypeInfo::Category::Component) {
        reason = "no component type \"" + c.component + "\"";
        return false;
    }
    Component* component = target->getComponent(*type);
    if (!component) {
        reason = "\"" + target->name + "\" has no " + c.component;
        return false;
    }
    size_t dot = c.property.find('.');
    std::string fieldName = c.property.substr(0, dot);
    const FieldInfo* field = type->field(fieldName);
    if (!field) {
        reason = c.component + " has no field \"" + fieldName + "\"";
        return false;
    }
    out.component = component;
    void* address = field->in(static_cast<void*>(component));
    const TypeDesc* desc = field->type;
    if (dot != std::string::npos) {
        int channel = channelOf(desc, std::string_view(c.property).substr(dot + 1));
        if (channel < 0) {
            reason = "field \"" + fieldName + "\" (" + desc->name + ") has no channel \"" + c.property.substr(dot + 1) + "\"";
            return false;
        }
        out.kind = Kind::Channel;
        // A channel is addressed as one float in the field's run of floats: "g" of a colour is
        // index 1, so the address moves on by one float.
        out.address = static_cast<float*>(address) + channel;
        return true;
    }
    out.address = address;
    out.desc = desc;
    // These exact types are written straight through the address. Other integers, floats and enums
    // go through the type description, since their size is not known here.
    if (desc == typeDesc<float>()) out.kind = Kind::Float;
    else if (desc == typeDesc<double>()) out.kind = Kind::Double;
    else if (desc == typeDesc<int>()) out.kind = Kind::Int;
    else if (desc == typeDesc<bool>()) out.kind = Kind::Bool;
    else if (desc->kind == ValueKind::Int || desc->kind == ValueKind::Float || desc->kind == ValueKind::Enum)
        out.kind = Kind::Other;
    else {
        reason = "field \"" + fieldName + "\" (" + desc->name + ") is not a number, a flag or a channel";
        return false;
    }
    return true;
}

// The old binding is cleared before the null check, so binding a null clip or root leaves an empty
// one. A curve that cannot be resolved is logged and counted, and the others still play.
void BoundClip::bind(AnimationClip* clip, SceneObject* root) {
    clip_ = clip;
    root_ = root;
    slots_.clear();
    eulers_.clear();
    skipped_ = 0;
    if (!clip || !root) return;
    slots_.reserve(clip->curves.size());
    for (const ClipCurve& c : clip->curves) {
        Slot slot;
        std::string reason;
        if (resolve(c, root, slot, reason)) {
            slots_.push_back(std::move(slot));
        } else {
            ++skipped_;
            log::error("Animation clip \"" + clip->name + "\" on \"" + root->path() + "\": curve " + describe(c) +
                       " skipped: " + reason);
        }
    }
}

void BoundClip::sample(float t) {
    if (!clip_) return;
    // Clears the axis flags from the last sample; the values and the last written angles stay.
    for (EulerTarget& e : eulers_) e.mask = 0;
    for (const Slot& s : slots_) {
        const float v = s.curve->evaluate(t);
        switch (s.kind) {
            case Kind::Position:
            case Kind::Scale: {
                SceneObject* o = s.object.get();
                if (!o) break;
                Transform& tr = o->transform();
                // Reads the whole vector and changes one axis, so axes without a curve keep what
                // other code gave them.
                Vec3 p = s.kind == Kind::Position ? tr.localPosition() : tr.localScale();
                p[s.axis] = v;
                if (s.kind == Kind::Position) tr.setLocalPosition(p);
                else tr.setLocalScale(p);
                break;
            }
            case Kind::Euler: {
                EulerTarget& e = eulers_[static_cast<size_t>(s.euler)];
                e.values[s.axis] = v;
                e.mask |= static_cast<uint8_t>(1u << s.axis);
                break;
            }
            case Kind::Active:
                // The curve is a flag with its threshold at 0.5, and setActive() is called only
                // when the state really changes.
                if (SceneObject* o = s.object.get(); o && o->activeSelf() != (v >= 0.5f)) o->setActive(v >= 0.5f);
                break;
            default: {
                // The raw address points into the component, so it may be used only while the
                // handle still finds that component.
                if (!s.component) break;
                switch (s.kind) {
                    case Kind::Float:
                    case Kind::Channel: *static_cast<float*>(s.address) = v; break;
                    case Kind::Double: *static_cast<double*>(s.address) = v; break;
                    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and
                    // -2.5 gives -3.
                    case Kind::Int: *static_cast<int*>(s.address) = static_cast<int>(std::lround(v)); break;
                    case Kind::Bool: *static_cast<bool*>(s.address) = v >= 0.5f; break;
                    default: {
                        std::string ignored;
                        Value value = s.desc->kind == ValueKind::Float ? Value(double{v}) : Value(int64_t{std::lround(v)});
                        s.desc->set(s.address, value, ignored);
                    }
                }
            }
        }
    }
    // Rotations: the axes the clip does not animate keep their angles. The angles written last
    // stand in for the rotation while nothing else has turned the object, so a turn past 90
    // degrees on one axis does not flip the others.
    for (EulerTarget& e : eulers_) {
        SceneObject* o = e.object.get();
        if (!o || !e.mask) continue;
        Transform& tr = o->transform();
        const bool untouched = e.hasWritten && tr.localRotation() == e.writtenRotation;
        Vec3 angles = untouched ? e.written : tr.localEulerAngles();
        // Bit a of the mask stands for axis a: a clip with only a y curve has mask 2 and replaces
        // angles[1] alone.
        for (int a = 0; a < 3; ++a)
            if (e.mask & (1u << a)) angles[a] = e.values[a];
        tr.setLocalEulerAngles(angles);
        e.written = angles;
        // Read back from the transform, so the exact comparison in the next sample is against the
        // rotation as the transform holds it.
        e.writtenRotation = tr.localRotation();
        e.hasWritten = true;
    }
}

void BoundClip::fire(const Ref<AnimationClip>& clip, SceneObject* root, const ClipEvent& event) {
    if (!root->activeInHierarchy()) return;
    const std::string clipName = clip ? clip->name : std::string();
    Value argument = event.argument;
    if (!event.objectPath.empty()) {
        SceneObject* target = nullptr;
        // A path below the root wins over the same path looked up in the whole scene.
        if (Transform* t = root->transform().find(event.objectPath)) target = t->object();
        else target = engine().findByPath(event.objectPath);
        if (!target) {
            log::error("Animation event " + event.method + " of clip \"" + clipName + "\": no object at \"" +
                       event.objectPath + "\"");
            return;
        }
        argument = Value(static_cast<const Identity*>(target));
    }
    if (!engine().sendMessage(root, event.method, argument.isNone() ? nullptr : &argument))
        log::error("Animation event " + event.method + " of clip \"" + clipName + "\" has no receiver on \"" +
                   root->path() + "\"");
}

void BoundClip::fireEvents(AnimationClip* clipPtr, SceneObject* rootPtr, double from, double to, bool fromStart,
                           bool loop) {
    // Handles: a handler may destroy the object or unload the clip.
    const Ref<AnimationClip> clip = clipPtr;
    const Ref<SceneObject> root = rootPtr;
    // Paused or backward playback fires nothing.
    if (!clip || !root || clip->events.empty() || !(to > from)) return;
    const double length = clip->length;
    // Fires the events whose time lies in [lo, hi] (lo excluded unless `withLo`).
    auto span = [&](double lo, double hi, bool withLo) {
        // Clip and root are tested again before each event, because the handler of the previous
        // one may have removed them.
        for (size_t i = 0; clip && i < clip->events.size(); ++i) {
            SceneObject* o = root.get();
            if (!o) return;
            const ClipEvent& e = clip->events[i];
            const double t = e.time;
            if ((withLo ? t >= lo : t > lo) && t <= hi) fire(clip, o, e);
        }
    };
    if (!loop || length <= 0) {
        // Both ends are clamped to the clip, so a 1 second clip going from 0.9 to 1.3 fires (0.9,
        // 1] and nothing in later calls. The equal case lets a clip of length 0 fire its events
        // once, at the start.
        const double lo = std::min(from, length), hi = std::min(to, length);
        if (hi > lo || (fromStart && hi == lo)) span(lo, hi, fromStart);
        return;
    }
    // Where in its pass playback was; the end of a pass rather than the start of the next, so
    // that the next stretch crosses the wrap and reaches the events at time 0.
    double phase = std::fmod(from, length);
    if (phase == 0 && from > 0) phase = length;
    // A step of a full pass or more fires each event once, however many passes it spans: from 0.3
    // to 2.5 in a 1 second clip gives (0.3, 1] and then [0, 0.3].
    if (to - from >= length) {
        span(phase, length, fromStart);
        span(0, phase, !fromStart);  // from the start, phase is 0 and its events have fired
        return;
    }
    const double end = phase + (to - from);
    // From 0.8 to 1.3 in a 1 second clip, this fires (0.8, 1] and the next line [0, 0.3]. From 2.0
    // to 2.1 the phase is 1, so this part is empty and the next fires [0, 0.1].
    span(phase, std::min(end, length), fromStart);
    if (end > length) span(0, end - length, true);
}

// Entries whose clip is gone are erased on the way; the index then stays put because the next
// entry has moved into that place. The returned reference lasts only until the list changes again.
BoundClip& BoundClip::findOrBind(std::vector<BoundClip>& list, AnimationClip* clip, SceneObject* root) {
    for (size_t i = 0; i < list.size();) {
        if (!list[i].clip_) {
            list.erase(list.begin() + static_cast<long>(i));
            continue;
        }
        if (list[i].clip_.get() == clip && list[i].root_.get() == root) return list[i];
        ++i;
    }
    list.emplace_back();
    list.back().bind(clip, root);
    return list.back();
}

}  // namespace vp
