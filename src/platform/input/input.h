// The input model: keys, named axes, the pointer and touches.
//
// One model, two sides. The feeding side (the SDL2 backend, or the headless driver) sets raw
// state whenever it has some. The game reads a snapshot that beginFrame() latches once per frame
// in the input phase, so every behaviour sees the same values all frame long.
//
// Nothing is lost between frames: key and button edges are queued, so a key pressed and released
// between two frames goes down in one frame and up in the next; a touch that began and ended
// between two frames is Began in one frame and Ended in the next.
//
// Screen positions are in pixels with the origin at the bottom-left and +Y up (a backend with a
// top-left origin flips Y). The pointer is the mouse, or the first touch on a touch screen: a
// touch that begins while no other touch is down drives the pointer and Mouse0 until it ends.
// With simulateTouchFromMouse on (the default, as on a phone), a pressed mouse is also touch 0
// with fingerId 0, so touch-reading code works from a mouse click or a driver tap.
//
// Named axes: "Horizontal", "Vertical" (A/D and the left/right arrows, W/S and the up/down
// arrows, smoothed at 3 units/s; or the controller stick), "Mouse X", "Mouse Y" (pointer movement
// this frame x 0.1), "Mouse ScrollWheel" (wheel notches this frame x 0.1), "Joypad Left-Right",
// "Joypad Up-Down" (the controller's left stick, +right/+up), "Joypad Look X", "Joypad Look Y"
// (its right stick, +right/+up, -1..1, for looking around; nothing but a controller or the
// driver's `axis` feeds them, and a controller that goes away sets both to 0). A raw value set on any of them
// (setRawAxis, the driver's `axis NAME VALUE`) holds until changed and, while it is not 0, is
// the axis's value whatever the keys say.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/input/keys.h"

namespace vp {

// Where a touch is in its life, as seen in this frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in this frame's snapshot.
struct Touch {
    using TouchPhase = vp::TouchPhase;

    int fingerId = -1;                  // stable while the finger is down; 0 for the mouse
    Vec2 position{0.0f, 0.0f};          // screen pixels, bottom-left origin
    Vec2 deltaPosition{0.0f, 0.0f};     // movement since the previous frame's report
    TouchPhase phase = TouchPhase::Canceled;
};

class Input {
public:
    // How fast "Horizontal" and "Vertical" move toward a held key's target, and back to 0.
    static constexpr float kAxisSensitivity = 3.0f;
    static constexpr float kAxisGravity = 3.0f;
    // Pointer pixels (and wheel notches) to "Mouse X" / "Mouse Y" / "Mouse ScrollWheel" units.
    static constexpr float kMouseSensitivity = 0.1f;
    // The headless virtual screen, and every window's size until told otherwise.
    static constexpr int kDefaultScreenWidth = 1280;
    static constexpr int kDefaultScreenHeight = 720;

    // A fresh model: nothing held, no touches, the default screen.
    Input() = default;

    // ---- Feeding side (backend or driver), any time between frames --------------------------

    // Sets whether `key` is held now; a change queues an edge for the coming frames.
    void setKeyState(Key key, bool held);
    // Holds the named axis at `value` until changed (0 hands it back to keys and devices).
    // Horizontal, Vertical and the Joypad axes are clamped to -1..1.
    void setRawAxis(std::string_view name, float value);
    // Holds the on-screen movement stick at `value` (each axis clamped to -1..1) until changed;
    // (0, 0) releases it. The driver's `stick X Y` comes through here.
    void setVirtualStick(Vec2 value);
    // Adds wheel movement (in notches, + away from the user) to the coming frame.
    void addScroll(float notches);
    // The mouse (or a driver tap): pointer position and whether Mouse0 is down.
    void setPointer(Vec2 position, bool down);
    // A finger touched the screen.
    void touchBegin(int fingerId, Vec2 position);
    // A finger that is down moved.
    void touchMove(int fingerId, Vec2 position);
    // A finger that is down was lifted at `position`.
    void touchEnd(int fingerId, Vec2 position);
    // The system took a finger away (focus lost, gesture stolen): it ends as Canceled.
    void touchCancel(int fingerId);
    // Lets go of everything held (window focus lost, app paused): keys and buttons go up,
    // touches are canceled. Raw axis values and the held movement stick stay, as they were set
    // to hold.
    void releaseAll();
    // Whether a pressed mouse also counts as touch 0 (on by default).
    void setSimulateTouchFromMouse(bool on);
    // Whether a pressed mouse also counts as touch 0.
    bool simulateTouchFromMouse() const { return simulateTouchFromMouse_; }
    // The window's size in pixels; non-positive sizes are refused with an error.
    void setScreenSize(int width, int height);
    // Back to a fresh model: nothing held, no touches, default screen (tests, driver restarts).
    void reset();

    // ---- The frame ---------------------------------------------------------------------------

    // Latches this frame's snapshot; `dt` is the real seconds since the previous frame.
    void beginFrame(float dt);

    // ---- Reading side (the game), stable for the whole frame ---------------------------------

    // Whether `key` is held this frame.
    bool getKey(Key key) const;
    // Whether `key` went down this frame.
    bool getKeyDown(Key key) const;
    // Whether `key` went up this frame.
    bool getKeyUp(Key key) const;
    // Whether any key, mouse button or controller button is held this frame.
    bool anyKey() const { return anyKey_; }
    // Whether any key, mouse button or controller button went down this frame.
    bool anyKeyDown() const { return anyKeyDown_; }

    // The named axis's value this frame (smoothed for key axes); 0 and an error for unknown names.
    float getAxis(std::string_view name) const;
    // The named axis's value without smoothing (-1/0/1 from keys); 0 and an error when unknown.
    float getAxisRaw(std::string_view name) const;

    // The on-screen movement stick held by the feeding side this frame; zero when released.
    Vec2 virtualStick() const { return virtualStick_; }

    // The pointer's position this frame.
    Vec2 mousePosition() const { return mousePosition_; }
    // Whether mouse button `index` (0 left / first touch, 1 right, 2 middle, 3, 4) is held.
    bool mouseButton(int index) const;
    // Whether mouse button `index` went down this frame.
    bool mouseButtonDown(int index) const;
    // Whether mouse button `index` went up this frame.
    bool mouseButtonUp(int index) const;

    // How many touches this frame's snapshot holds.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Touch `index` (0..touchCount()-1) in the order the fingers went down; out of range logs an
    // error and gives a Canceled touch with fingerId -1.
    Touch touch(int index) const;
    // All touches of this frame.
    std::span<const Touch> touches() const { return touches_; }

    // The screen's width in pixels.
    int screenWidth() const { return screenWidth_; }
    // The screen's height in pixels.
    int screenHeight() const { return screenHeight_; }

private:
    static constexpr int kAxisCount = 9;

    struct KeyState {
        bool held = false;          // latched
        bool down = false;          // latched
        bool up = false;            // latched
        std::uint8_t pending = 0;   // queued edges; they alternate, starting from `held`
    };

    struct TouchRecord {
        int fingerId = 0;
        bool fromMouse = false;
        Vec2 beginPosition{0.0f, 0.0f};
        Vec2 position{0.0f, 0.0f};      // latest raw position
        Vec2 reported{0.0f, 0.0f};      // position in the last snapshot
        bool begunReported = false;
        bool ended = false;
        bool canceled = false;
        bool endReported = false;
    };

    const KeyState* keyState(Key key) const;
    bool rawHeld(Key key) const;
    std::optional<int> axisIndex(std::string_view name) const;
    float axisValue(int axis, bool raw) const;
    TouchRecord* activeTouch(int fingerId, bool fromMouse);
    int activeRealTouches() const;
    void endTouch(TouchRecord& record, Vec2 position, bool canceled);
    void latchTouches();
    void errorOnce(const std::string& what, std::string_view message) const;

    std::array<KeyState, kKeyCount> keys_{};
    bool anyKey_ = false;
    bool anyKeyDown_ = false;

    std::array<float, kAxisCount> rawAxisPending_{};
    std::array<float, kAxisCount> rawAxis_{};
    std::array<float, 2> keyAxisRaw_{};      // Horizontal, Vertical from keys: -1/0/1
    std::array<float, 2> keyAxisSmooth_{};   // the same, smoothed
    float scrollPending_ = 0.0f;
    float scroll_ = 0.0f;
    Vec2 virtualStickPending_{0.0f, 0.0f};
    Vec2 virtualStick_{0.0f, 0.0f};

    Vec2 pointerPosition_{0.0f, 0.0f};       // raw
    Vec2 mousePosition_{0.0f, 0.0f};         // latched
    Vec2 mouseDelta_{0.0f, 0.0f};            // latched
    std::optional<int> pointerFinger_;       // the touch driving the pointer, if any

    bool simulateTouchFromMouse_ = true;
    std::vector<TouchRecord> touchRecords_;
    std::vector<Touch> touches_;

    int screenWidth_ = kDefaultScreenWidth;
    int screenHeight_ = kDefaultScreenHeight;

    mutable std::set<std::string> reported_;   // errors already logged, so each is logged once
};

// The process-wide input model the game reads and the backend or driver feeds.
Input& input();

}  // namespace vp
