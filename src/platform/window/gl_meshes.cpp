#include "platform/window/gl_meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/window/world_effects.h"

namespace vp::window {
namespace {

// One point of a profile turned around +Y: radius, height and the profile's normal.
struct ProfilePoint {
    float radius, y, normalRadial, normalY;
};

void lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    const float pi = std::numbers::pi_v<float>;
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * pi * s / segments;
            float c = std::cos(a), sn = std::sin(a);
            Vec3 n = glm::normalize(Vec3(p.normalRadial * c, p.normalY, p.normalRadial * sn));
            mesh.vertices.push_back({p.radius * c, p.y, p.radius * sn, n.x, n.y, n.z});
        }
    uint32_t ring = static_cast<uint32_t>(segments + 1);
    // A ring of no radius (a pole, a cap's centre) is one point: of each quad touching it only
    // the triangle with area is kept.
    constexpr float kPoint = 1e-5f;
    for (uint32_t i = 0; i + 1 < profile.size(); ++i) {
        const bool lowPoint = std::abs(profile[i].radius) < kPoint;
        const bool highPoint = std::abs(profile[i + 1].radius) < kPoint;
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = base + i * ring + s, b = a + ring;
            if (!lowPoint) mesh.indices.insert(mesh.indices.end(), {a, b, a + 1});
            if (!highPoint) mesh.indices.insert(mesh.indices.end(), {a + 1, b, b + 1});
        }
    }
}

// A half-sphere profile of `radius` around height `centreY`, from angle `from` to `to` (radians,
// -pi/2 bottom .. pi/2 top).
void arc(std::vector<ProfilePoint>& out, float radius, float centreY, float from, float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float a = from + (to - from) * i / steps;
        out.push_back({radius * std::cos(a), centreY + radius * std::sin(a), std::cos(a), std::sin(a)});
    }
}

}  // namespace

MeshData buildMesh(MeshPrimitive kind, int level) {
    const float half = std::numbers::pi_v<float> / 2;
    const int segments = kDetailSegments[std::clamp(level, 0, kDetailLevels - 1)];
    MeshData m;
    switch (kind) {
        case MeshPrimitive::Box: {
            // Unit cube: each face its own four corners so the normals stay flat.
            const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
            for (const Vec3& n : normals) {
                Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
                Vec3 v = glm::cross(n, u);
                uint32_t base = static_cast<uint32_t>(m.vertices.size());
                for (int k = 0; k < 4; ++k) {
                    float su = (k == 1 || k == 2) ? 0.5f : -0.5f, sv = k >= 2 ? 0.5f : -0.5f;
                    Vec3 p = n * 0.5f + u * su + v * sv;
                    m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
                }
                m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
            break;
        }
        case MeshPrimitive::Sphere: {
            std::vector<ProfilePoint> p;
            arc(p, 0.5f, 0.0f, -half, half, std::max(3, segments / 2));
            lathe(m, p, segments);
            break;
        }
        case MeshPrimitive::Capsule: {
            // Radius 0.5, height 2: two half-spheres joined by a cylinder. At the coarsest level
            // (parts a few pixels wide) each cap is a single step, a low cone.
            std::vector<ProfilePoint> p;
            const int capSteps = level >= kDetailLevels - 1 ? 1 : std::max(2, segments / 4);
            arc(p, 0.5f, -0.5f, -half, 0.0f, capSteps);
            arc(p, 0.5f, 0.5f, 0.0f, half, capSteps);
            lathe(m, p, segments);
            break;
        }
        case MeshPrimitive::Cylinder: {
            // Radius 0.5, height 2, with flat caps.
            lathe(m, {{0.5f, -1.0f, 1, 0}, {0.5f, 1.0f, 1, 0}}, segments);
            // Caps from the rim in, so they wind like the sides seen from outside.
            lathe(m, {{0.5f, 1.0f, 0, 1}, {0.0f, 1.0f, 0, 1}}, segments);
            lathe(m, {{0.0f, -1.0f, 0, -1}, {0.5f, -1.0f, 0, -1}}, segments);
            break;
        }
        case MeshPrimitive::Plane: {
            // 10 x 10 on the XZ plane, facing +Y.
            m.vertices = {{-5, 0, -5, 0, 1, 0}, {5, 0, -5, 0, 1, 0}, {5, 0, 5, 0, 1, 0}, {-5, 0, 5, 0, 1, 0}};
            m.indices = {0, 1, 2, 0, 2, 3};
            break;
        }
    }
    return m;
}

MeshData buildScreenQuad() {
    MeshData m;
    m.vertices = {{0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

MeshData buildShadowSquare() {
    MeshData m;
    m.vertices = {{-0.5f, 1, -0.5f, 0, 1, 0}, {-0.5f, 1, 0.5f, 0, 1, 0}, {0.5f, 1, 0.5f, 0, 1, 0}, {0.5f, 1, -0.5f, 0, 1, 0}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

void pointInstances(GLuint instances, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    const auto at = [first](size_t floats) {
        return reinterpret_cast<const void*>(first * sizeof(MeshInstance) + floats * sizeof(float));
    };
    const GLsizei stride = sizeof(MeshInstance);
    for (int c = 0; c < 4; ++c) glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride, at(4 * c));
    for (int c = 0; c < 3; ++c) glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, stride, at(16 + 3 * c));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(25));
    glVertexAttribPointer(10, 2, GL_FLOAT, GL_FALSE, stride, at(29));
    glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride, at(31));
}

GpuMesh upload(const MeshData& data, GLuint instances) {
    GpuMesh g;
    g.vao = GlVertexArray::create();
    g.vbo = GlBuffer::create();
    g.ibo = GlBuffer::create();
    glBindVertexArray(g.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    for (GLuint a = 2; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    pointInstances(instances, 0);
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(data.indices.size());
    return g;
}

}  // namespace vp::window
