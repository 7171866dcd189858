/*
 * Input from the feeding side collects in pending state: queued key edges, axis values, scroll,
 * the pointer position and touch records. beginFrame turns that into the snapshot the getters read
 * until the next frame. It latches keys first, because pointer movement and the key axes are
 * worked out from the latched keys. The mouse and the first finger both drive Mouse0 through
 * setKeyState, so taps are queued just as key presses are. Values that are not finite and unknown
 * names are refused with a logged error.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace vp {
namespace {

// The values index kAxisNames and the raw axis arrays, so enum and names must keep the same order.
// Horizontal and Vertical must stay 0 and 1, since the key axis arrays have two slots only.
enum Axis : int { Horizontal, Vertical, MouseX, MouseY, ScrollWheel, JoypadX, JoypadY, LookX, LookY };

constexpr std::array<std::string_view, 9> kAxisNames = {
    "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Joypad Left-Right",
    "Joypad Up-Down", "Joypad Look X", "Joypad Look Y"};

// A burst of edges larger than this between two frames drops its oldest press-release pairs;
// nobody types that fast, but a runaway feeder must not grow the queue without end.
constexpr std::uint8_t kMaxPendingEdges = 8;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The key axis target from a negative and a positive pair of keys: -1, 0 or 1.
float keyTarget(bool negative, bool positive) {
    // Opposite keys held together cancel to 0, which smoothStep then treats as nothing held.
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

// One step of the key smoothing: toward a held direction at the sensitivity (snapping through 0
// when the direction reverses), back toward 0 at the gravity when nothing is held.
float smoothStep(float current, float target, float dt) {
    if (target == 0.0f) return moveTowards(current, 0.0f, Input::kAxisGravity * dt);
    // Without the snap a reversal would first have to unwind the old direction. From 0.6 toward -1
    // with dt 0.1, the value restarts at 0 and steps by 0.3 to -0.3.
    if (current * target < 0.0f) current = 0.0f;
    return moveTowards(current, target, Input::kAxisSensitivity * dt);
}

// Of two readings of one axis, the one pushed further.
float stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

// ---- Keys ---------------------------------------------------------------------------------------

const Input::KeyState* Input::keyState(Key key) const {
    auto index = static_cast<std::size_t>(key);
    // Null covers None and values past the table, so the getters answer false for them without an
    // error; setKeyState does log the unknown ones.
    if (key == Key::None || index >= keys_.size()) return nullptr;
    return &keys_[index];
}

// The state the feeder last set, which may be frames ahead of `held`. Each queued edge flips the
// key, so only an odd count changes it: held false with 3 pending means down, up, down, so true.
bool Input::rawHeld(Key key) const {
    const KeyState* s = keyState(key);
    return s && (s->held != ((s->pending & 1) != 0));
}

void Input::setKeyState(Key key, bool held) {
    auto index = static_cast<std::size_t>(key);
    if (key == Key::None) return;
    if (index >= keys_.size()) {
        errorOnce("key " + std::to_string(index),
                  "input: setKeyState with an unknown key value " + std::to_string(index));
        return;
    }
    if (rawHeld(key) == held) return;  // no change (a key repeat, a second source agreeing)
    KeyState& s = keys_[index];
    // Dropping two edges keeps the count's parity, so rawHeld still gives the right answer. A full
    // queue goes from 8 to 6, then to 7 with the new edge.
    if (s.pending >= kMaxPendingEdges) s.pending -= 2;
    ++s.pending;
}

// Reads the latched flag, not rawHeld: a key set since the last beginFrame does not show yet.
bool Input::getKey(Key key) const {
    const KeyState* s = keyState(key);
    return s && s->held;
}

bool Input::getKeyDown(Key key) const {
    const KeyState* s = keyState(key);
    return s && s->down;
}

bool Input::getKeyUp(Key key) const {
    const KeyState* s = keyState(key);
    return s && s->up;
}

// The three mouse button getters share one error key per index, so a bad index is logged once
// between them, even when polled every frame.
bool Input::mouseButton(int index) const {
    auto key = mouseButtonKey(index);
    if (!key) errorOnce("mouse " + std::to_string(index),
                        "input: no mouse button " + std::to_string(index) + " (0..4)");
    return key && getKey(*key);
}

bool Input::mouseButtonDown(int index) const {
    auto key = mouseButtonKey(index);
    if (!key) errorOnce("mouse " + std::to_string(index),
                        "input: no mouse button " + std::to_string(index) + " (0..4)");
    return key && getKeyDown(*key);
}

bool Input::mouseButtonUp(int index) const {
    auto key = mouseButtonKey(index);
    if (!key) errorOnce("mouse " + std::to_string(index),
                        "input: no mouse button " + std::to_string(index) + " (0..4)");
    return key && getKeyUp(*key);
}

// ---- Axes ---------------------------------------------------------------------------------------

std::optional<int> Input::axisIndex(std::string_view name) const {
    for (int i = 0; i < kAxisCount; ++i)
        if (kAxisNames[i] == name) return i;
    errorOnce("axis " + std::string(name), "input: unknown axis \"" + std::string(name) + "\"");
    return std::nullopt;
}

void Input::setRawAxis(std::string_view name, float value) {
    auto axis = axisIndex(name);
    if (!axis) return;
    // Tested before the clamp, because NaN compares false with both limits and would pass through
    // it. A refused value leaves the earlier one in force.
    if (!std::isfinite(value)) {
        log::error("input: axis \"" + std::string(name) + "\" refused a value that is not a number");
        return;
    }
    // The mouse and wheel axes are left out because their values are amounts of movement, which
    // may well exceed 1.
    bool unit = *axis == Horizontal || *axis == Vertical || *axis == JoypadX || *axis == JoypadY || *axis == LookX ||
                *axis == LookY;
    rawAxisPending_[*axis] = unit ? std::clamp(value, -1.0f, 1.0f) : value;
}

void Input::setVirtualStick(Vec2 value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) {
        log::error("input: the movement stick refused a value that is not a number");
        return;
    }
    virtualStickPending_ = glm::clamp(value, Vec2(-1.0f), Vec2(1.0f));
}

void Input::addScroll(float notches) {
    if (!std::isfinite(notches)) {
        log::error("input: scroll refused a value that is not a number");
        return;
    }
    // Notches add up, so several wheel events between two frames all count; the axis and stick
    // setters replace their value instead.
    scrollPending_ += notches;
}

float Input::axisValue(int axis, bool raw) const {
    // A raw value is returned as it stands, without the mouse scale: raw "Mouse X" 5 reads as 5,
    // the same as a pointer movement of 50 pixels.
    if (rawAxis_[axis] != 0.0f) return rawAxis_[axis];
    switch (axis) {
        case Horizontal:
        case Vertical: {
            float keys = raw ? keyAxisRaw_[axis] : keyAxisSmooth_[axis];
            // The sign does not matter, only the size: smoothed keys at 0.3 lose to a stick at
            // -0.5, giving -0.5. On a tie the keys win.
            return stronger(keys, rawAxis_[axis == Horizontal ? JoypadX : JoypadY]);
        }
        case MouseX: return mouseDelta_.x * kMouseSensitivity;
        case MouseY: return mouseDelta_.y * kMouseSensitivity;
        case ScrollWheel: return scroll_ * kMouseSensitivity;
        default: return 0.0f;  // the Joypad axes (both sticks) are their raw value, handled above
    }
}

float Input::getAxis(std::string_view name) const {
    auto axis = axisIndex(name);
    return axis ? axisValue(*axis, false) : 0.0f;
}

float Input::getAxisRaw(std::string_view name) const {
    auto axis = axisIndex(name);
    return axis ? axisValue(*axis, true) : 0.0f;
}

// ---- Pointer and touches ------------------------------------------------------------------------

Input::TouchRecord* Input::activeTouch(int fingerId, bool fromMouse) {
    // Ended records are skipped though they stay listed until reported, so the same finger can
    // begin anew meanwhile. The pointer returned goes stale once touchRecords_ grows or is erased
    // from.
    for (TouchRecord& r : touchRecords_)
        if (r.fingerId == fingerId && r.fromMouse == fromMouse && !r.ended) return &r;
    return nullptr;
}

int Input::activeRealTouches() const {
    return static_cast<int>(std::count_if(touchRecords_.begin(), touchRecords_.end(),
                                          [](const TouchRecord& r) { return !r.fromMouse && !r.ended; }));
}

// Only marks the record. latchTouches still has to report the end, and drops the record a frame
// later.
void Input::endTouch(TouchRecord& record, Vec2 position, bool canceled) {
    record.position = position;
    record.ended = true;
    record.canceled = canceled;
}

void Input::setPointer(Vec2 position, bool down) {
    if (!finite(position)) {
        log::error("input: setPointer refused a position that is not a number");
        return;
    }
    pointerPosition_ = position;
    setKeyState(Key::Mouse0, down);
    if (!simulateTouchFromMouse_) return;
    // The mouse's touch has finger id 0 too, so fromMouse is what keeps it apart from a real
    // finger 0.
    TouchRecord* mouse = activeTouch(0, true);
    if (down && !mouse) {
        touchRecords_.push_back({.fingerId = 0, .fromMouse = true, .beginPosition = position,
                                 .position = position});
    } else if (down) {
        mouse->position = position;
    } else if (mouse) {
        endTouch(*mouse, position, false);
    }
}

void Input::touchBegin(int fingerId, Vec2 position) {
    if (!finite(position)) {
        log::error("input: touchBegin refused a position that is not a number");
        return;
    }
    if (activeTouch(fingerId, false)) {
        errorOnce("began " + std::to_string(fingerId),
                  "input: finger " + std::to_string(fingerId) + " began while already down");
        // A repeated begin counts as a move, so one finger never has two records down at once.
        touchMove(fingerId, position);
        return;
    }
    // Counted before the new record is added, or it would count itself. Mouse-made touches do not
    // count.
    bool first = activeRealTouches() == 0;
    touchRecords_.push_back({.fingerId = fingerId, .beginPosition = position, .position = position});
    if (first) {
        // Only a finger that lands alone takes the pointer. If 3 lands, then 5, lifting 3 releases
        // Mouse0 and 5 does not take over; the next finger to land with none down does.
        pointerFinger_ = fingerId;
        pointerPosition_ = position;
        setKeyState(Key::Mouse0, true);
    }
}

void Input::touchMove(int fingerId, Vec2 position) {
    if (!finite(position)) {
        log::error("input: touchMove refused a position that is not a number");
        return;
    }
    TouchRecord* r = activeTouch(fingerId, false);
    if (!r) {
        // touchMove, touchEnd and touchCancel share this key, so a finger that is not down is
        // logged once across all three.
        errorOnce("not down " + std::to_string(fingerId),
                  "input: finger " + std::to_string(fingerId) + " is not down");
        return;
    }
    r->position = position;
    if (pointerFinger_ == fingerId) pointerPosition_ = position;
}

void Input::touchEnd(int fingerId, Vec2 position) {
    if (!finite(position)) {
        log::error("input: touchEnd refused a position that is not a number");
        return;
    }
    TouchRecord* r = activeTouch(fingerId, false);
    if (!r) {
        errorOnce("not down " + std::to_string(fingerId),
                  "input: finger " + std::to_string(fingerId) + " is not down");
        return;
    }
    endTouch(*r, position, false);
    if (pointerFinger_ == fingerId) {
        pointerPosition_ = position;
        pointerFinger_.reset();
        setKeyState(Key::Mouse0, false);
    }
}

void Input::touchCancel(int fingerId) {
    TouchRecord* r = activeTouch(fingerId, false);
    if (!r) {
        errorOnce("not down " + std::to_string(fingerId),
                  "input: finger " + std::to_string(fingerId) + " is not down");
        return;
    }
    // A cancel brings no position, so the touch ends where it was last seen and the pointer stays
    // put.
    endTouch(*r, r->position, true);
    if (pointerFinger_ == fingerId) {
        pointerFinger_.reset();
        setKeyState(Key::Mouse0, false);
    }
}

void Input::setSimulateTouchFromMouse(bool on) {
    simulateTouchFromMouse_ = on;
    if (on) return;
    // With simulation off, setPointer returns before its touch code, so a mouse touch still down
    // would not be ended by the button's release. Mouse0 itself stays held.
    if (TouchRecord* mouse = activeTouch(0, true)) endTouch(*mouse, mouse->position, true);
}

Touch Input::touch(int index) const {
    if (index < 0 || index >= touchCount()) {
        // The key holds the index alone, so a given bad index is logged once, however the touch
        // count changes later.
        errorOnce("touch " + std::to_string(index),
                  "input: no touch " + std::to_string(index) + " (there are " +
                      std::to_string(touchCount()) + ")");
        return Touch{};
    }
    return touches_[index];
}

// Builds this frame's touches. Each record reports Began once, then Moved or Stationary, then
// Ended or Canceled once, and is dropped the frame after. A finger id shows at most once per
// frame: a new touch of a finger whose previous touch is still reporting its end waits a frame.
void Input::latchTouches() {
    // Runs before the loop, so an end reported last frame is gone now and no longer blocks a new
    // touch of that finger.
    std::erase_if(touchRecords_, [](const TouchRecord& r) { return r.endReported; });
    touches_.clear();
    for (TouchRecord& r : touchRecords_) {
        bool shown = std::any_of(touches_.begin(), touches_.end(),
                                 [&](const Touch& t) { return t.fingerId == r.fingerId; });
        if (shown) continue;
        Touch t;
        t.fingerId = r.fingerId;
        // Began comes first even if the touch has already ended. Down at (10,10), dragged to
        // (30,10) and lifted before one frame: Began at (10,10) with delta 0, next frame Ended at
        // (30,10) with delta (20,0), then dropped.
        if (!r.begunReported) {
            r.begunReported = true;
            r.reported = r.beginPosition;
            t.phase = TouchPhase::Began;
        } else if (r.ended) {
            r.endReported = true;
            t.phase = r.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        } else {
            t.phase = r.position != r.reported ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        Vec2 now = t.phase == TouchPhase::Began ? r.beginPosition : r.position;
        t.position = now;
        t.deltaPosition = now - r.reported;
        r.reported = now;
        touches_.push_back(t);
    }
}

// ---- Whole model --------------------------------------------------------------------------------

void Input::releaseAll() {
    // These are queued edges, so keys go up in later frames, and a press still waiting is seen
    // before its release. Mouse0 is released here too, so clearing pointerFinger_ below is enough.
    for (int i = 1; i < kKeyCount; ++i) setKeyState(static_cast<Key>(i), false);
    for (TouchRecord& r : touchRecords_)
        if (!r.ended) endTouch(r, r.position, true);
    pointerFinger_.reset();
    scrollPending_ = 0.0f;
}

void Input::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log::error("input: refused screen size " + std::to_string(width) + "x" +
                   std::to_string(height));
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

// Also clears the log-once memory, so old errors can be logged again, and turns touch simulation
// back on.
void Input::reset() { *this = Input(); }

void Input::beginFrame(float dt) {
    // A bad dt becomes 0: everything still latches, but the smoothed axes stand still for this
    // frame.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;

    anyKey_ = anyKeyDown_ = false;
    // Takes one edge per key per frame, so a press and release queued together show as down in
    // this frame and up in the next.
    for (KeyState& s : keys_) {
        s.down = s.up = false;
        if (s.pending > 0) {
            --s.pending;
            s.held = !s.held;
            s.down = s.held;
            s.up = !s.held;
        }
        anyKey_ |= s.held;
        anyKeyDown_ |= s.down;
    }

    // A press places the pointer rather than dragging it there: a tap across the screen must not
    // swing a mouse-look camera, so the frame the pointer goes down reports no movement.
    mouseDelta_ = getKeyDown(Key::Mouse0) ? Vec2(0.0f) : pointerPosition_ - mousePosition_;
    // Updated on a press frame as well, so the next movement is measured from the place pressed.
    mousePosition_ = pointerPosition_;
    scroll_ = scrollPending_;
    // Scroll is used up by one frame, while the raw axes and the stick are copied and keep
    // holding.
    scrollPending_ = 0.0f;
    rawAxis_ = rawAxisPending_;
    virtualStick_ = virtualStickPending_;

    keyAxisRaw_[Horizontal] = keyTarget(getKey(Key::A) || getKey(Key::LeftArrow),
                                        getKey(Key::D) || getKey(Key::RightArrow));
    keyAxisRaw_[Vertical] = keyTarget(getKey(Key::S) || getKey(Key::DownArrow),
                                      getKey(Key::W) || getKey(Key::UpArrow));
    // At dt 1/60 a held key moves its axis by 0.05 a frame, so it takes about 20 frames from 0 to
    // 1.
    for (int axis : {Horizontal, Vertical})
        keyAxisSmooth_[axis] = smoothStep(keyAxisSmooth_[axis], keyAxisRaw_[axis], dt);

    latchTouches();
}

void Input::errorOnce(const std::string& what, std::string_view message) const {
    // insert tells whether the key is new. reported_ is mutable so that the const getters can log
    // through here.
    if (reported_.insert(what).second) log::error(message);
}

Input& input() {
    // Built on the first call, so code that runs during static initialisation can use it too.
    static Input instance;
    return instance;
}

}  // namespace vp
