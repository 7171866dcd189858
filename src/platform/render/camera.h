// Camera: a point of view the window renders, in depth order. The enabled camera on an active
// object tagged "MainCamera" is the main camera.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/live_list.h"
#include "platform/engine/math.h"
#include "platform/engine/layers.h"
#include "platform/render/image_filter.h"

namespace vp {

class Camera : public Component {
public:
    // Leaves the list of live cameras.
    ~Camera() override;

    float fieldOfView = 60;        // vertical, degrees (perspective)
    // A picture narrower than this width / height widens its vertical field of view (up to
    // kMaxWidenedFieldOfView) so it shows the width it would at this shape: an upright phone sees
    // the room the landscape picture does. 0 keeps the vertical field of view at every shape.
    float keepWidthOfAspect = 0;
    static constexpr float kMaxWidenedFieldOfView = 100;
    // On a picture taller than wide, what the camera looks at is drawn this fraction of the
    // picture's height higher (negative: lower), so it stands clear of controls along the
    // bottom of an upright screen. 0 keeps it at the centre.
    float uprightShift = 0;
    bool orthographic = false;
    float orthographicSize = 5;    // half the view's height in world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color clearColor{0.169f, 0.184f, 0.2f, 1};  // concrete #2B2F33
    float depth = 0;               // lower depths render first
    std::string targetTexture;     // render into this named texture; empty: the screen
    std::string replacementShader; // render everything with this shader; empty: own shaders
    int32_t cullingMask = kAllLayers;  // layers whose objects this camera draws (bit n: layer n)

    // The main camera: the first enabled camera on an active object tagged "MainCamera", or
    // nullptr.
    static Camera* main();
    // Every enabled camera on an active object, by depth (equal depths in the order they came on).
    static std::vector<Camera*> allCameras();
    // The first enabled camera on an active object that renders into the texture `name`, or
    // nullptr (and nullptr for an empty name: those cameras draw on the screen).
    static Camera* drawingInto(std::string_view name);

    // Renders everything with `shader` from now on.
    void setReplacementShader(std::string shader) { replacementShader = std::move(shader); }
    // Back to each renderer's own shader.
    void resetReplacementShader() { replacementShader.clear(); }
    // The first image filter on the camera's object, or nullptr.
    ImageFilter* imageFilter() const;
    // The first image filter of `kind` on the camera's object, or nullptr.
    ImageFilter* imageFilter(ImageFilterKind kind) const;
    // Width / height of the picture this camera fills (the headless screen is 16:9).
    static constexpr float kDefaultAspect = 16.0f / 9.0f;
    // World to camera space (+Z forward, left-handed).
    Mat4 viewMatrix() const;
    // The vertical field of view (degrees) a picture of `aspect` width / height is drawn with.
    float fieldOfViewFor(float aspect) const;
    // Camera space to clip space for a picture of `aspect` width / height.
    Mat4 projectionMatrix(float aspect = kDefaultAspect) const;
    // A world point in viewport coordinates: x, y 0..1 from the bottom-left, z the distance in
    // front of the camera (negative behind it).
    Vec3 worldToViewportPoint(Vec3 world, float aspect = kDefaultAspect) const;

protected:
    void liveChanged(bool nowLive) override;

private:
    LiveSlot liveSlot_;  // its place among the live cameras
};

}  // namespace vp
