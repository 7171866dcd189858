// The primitive meshes on the GPU (box, sphere, capsule, cylinder, plane at their detail levels,
// the blob shadow's square and the rectangle parts are traced on) and the per-instance
// layout every lit draw reads. Needs a current GL context.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/mesh_renderer.h"
#include "platform/window/gl_objects.h"

namespace vp::window {

// One corner of a mesh: position and normal.
struct MeshVertex {
    float px, py, pz, nx, ny, nz;
};

// A mesh's corners and its triangles' indices.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

// The unit primitive `kind` at detail `level` (see kDetailSegments; boxes and planes have one).
MeshData buildMesh(MeshPrimitive kind, int level);
// The rectangle a part is traced on: the corners of the unit square, 0..1 each way
// (see kTracedVertex).
MeshData buildScreenQuad();
// A blob shadow's square: where the cylinder's top cap lies (y 1, 0.5 out each way), facing up;
// its rings are drawn in it (see kShadowFragment).
MeshData buildShadowSquare();

// An uploaded mesh: its vertex array, buffers and index count, given back with it.
struct GpuMesh {
    GlVertexArray vao;
    GlBuffer vbo, ibo;
    GLsizei count = 0;
};

// Where a part traced on screen lands (see kTracedVertex), in place of its matrix.
struct TracedPlace {
    float rect[4];       // ScreenBox::rect
    float nearestDepth;  // ScreenBox::nearestDepth
    float origin[3];     // the world position of the part's origin
    float spare[8];
};

// What each instance of a lit mesh brings (see kLitVertex and kTracedVertex).
struct MeshInstance {
    union {
        float modelViewProjection[16];  // meshes
        TracedPlace place;              // parts traced on screen
    };
    float normal[9];
    float colour[4];
    float lightStrength, emission;
    float shape;  // parts traced on screen: 0 sphere, 1 capsule, 2 cylinder, 3 box
};
static_assert(sizeof(TracedPlace) == 16 * sizeof(float));
static_assert(sizeof(MeshInstance) == 32 * sizeof(float));

// Points the instance attributes of the bound vertex array at `instances` from instance `first`.
void pointInstances(GLuint instances, size_t first);
// Uploads `data` into a new vertex array whose instance attributes read `instances`.
GpuMesh upload(const MeshData& data, GLuint instances);

}  // namespace vp::window
