// The driver's UI, sound, animation and picture commands: click / press / release / drag on UI
// elements through the input model, and the queries text, fill, alpha, interactable, playing,
// anim, animstate, material, sound and music.
#include <cmath>
#include <string>

#include "app/driver.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/clip_animation.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/scene/resources.h"
#include "platform/sdk/ad_network.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace vp {

namespace {

using Args = Driver::Args;

// Frames a drag spends moving between its press and its release.
constexpr int kDragMoveFrames = 5;

Answer usage(const char* text) { return Answer::error(std::string("usage: ") + text); }

Answer boolAnswer(bool b) { return Answer::value(b ? "true" : "false"); }

Answer floatAnswer(float f) { return Answer::value(script::formatFloat(f)); }

// The object `word` names for a query: Yes, or the answer to give instead (none or an error).
bool queryObject(Driver& d, const std::string& word, SceneObject*& o, Answer& instead) {
    std::string error;
    switch (d.findObject(word, o, error)) {
        case Found::Error: instead = Answer::error(error); return false;
        case Found::Missing: instead = Answer::none(); return false;
        case Found::Yes: return true;
    }
    return false;
}

// A query about one object's component of type C: none when the object or the component is
// missing.
template <class C, class F>
Answer componentQuery(Driver& d, const Args& a, const char* use, F&& answer) {
    if (a.size() != 1) return usage(use);
    SceneObject* o = nullptr;
    Answer instead;
    if (!queryObject(d, a[0], o, instead)) return instead;
    C* c = o->getComponent<C>();
    if (!c) return Answer::none();
    return answer(*c);
}

// The format of the full-screen ad covering the screen, "" when none is.
// (The ad network pauses the game under it, so no tap could reach the UI.)
std::string fullScreenAdShowing() {
    if (auto format = sdk::adNetwork().showing()) return std::string(sdk::formatName(*format));
    return {};
}

// Resolves the UI element a pointer command acts on. With `mustReach`, also checks that a tap at
// its centre would reach it (active, interactable, not covered, no full-screen ad on screen).
// Returns false with the error answer in `failure`.
bool pointerTarget(Driver& d, const std::string& word, bool mustReach, Vec2& at, Answer& failure) {
    SceneObject* o = nullptr;
    std::string error;
    switch (d.findObject(word, o, error)) {
        case Found::Error: failure = Answer::error(error); return false;
        case Found::Missing: failure = Answer::error("no object " + word); return false;
        case Found::Yes: break;
    }
    if (mustReach) {
        const std::string ad = fullScreenAdShowing();
        if (!ad.empty()) {
            failure = Answer::error(word + " is covered by a full-screen ad (" + ad + ")");
            return false;
        }
        std::string why;
        if (!eventSystem().clickable(o, why)) {
            failure = Answer::error(word + " is " + why);
            return false;
        }
    } else if (!Canvas::of(o)) {
        failure = Answer::error(word + " is not on a canvas");
        return false;
    }
    at = eventSystem().centreOf(o);
    return true;
}

// One frame with the pointer at `at`, held or not.
void pointerFrame(Driver& d, Vec2 at, bool down) {
    d.queueInput([at, down] { input().setPointer(at, down); });
    d.runFrames(1);
}

Answer click(Driver& d, const Args& a) {
    if (a.size() != 1) return usage("click OBJECT");
    Vec2 at;
    Answer failure;
    if (!pointerTarget(d, a[0], true, at, failure)) return failure;
    pointerFrame(d, at, true);
    pointerFrame(d, at, false);
    return Answer::done();
}

Answer press(Driver& d, const Args& a) {
    if (a.size() != 1) return usage("press OBJECT");
    Vec2 at;
    Answer failure;
    if (!pointerTarget(d, a[0], true, at, failure)) return failure;
    pointerFrame(d, at, true);
    return Answer::done();
}

Answer release(Driver& d, const Args& a) {
    if (a.size() != 1) return usage("release OBJECT");
    // A held button may have gone inactive or been covered meanwhile: the pointer still comes up.
    Vec2 at;
    Answer failure;
    if (!pointerTarget(d, a[0], false, at, failure)) return failure;
    pointerFrame(d, at, false);
    return Answer::done();
}

Answer drag(Driver& d, const Args& a) {
    if (a.size() != 3) return usage("drag OBJECT DX DY");
    auto dx = script::readNumber(a[1]), dy = script::readNumber(a[2]);
    if (!dx || !dy || !std::isfinite(*dx) || !std::isfinite(*dy) || !script::toFloat(*dx) || !script::toFloat(*dy))
        return usage("drag OBJECT DX DY (finite floats)");
    Vec2 from;
    Answer failure;
    if (!pointerTarget(d, a[0], true, from, failure)) return failure;
    const Vec2 by(static_cast<float>(*dx), static_cast<float>(*dy));
    pointerFrame(d, from, true);
    for (int i = 1; i <= kDragMoveFrames && !d.finished(); ++i)
        pointerFrame(d, from + by * (static_cast<float>(i) / kDragMoveFrames), true);
    pointerFrame(d, from + by, false);
    return Answer::done();
}

// The pivot of an object on a canvas, in screen pixels: its UIRect's, else that of the rectangle
// it takes from the nearest parent with one (a root canvas's rectangle is the screen).
Vec2 uiPivot(const SceneObject* o) {
    for (const SceneObject* at = o; at; at = at->transform().parent() ? at->transform().parent()->object() : nullptr) {
        if (const UIRect* r = at->getComponent<UIRect>()) return r->pivotPosition();
        if (const Canvas* c = at->getComponent<Canvas>(); c && c->enabled() && c->isRootCanvas()) break;
    }
    return UIRect::rectOf(o).centre();
}

// pos / localpos: on a canvas, the rectangle's pivot in the canvas's reference pixels, from the
// screen's lower-left corner (pos) or from the parent's pivot (localpos; a root canvas has no
// parent rectangle, so both answer the same); off a canvas, the transform's position.
Answer position(Driver& d, const Args& a, bool local) {
    if (a.size() != 1) return usage(local ? "localpos OBJECT" : "pos OBJECT");
    SceneObject* o = nullptr;
    Answer instead;
    if (!queryObject(d, a[0], o, instead)) return instead;
    const Canvas* canvas = Canvas::of(o);
    if (!canvas) {
        const Vec3 p = local ? o->transform().localPosition() : o->transform().position();
        return Answer::value(script::formatValue(Value(p)));
    }
    const float scale = canvas->scaleFactor();
    Vec2 at = uiPivot(o);
    const Transform* parent = o->transform().parent();
    if (local && parent && Canvas::of(parent->object())) at -= uiPivot(parent->object());
    at /= scale;
    return Answer::value(script::formatValue(Value(Vec3(at.x, at.y, 0.0f))));
}

Answer pos(Driver& d, const Args& a) { return position(d, a, false); }

Answer localPos(Driver& d, const Args& a) { return position(d, a, true); }

Answer text(Driver& d, const Args& a) {
    return componentQuery<Text>(d, a, "text OBJECT", [](Text& t) { return Answer::value(script::quote(t.text)); });
}

Answer fill(Driver& d, const Args& a) {
    return componentQuery<Image>(d, a, "fill OBJECT", [](Image& i) { return floatAnswer(i.fill()); });
}

Answer alpha(Driver& d, const Args& a) {
    return componentQuery<CanvasGroup>(d, a, "alpha OBJECT", [](CanvasGroup& g) { return floatAnswer(g.alpha); });
}

Answer interactable(Driver& d, const Args& a) {
    return componentQuery<Selectable>(d, a, "interactable OBJECT",
                                      [](Selectable& s) { return boolAnswer(s.isInteractable()); });
}

Answer playing(Driver& d, const Args& a) {
    if (a.size() != 1) return usage("playing OBJECT");
    SceneObject* o = nullptr;
    Answer instead;
    if (!queryObject(d, a[0], o, instead)) return instead;
    bool any = false, plays = false;
    if (auto* p = o->getComponent<ParticleEffect>()) any = true, plays |= p->isPlaying();
    if (auto* c = o->getComponent<ClipAnimation>()) any = true, plays |= c->isPlaying();
    if (auto* s = o->getComponent<AudioSource>()) any = true, plays |= s->isPlaying();
    return any ? boolAnswer(plays) : Answer::none();
}

Answer anim(Driver& d, const Args& a) {
    if (a.size() != 2) return usage("anim OBJECT PARAM");
    SceneObject* o = nullptr;
    Answer instead;
    if (!queryObject(d, a[0], o, instead)) return instead;
    Animator* animator = o->getComponent<Animator>();
    const std::string name = script::unquote(a[1]);
    double value = 0;
    if (!animator || !animator->controller || !animator->parameterValue(name, value)) return Answer::none();
    for (const AnimatorParameter& p : animator->controller->parameters) {
        if (p.name != name) continue;
        switch (p.type) {
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger: return boolAnswer(value != 0);
            case AnimatorParameterType::Int: return Answer::value(std::to_string(static_cast<int64_t>(value)));
            case AnimatorParameterType::Float: return floatAnswer(static_cast<float>(value));
        }
    }
    return Answer::value(script::formatDouble(value));
}

Answer animState(Driver& d, const Args& a) {
    return componentQuery<Animator>(d, a, "animstate OBJECT", [](Animator& an) {
        std::string state = an.currentStateName();
        return state.empty() ? Answer::none() : Answer::value(script::quote(state));
    });
}

Answer material(Driver& d, const Args& a) {
    if (a.size() != 2) return usage("material OBJECT PROPERTY");
    SceneObject* o = nullptr;
    Answer instead;
    if (!queryObject(d, a[0], o, instead)) return instead;
    MeshRenderer* r = o->getComponent<MeshRenderer>();
    const std::string property = script::unquote(a[1]);
    if (!r || !r->hasProperty(property)) return Answer::none();
    return floatAnswer(r->getFloat(property));
}

// The clip name a CLIP word stands for: a bare or quoted name, or a field (TARGET.FIELD...) that
// refers to a clip asset or holds a clip's name. False with the answer to give instead.
bool clipName(Driver& d, const std::string& word, std::string& name, Answer& instead) {
    const bool chain = !script::isQuotedText(word) && word.find_first_of(".[") != std::string::npos;
    if (!chain) {
        name = script::unquote(word);
        return true;
    }
    FieldSlot slot;
    std::string error;
    switch (d.findField(word, slot, error)) {
        case Found::Error: instead = Answer::error(error); return false;
        case Found::Missing: instead = Answer::none(); return false;
        case Found::Yes: break;
    }
    if (slot.desc->kind == ValueKind::String && slot.desc->get) {
        Value v = slot.desc->get(slot.addr);
        if (const std::string* s = v.as<std::string>()) {
            name = *s;
            return true;
        }
    }
    if (slot.desc->kind != ValueKind::Ref) {
        instead = Answer::error(word + " is a " + slot.desc->name + ", not a clip");
        return false;
    }
    Identity* id = slot.desc->refGet(slot.addr);
    if (!id) {
        instead = Answer::none();
        return false;
    }
    if (id->identityKind() != IdentityKind::Asset) {
        instead = Answer::error(word + " refers to an object, not a clip");
        return false;
    }
    name = static_cast<Asset*>(id)->name;
    return true;
}

Answer sound(Driver& d, const Args& a) {
    if (a.size() != 1) return usage("sound CLIP");
    std::string name;
    Answer instead;
    if (!clipName(d, a[0], name, instead)) return instead;
    return Answer::value(std::to_string(audio().playCount(name)));
}

// The game's music player: the "musicPlayer" field of the SoundManager singleton (or its first
// instance), an audio source or an object carrying one; nullptr when any of it is absent.
AudioSource* musicPlayer(Driver& d) {
    const TypeInfo* type = registry().find("SoundManager");
    if (!type || !type->field("musicPlayer")) return nullptr;
    FieldSlot slot;
    std::string error;
    if (d.findField("SoundManager.musicPlayer", slot, error) != Found::Yes || slot.desc->kind != ValueKind::Ref)
        return nullptr;
    Identity* id = slot.desc->refGet(slot.addr);
    if (!id || !id->alive()) return nullptr;
    if (id->identityKind() == IdentityKind::Object) return static_cast<SceneObject*>(id)->getComponent<AudioSource>();
    if (id->identityKind() == IdentityKind::Component) return dynamic_cast<AudioSource*>(static_cast<Component*>(id));
    return nullptr;
}

Answer music(Driver& d, const Args& a) {
    if (!a.empty()) return usage("music");
    AudioSource* player = musicPlayer(d);
    if (!player || !player->clip) return Answer::none();
    return Answer::value(script::quote(player->clip->name));
}

// The volume of a mixer group ("" or master for the master bus), 1 for a group never set.
Answer mixer(Driver& d, const Args& a) {
    (void)d;
    if (a.size() != 1) return usage("mixer GROUP");
    const std::string group = a[0] == "master" ? std::string() : a[0];
    return Answer::value(script::formatFloat(audio().groupVolume(group)));
}

const bool kUiCommands = Driver::addCommandSet([](Driver& d) {
    d.addCommand("click", click);
    d.addCommand("press", press);
    d.addCommand("release", release);
    d.addCommand("drag", drag);
    d.addQuery("pos", pos);
    d.addQuery("localpos", localPos);
    d.addQuery("text", text);
    d.addQuery("fill", fill);
    d.addQuery("alpha", alpha);
    d.addQuery("interactable", interactable);
    d.addQuery("playing", playing);
    d.addQuery("anim", anim);
    d.addQuery("animstate", animState);
    d.addQuery("material", material);
    d.addQuery("sound", sound);
    d.addQuery("music", music);
    d.addQuery("mixer", mixer);
});

}  // namespace

}  // namespace vp
