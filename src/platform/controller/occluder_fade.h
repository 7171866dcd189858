// OccluderFade: on the follow camera, fades out whatever stands between the camera and its target
// (a guard, the companion, a post, a shelf, a hanging sign), and brings it back once the view is
// clear. It casts rays from the camera to the target's chest and head each frame; the renderers of
// what they meet turn translucent, and go back to their shared material once fully shown again.
// World labels (signs, which have no colliders) fade with the parts they carry when they hang
// within labelReach of those sight lines. Characters that come within nearDistance of the camera
// (the companion walking past it) fade too, on or off the sight lines.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/layers.h"
#include "platform/engine/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"

namespace vp {

class OccluderFade : public Behaviour {
public:
    // Who must stay in view; none: the object tagged "Player".
    Ref<SceneObject> target;
    // The alpha a part between the camera and the target fades to.
    float fadedAlpha = 0.25f;
    // Alpha per second the fade moves by, out and back.
    float fadeSpeed = 5.0f;
    // Heights above the target's feet the rays aim at (metres).
    float chestHeight = 1.0f;
    float headHeight = 1.6f;
    // The layers whose colliders may be faded.
    int32_t layerMask = kDefaultRaycastLayers;
    // How near a sight line a world label must hang to be in the way (metres: half a sign's width).
    float labelReach = 1.0f;
    // How near the camera a character fades whether or not it stands on a sight line (metres; 0: never).
    float nearDistance = 3.0f;
    // The layers whose colliders fade when they come within nearDistance: the characters'.
    int32_t nearLayers = layerBit(kLayerPlayer) | layerBit(kLayerEnemy);

    // Casts the rays and moves every faded part towards its alpha.
    void lateUpdate() override;
    // Shows everything it faded again, at once.
    void onDisable() override;
    // How many parts are faded now (fading out or coming back).
    int fadedCount() const { return static_cast<int>(faded_.size() + labels_.size()); }

private:
    struct Faded {
        Ref<MeshRenderer> renderer;
        Ref<Material> shared;  // the material it drew before (none: its own)
        float fullAlpha = 1.0f;
        float alpha = 1.0f;
        bool wanted = false;   // met by a ray this frame
    };
    struct FadedLabel {
        Ref<TextMesh> label;
        float fullAlpha = 1.0f;
        float alpha = 1.0f;
        bool wanted = false;
    };
    SceneObject* findTarget();
    void want(MeshRenderer* renderer);
    void want(TextMesh* label);
    // Wants the parts of the object a collider belongs to (or of its holder's other children).
    void wantPartsOf(SceneObject* met);
    static void restore(Faded& f);
    std::vector<Faded> faded_;
    std::vector<FadedLabel> labels_;
};

}  // namespace vp
