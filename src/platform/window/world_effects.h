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

// A blob shadow's rings: each one's width over the footprint's, and its opacity.
struct ShadowRing {
    float grow, alpha;
};
inline constexpr ShadowRing kShadowRings[3] = {{1.3f, 0.12f}, {1.0f, 0.16f}, {0.7f, 0.2f}};

// Rings of the blob shadow of `renderer` (empty unless it is visible and asks for one): flat
// on the plane just under the bottom of its object, as wide as its object's footprint.
std::vector<ShadowDisc> blobShadowDiscs(const MeshRenderer& renderer);
// The same rings appended to `out` (the window reuses one list every frame).
void appendBlobShadowDiscs(const MeshRenderer& renderer, std::vector<ShadowDisc>& out);

// ---- Detail of the round primitives ------------------------------------------------------

// Spheres, capsules and cylinders are built at these detail levels, 0 the finest; boxes and
// planes have level 0 only.
inline constexpr int kDetailLevels = 4;
// Segments around the axis at each level (spheres have half as many rings, capsules a quarter
// per cap, at least two, and one at the coarsest level).
inline constexpr int kDetailSegments[kDetailLevels] = {32, 16, 10, 6};

// How far, in pixels, a round part's polygon outline may fall inside its true circle: the
// low-poly look shows a facet or two on the largest parts.
inline constexpr float kOutlineTolerance = 1.5f;

// Parts whose bounding sphere is narrower than this many pixels on screen are left out: they
// could colour a pixel at most.
inline constexpr float kSmallestVisiblePixels = 1.0f;

// The coarsest level of `mesh` whose outline stays within kOutlineTolerance pixels of the true
// circle for a round part `pixels` wide on screen.
int detailLevel(MeshPrimitive mesh, float pixels);

// The radius of the smallest sphere around the unit primitive `mesh`, centred on its origin.
float primitiveBoundingRadius(MeshPrimitive mesh);

// The six planes of a view-projection's frustum, for keeping out what it cannot see.
class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection);
    // Whether a sphere is at least partly inside (or too close to the planes to tell).
    bool touchesSphere(Vec3 centre, float radius) const;

private:
    glm::vec4 planes_[6];
};

// What the window needs to draw one renderer through one camera.
struct MeshPlacement {
    bool visible = false;     // inside the camera's frustum
    int level = 0;            // detail level (see detailLevel)
    bool backFacesHidden = false;  // a closed shape wholly past the near plane, not mirrored:
                                   // its back faces can be skipped
};

// How one camera sees: its matrices, near plane, and picture height in pixels.
struct CameraView {
    Mat4 view, projection, viewProjection;
    float nearPlane = 0.3f;
    int width = 1280, height = 720;
    // A camera drawing into a texture (the minimap): every part at the coarsest detail and no
    // blob shadows, which a small map picture cannot show.
    bool intoTexture = false;
    // Where the eye is, homogeneous: w 1 the camera's position (perspective), w 0 the direction
    // towards an orthographic camera.
    glm::vec4 eye{0, 0, 0, 1};
};

// ---- Faces of a box that can face the eye ------------------------------------------------

// A set of the unit box's faces as a number 0..26: per axis none, plus or minus
// (9 x + 3 y + z). The box mesh's faces run +X, -X, +Y, -Y, +Z, -Z.
inline constexpr int kBoxFaceSets = 27;
// The faces of a closed, unmirrored unit box (its model's inverse-transpose 3x3 `normal`, its
// centre `origin`) whose outer side the eye is on: the only ones that can show. 0 when none.
int boxFaceSet(const glm::mat3& normal, Vec3 origin, glm::vec4 eye);
// The faces (0..5, in mesh order) of face set `set`.
std::vector<int> facesOfSet(int set);

// ---- Parts traced on screen --------------------------------------------------------------

// Closed opaque spheres, capsules and cylinders seen whole from outside are drawn as one
// rectangle around where their box lands on screen, each pixel meeting the true shape along its
// sight line: a true outline and depth for two triangles at any size. So are boxes up to
// kTracedBoxPixels across, for whom the rectangle wastes few pixels; larger ones (walls,
// floors) send their faces down.
inline constexpr float kTracedBoxPixels = 128.0f;

struct ScreenBox {
    glm::vec4 rect{0.0f};    // left, bottom, right, top in normalised device coordinates
    float nearestDepth = 0;  // the least NDC depth of the box's corners
};

// Where the box of the unit primitive `mesh` (half size 0.5, and 1 along Y for capsules and
// cylinders) lands through `modelViewProjection`; nullopt when a corner is not in front of the
// eye.
std::optional<ScreenBox> tracedPartScreenBox(MeshPrimitive mesh, const Mat4& modelViewProjection);

// What placing a primitive needs of its world matrix, the same for every camera.
struct MeshBounds {
    Vec3 centre{0.0f};
    float reach = 0;         // bounding sphere radius
    float across = 0;        // world width of the round cross-section
    bool closed = false;     // convex, closed and not mirrored: seen whole from outside, only
                             // its front faces show
};

// The bounds of primitive `mesh` with world matrix `model`.
MeshBounds meshBounds(MeshPrimitive mesh, const Mat4& model);
// Where a primitive with world matrix `model` lands for `camera`: culled by its bounding sphere
// (outside the frustum, or narrower than kSmallestVisiblePixels), its detail from the on-screen
// width of its round cross-section (the coarsest into a texture).
MeshPlacement placeMesh(MeshPrimitive mesh, const Mat4& model, const CameraView& camera, const Frustum& frustum);
// The same from bounds worked out before.
MeshPlacement placeMesh(MeshPrimitive mesh, const MeshBounds& bounds, const CameraView& camera,
                        const Frustum& frustum);

// ---- Depth of camera-facing sprites ------------------------------------------------------

// The depth (-1 near .. 1 far, as clip z / w) a camera-facing sprite at world point `centre`
// is tested with: its depth in the camera pulled `pull` world units towards the camera, so a
// sprite touching a surface shows whole instead of flickering through it. Kept inside the
// camera's planes.
float spriteDepth(const Mat4& view, const Mat4& projection, Vec3 centre, float pull);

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
