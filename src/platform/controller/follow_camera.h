// FollowCamera: the main camera behind the player. It looks down at `pitch` degrees from
// `distance` behind a point `height` above the target's feet; its yaw is dragged by a pointer
// (a touch, or the mouse without touches) that pressed off the UI, or turned by a controller's
// right stick.
// It keeps out of walls with a sphere cast and snaps behind the target when the target jumps more
// than `snapDistance` in a frame.
#pragma once

#include <cstdint>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vp {

class SceneObject;

class FollowCamera : public Behaviour {
public:
    // The object followed (found by tag "Player" when unset).
    Ref<SceneObject> target;
    // Distance behind the look-at point, and its height above the target's feet (metres).
    float distance = 5.0f;
    float height = 1.6f;
    // Downward look angle (degrees).
    float pitch = 20.0f;
    // Turn about the vertical (degrees); dragging the view changes it.
    float yaw = 0.0f;
    // Degrees of yaw per screen pixel dragged.
    float dragSpeed = 0.25f;
    // When above 0: degrees of yaw for a drag across the screen's whole width (in place of
    // dragSpeed, so the feel is the same on every screen size).
    float yawPerScreenWidth = 0.0f;
    // When above 0: degrees of pitch for a drag up the screen's whole height (up looks up),
    // kept within minPitch..maxPitch; 0 keeps the pitch fixed.
    float pitchPerScreenHeight = 0.0f;
    float minPitch = -10.0f;
    float maxPitch = 60.0f;
    // Degrees per second of yaw and of pitch at a full tilt of a controller's right stick
    // ("Joypad Look X" / "Joypad Look Y"; up looks up, pitch kept within minPitch..maxPitch);
    // 0 leaves the stick out. It turns alongside a drag.
    float stickYawSpeed = 0.0f;
    float stickPitchSpeed = 0.0f;
    // How fast the look-at point catches up with the target (1/s; higher is stiffer).
    float followSharpness = 12.0f;
    // Radius of the sphere kept clear of walls, and the nearest the camera comes to the point.
    float collisionRadius = 0.25f;
    float minDistance = 0.5f;
    // Layers that block the camera (all but Ignore Raycast, Player and Enemy).
    int32_t obstacleMask = ~((1 << 2) | (1 << 8) | (1 << 9));
    // A target jump longer than this in one frame snaps the camera.
    float snapDistance = 3.0f;

    // Puts the camera behind the target (yaw = the target's heading) at once.
    void snap();
    // The distance from the look-at point kept this frame (shorter than `distance` near walls).
    float currentDistance() const { return currentDistance_; }

    // Finds the target; snaps.
    void start() override;
    // Reads the drag, follows the target, keeps out of walls.
    void lateUpdate() override;

private:
    SceneObject* findTarget();
    void readDrag();
    void readStick();
    void turnBy(Vec2 pixels);
    void place(Vec3 pivot);
    float clearDistance(Vec3 pivot, Vec3 back, float want) const;

    bool hasPivot_ = false;
    Vec3 pivot_{0.0f};
    Vec3 lastTarget_{0.0f};
    int dragPointer_ = -2;
    float currentDistance_ = 0.0f;
};

}  // namespace vp
