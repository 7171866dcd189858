// What the window adds to a camera's picture beyond the meshes, worked out without a GPU: the
// camera's image filter as a post pass, soft blob shadows under renderers that ask for one, and
// particle effects as camera-facing billboards while they play.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/camera.h"
#include "platform/render/image_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"

namespace vp::window {

// One post pass over a camera's picture, its parameters filled in from the filter's own or the
// look's defaults.
struct PostPass {
    ImageFilterKind kind = ImageFilterKind::NightVision;
    Color colour;            // the tint (night vision #7CFF6B), the edge flash's colour
    float intensity = 1;     // "_Intensity": how much of the effect shows, 0..1
    float grain = 0;         // "_Grain": noise strength, 0..1 (night vision 0.08 unless set)
    float vignette = 0;      // "_Vignette": darkening of the corners, 0..1 (night vision 0.45 unless set)
};

// The post pass of the first applied image filter on `camera`'s object, or none.
std::optional<PostPass> postPassFor(const Camera& camera);

// One ring of a blob shadow: a flat disc model matrix (for the cylinder mesh: radius 0.5, two
// units tall) and its opacity. Rings go from the widest and faintest to the smallest and darkest.
struct ShadowDisc {
    Mat4 model;
    float alpha = 0;
};

// Rings of the blob shadow of `renderer` (empty unless it is visible and asks for one): flat
// on the plane just under the bottom of its object, as wide as its object's footprint.
std::vector<ShadowDisc> blobShadowDiscs(const MeshRenderer& renderer);

// One particle to draw facing the camera.
struct Billboard {
    Vec3 centre;     // world position
    float size = 0;  // world width and height
    Color colour;    // startColor, fading out over the particle's life
};

// The particles of `effect` alive at its current time, emitted from `origin` (nothing unless it
// plays): burstCount at the start, then emissionRate a second, each living startLifetime
// seconds, flying out at startSpeed in a direction fixed per particle and shrinking as it ages;
// a looping stream carries its last cycle's particles on across the wrap.
// Appended to `out`; at most kMaxParticlesPerEffect per effect.
void appendParticles(const ParticleEffect& effect, Vec3 origin, std::vector<Billboard>& out);
inline constexpr int kMaxParticlesPerEffect = 512;

}  // namespace vp::window
