#include "platform/window/world_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace vp::window {
namespace {

constexpr float kNightGrain = 0.08f;
constexpr float kNightVignette = 0.45f;
constexpr float kVignetteDefault = 0.5f;

// A repeatable value in 0..1 for particle `i`, draw `k`.
float hash01(uint32_t i, uint32_t k) {
    uint32_t x = i * 747796405u + k * 2891336453u + 12345u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

float param(const ImageFilter& f, const char* name, float fallback) {
    return f.hasProperty(name) ? std::clamp(f.getFloat(name), 0.0f, 1.0f) : fallback;
}

}  // namespace

std::optional<PostPass> postPassFor(const Camera& camera) {
    if (!camera.object()) return std::nullopt;
    for (const ImageFilter* f : camera.object()->getComponents<ImageFilter>()) {
        if (!f->isApplied()) continue;
        PostPass pass;
        pass.kind = f->kind;
        pass.colour = f->color;
        pass.intensity = param(*f, "_Intensity", 1.0f);
        bool night = f->kind == ImageFilterKind::NightVision;
        pass.grain = param(*f, "_Grain", night ? kNightGrain : 0.0f);
        pass.vignette = param(*f, "_Vignette", night                              ? kNightVignette
                                              : f->kind == ImageFilterKind::Vignette ? kVignetteDefault
                                                                                     : 0.0f);
        return pass;
    }
    return std::nullopt;
}

std::vector<ShadowDisc> blobShadowDiscs(const MeshRenderer& renderer) {
    std::vector<ShadowDisc> out;
    appendBlobShadowDiscs(renderer, out);
    return out;
}

void appendBlobShadowDiscs(const MeshRenderer& renderer, std::vector<ShadowDisc>& out) {
    if (!renderer.blobShadow || !renderer.isVisible()) return;
    const Transform& t = renderer.transform();
    Vec3 scale = t.lossyScale();
    Vec3 at = t.position();
    // The primitives are a unit tall around their centre (the plane is flat): the bottom sits half
    // the height below; a hair above it keeps the shadow off the floor's depth.
    float halfHeight = renderer.mesh == MeshPrimitive::Plane ? 0.0f
                     : renderer.mesh == MeshPrimitive::Capsule || renderer.mesh == MeshPrimitive::Cylinder
                         ? std::abs(scale.y)
                         : std::abs(scale.y) * 0.5f;
    float width = std::max(std::abs(scale.x), std::abs(scale.z));
    Vec3 ground{at.x, at.y - halfHeight + 0.02f, at.z};
    for (auto [grow, alpha] : kShadowRings) {
        Mat4 m = glm::translate(Mat4(1.0f), ground) * glm::scale(Mat4(1.0f), Vec3(width * grow, 0.002f, width * grow));
        out.push_back({m, alpha});
    }
}

int detailLevel(MeshPrimitive mesh, float pixels) {
    if (mesh == MeshPrimitive::Box || mesh == MeshPrimitive::Plane) return 0;
    // A polygon of n sides misses its circle by r (1 - cos(pi / n)) at the middle of a side.
    const float radius = std::max(0.0f, pixels) * 0.5f;
    for (int level = kDetailLevels - 1; level > 0; --level) {
        float miss = radius * (1.0f - std::cos(3.14159265f / static_cast<float>(kDetailSegments[level])));
        if (miss <= kOutlineTolerance) return level;
    }
    return 0;
}

float primitiveBoundingRadius(MeshPrimitive mesh) {
    switch (mesh) {
        case MeshPrimitive::Box: return 0.8660254f;      // half the unit cube's diagonal
        case MeshPrimitive::Sphere: return 0.5f;
        case MeshPrimitive::Capsule: return 1.0f;        // radius 0.5, two tall
        case MeshPrimitive::Cylinder: return 1.118034f;  // radius 0.5, two tall: the rim's corner
        case MeshPrimitive::Plane: return 7.0710678f;    // 10 x 10
    }
    return 1.0f;
}

Frustum::Frustum(const Mat4& m) {
    // Each plane is the last row of the matrix plus or minus one of the others.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 w = row(3);
    for (int i = 0; i < 3; ++i) {
        planes_[i * 2] = w + row(i);
        planes_[i * 2 + 1] = w - row(i);
    }
    for (glm::vec4& p : planes_) {
        float len = glm::length(Vec3(p));
        if (len > 1e-12f) p /= len;
    }
}

bool Frustum::touchesSphere(Vec3 centre, float radius) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

MeshBounds meshBounds(MeshPrimitive mesh, const Mat4& model) {
    MeshBounds b;
    const float sx = glm::length(Vec3(model[0])), sy = glm::length(Vec3(model[1])), sz = glm::length(Vec3(model[2]));
    b.centre = Vec3(model[3]);
    b.reach = primitiveBoundingRadius(mesh) * std::max(sx, std::max(sy, sz));
    // The round cross-section: radius 0.5 across the axis, and along it too for spheres.
    b.across = std::max(sx, sz);
    if (mesh == MeshPrimitive::Sphere) b.across = std::max(b.across, sy);
    // Every primitive but the plane is convex and closed; a mirror turns it inside out.
    b.closed = mesh != MeshPrimitive::Plane && glm::determinant(glm::mat3(model)) > 0.0f;
    return b;
}

MeshPlacement placeMesh(MeshPrimitive mesh, const Mat4& model, const CameraView& camera, const Frustum& frustum) {
    return placeMesh(mesh, meshBounds(mesh, model), camera, frustum);
}

MeshPlacement placeMesh(MeshPrimitive mesh, const MeshBounds& b, const CameraView& camera, const Frustum& frustum) {
    MeshPlacement out;
    if (!frustum.touchesSphere(b.centre, b.reach)) return out;
    // Clip w grows with the distance in perspective and is 1 in an orthographic view; too near
    // the eye to tell, the part counts as large.
    const float w = (camera.viewProjection * glm::vec4(b.centre, 1.0f)).w;
    const float pixelsPerUnit = w > 1e-3f ? camera.projection[1][1] / w * 0.5f * static_cast<float>(camera.height) : 0;
    if (w > 1e-3f && 2.0f * b.reach * pixelsPerUnit < kSmallestVisiblePixels) return out;
    out.visible = true;
    const float depth = (camera.view * glm::vec4(b.centre, 1.0f)).z;
    // Back faces can be skipped unless the near plane cuts the shape open.
    out.backFacesHidden = b.closed && depth - b.reach > camera.nearPlane;
    if (mesh == MeshPrimitive::Box || mesh == MeshPrimitive::Plane) return out;
    if (camera.intoTexture) {
        out.level = kDetailLevels - 1;
        return out;
    }
    // Too near the eye to tell: the finest.
    if (w <= 1e-3f) return out;
    out.level = detailLevel(mesh, b.across * pixelsPerUnit);
    return out;
}

std::optional<ScreenBox> tracedPartScreenBox(MeshPrimitive mesh, const Mat4& modelViewProjection) {
    const float halfY = mesh == MeshPrimitive::Capsule || mesh == MeshPrimitive::Cylinder ? 1.0f : 0.5f;
    const glm::vec4 centre = modelViewProjection[3];
    const glm::vec4 ax = modelViewProjection[0] * 0.5f, ay = modelViewProjection[1] * halfY,
                    az = modelViewProjection[2] * 0.5f;
    ScreenBox box;
    box.rect = {1e30f, 1e30f, -1e30f, -1e30f};
    box.nearestDepth = 1e30f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec4 c = centre + (corner & 1 ? ax : -ax) + (corner & 2 ? ay : -ay) + (corner & 4 ? az : -az);
        if (c.w <= 1e-6f) return std::nullopt;
        const Vec3 ndc = Vec3(c) / c.w;
        box.rect = {std::min(box.rect.x, ndc.x), std::min(box.rect.y, ndc.y), std::max(box.rect.z, ndc.x),
                    std::max(box.rect.w, ndc.y)};
        box.nearestDepth = std::min(box.nearestDepth, ndc.z);
    }
    box.nearestDepth = std::clamp(box.nearestDepth, -1.0f, 1.0f);
    return box;
}

int boxFaceSet(const glm::mat3& normal, Vec3 origin, glm::vec4 eye) {
    // The inverse of the model's 3x3 is the transpose of its inverse-transpose; the eye in the
    // box's own space tells which face planes it stands outside of.
    const Vec3 local = glm::transpose(normal) * (Vec3(eye) - origin * eye.w);
    int set = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float half = 0.5f * eye.w;
        const int side = local[axis] > half ? 1 : -local[axis] > half ? 2 : 0;
        set = set * 3 + side;
    }
    return set;
}

std::vector<int> facesOfSet(int set) {
    std::vector<int> faces;
    const int sides[3] = {set / 9 % 3, set / 3 % 3, set % 3};
    for (int axis = 0; axis < 3; ++axis)
        if (sides[axis]) faces.push_back(axis * 2 + (sides[axis] - 1));
    return faces;
}

float spriteDepth(const Mat4& view, const Mat4& projection, Vec3 centre, float pull) {
    glm::vec4 eye = view * glm::vec4(centre, 1.0f);
    eye.z -= std::max(0.0f, pull);  // +Z is forward in camera space
    glm::vec4 clip = projection * eye;
    if (clip.w <= 1e-6f) return -0.999999f;
    // A hair inside the planes: a sprite pulled past the near plane still draws, over everything.
    return std::clamp(clip.z / clip.w, -0.999999f, 0.999999f);
}

void appendParticles(const ParticleEffect& effect, Vec3 origin, std::vector<Billboard>& out) {
    if (!effect.isPlaying() || !effect.live()) return;
    const double now = effect.time();
    const double life = std::max(1e-3f, effect.startLifetime);
    int count = 0;
    auto add = [&](uint32_t index, double born) {
        double age = now - born;
        if (age < 0 || age >= life || count >= kMaxParticlesPerEffect) return;
        float z = hash01(index, 0) * 2.0f - 1.0f;
        float a = hash01(index, 1) * 6.2831853f;
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        Vec3 dir{r * std::cos(a), std::abs(z) * 0.5f + 0.5f * z, r * std::sin(a)};
        float len = glm::length(dir);
        if (len > 1e-4f) dir /= len;
        float f = static_cast<float>(age / life);
        Billboard b;
        b.centre = origin + dir * (effect.startSpeed * static_cast<float>(age));
        b.size = std::max(0.0f, effect.startSize * (1.0f - 0.5f * f));
        b.colour = effect.startColor;
        b.colour.a *= 1.0f - f;
        out.push_back(b);
        ++count;
    };
    for (int i = 0; i < std::max(0, effect.burstCount); ++i) add(static_cast<uint32_t>(i), 0.0);
    if (effect.emissionRate > 0) {
        const double step = 1.0 / effect.emissionRate;
        // Only the particles still alive: born within the last lifetime.
        int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::floor((now - life) / step)));
        int64_t last = static_cast<int64_t>(std::floor(now / step));
        for (int64_t i = first; i <= last && count < kMaxParticlesPerEffect; ++i)
            add(static_cast<uint32_t>(100000 + i), static_cast<double>(i) * step);
        // A looping stream goes on across the wrap: the end of the last cycle is still in the air.
        const double cycle = effect.duration;
        if (effect.loop && cycle > 0 && now < life) {
            int64_t from = std::max<int64_t>(0, static_cast<int64_t>(std::ceil((cycle - (life - now)) / step)));
            for (int64_t i = from; static_cast<double>(i) * step < cycle - 1e-9 && count < kMaxParticlesPerEffect; ++i)
                add(static_cast<uint32_t>(200000 + i), static_cast<double>(i) * step - cycle);
        }
    }
}

}  // namespace vp::window
