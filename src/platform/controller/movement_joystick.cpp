/*
 * Gives one movement vector from several sources. Pointer events store a raw touch value, and
 * value() shapes it or falls back to the devices, while update() only mirrors the result on the
 * knob. One pointer owns the stick from press to release. A shared list, joined on waking and left
 * on destruction, lets first() find a stick without a scene search.
 */
#include "platform/controller/movement_joystick.h"

#include <cmath>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {

// Length at most 1; shorter than the dead zone reads as zero.
Vec2 shape(Vec2 v, float deadZone) {
    float len = glm::length(v);
    // Negated so that a NaN length reads as zero. Values past the dead zone are not rescaled: 0.15
    // stays 0.15, while a diagonal (1, 1) shrinks to about (0.71, 0.71).
    if (!(len > std::max(deadZone, 0.0f)) || !std::isfinite(len)) return Vec2(0.0f);
    return len > 1.0f ? v / len : v;
}

// Every stick that woke and is not destroyed, oldest first.
std::vector<Ref<MovementJoystick>>& sticks() {
    static std::vector<Ref<MovementJoystick>> list;
    return list;
}

}  // namespace

MovementJoystick* MovementJoystick::first() {
    auto& list = sticks();
    // Prunes dead references first, so the front entry is a live stick.
    std::erase_if(list, [](const Ref<MovementJoystick>& j) { return !j; });
    return list.empty() ? nullptr : list.front().get();
}

void MovementJoystick::onDestroy() {
    std::erase_if(sticks(), [this](const Ref<MovementJoystick>& j) { return !j || j.get() == this; });
}

Vec2 MovementJoystick::deviceValue(float deadZone) {
    const Input& in = input();
    Vec2 held = shape(in.virtualStick(), deadZone);
    if (held != Vec2(0.0f)) return held;
    return shape(Vec2(in.getAxis("Horizontal"), in.getAxis("Vertical")), deadZone);
}

Vec2 MovementJoystick::value() const {
    if (!acceptInput || !isActiveAndEnabled()) return Vec2(0.0f);
    // A held touch inside the dead zone gives zero here and does not fall through to the keys.
    if (touchActive_) return shape(touchValue_, deadZone);
    return deviceValue(deadZone);
}

void MovementJoystick::awake() {
    sticks().emplace_back(this);
    if (!knob)
        if (Transform* k = transform().find("Knob")) knob = k->object()->getComponent<UIRect>();
}

void MovementJoystick::update() { placeKnob(value()); }

void MovementJoystick::onDisable() {
    // Without this reset the old touch would still steer once the stick is enabled again. Further
    // drags of that pointer are ignored until a new press.
    touchActive_ = false;
    touchPointer_ = -2;
    touchValue_ = Vec2(0.0f);
    placeKnob(Vec2(0.0f));
}

void MovementJoystick::placeKnob(Vec2 v) {
    if (UIRect* k = knob.get()) k->anchoredPosition = v * handleRange;
}

void MovementJoystick::setTouch(Vec2 screen) {
    UIRect* rect = object()->getComponent<UIRect>();
    if (!rect) return;
    // handleRange is in reference pixels and the pointer in screen pixels. At scale 2 the default
    // 90 becomes 180, so a 90 pixel drag gives 0.5.
    float range = handleRange * rect->scaleFactor();
    Vec2 d = screen - rect->rect().centre();
    touchValue_ = range > 1e-3f ? d / range : Vec2(0.0f);
    if (glm::length(touchValue_) > 1.0f) touchValue_ = glm::normalize(touchValue_);
}

void MovementJoystick::onPointerDown(const PointerEvent& event) {
    // A second finger cannot take over a stick that is already held.
    if (!acceptInput || touchActive_) return;
    touchActive_ = true;
    touchPointer_ = event.pointerId;
    setTouch(event.position);
}

void MovementJoystick::onDrag(const PointerEvent& event) {
    if (touchActive_ && event.pointerId == touchPointer_) setTouch(event.position);
}

void MovementJoystick::onPointerUp(const PointerEvent& event) {
    if (!touchActive_ || event.pointerId != touchPointer_) return;
    touchActive_ = false;
    touchPointer_ = -2;
    touchValue_ = Vec2(0.0f);
}

VP_REGISTER(MovementJoystick) {
    type.base<Behaviour>()
        .VP_FIELD(acceptInput)
        .VP_FIELD(handleRange)
        .VP_FIELD(deadZone)
        .VP_FIELD(knob)
        .VP_METHOD(value)
        .VP_METHOD(setAcceptInput)
        .VP_METHOD(dragging);
}

}  // namespace vp
