// MeshRenderer: draws one primitive mesh with a material. The look builds everything from
// primitives, so the mesh is a shape, not a file.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/live_list.h"
#include "platform/engine/handle.h"
#include "platform/render/material.h"

namespace vp {

// The shapes the window builds meshes of.
enum class MeshPrimitive : uint8_t { Box, Sphere, Capsule, Cylinder, Plane };

class MeshRenderer : public Component {
public:
    // Leaves the list of live renderers.
    ~MeshRenderer() override;

    MeshPrimitive mesh = MeshPrimitive::Box;
    Ref<Material> sharedMaterial;  // a material asset shared with other renderers; may be none
    Material material;             // this renderer's own values, drawn when no shared one is set
    bool castShadow = true;        // casts the light's shadow
    bool blobShadow = false;       // draws a soft round shadow under the object instead

    // The material drawn: the shared one when set, else the renderer's own.
    Material& activeMaterial() { return sharedMaterial ? *sharedMaterial : material; }
    const Material& activeMaterial() const { return sharedMaterial ? *sharedMaterial : material; }
    // The renderer's own material, first copied from the shared one (which it then stops using),
    // so changes reach this renderer alone.
    Material& instanceMaterial();
    // Sets a float of this renderer alone (through instanceMaterial()).
    void setFloat(std::string_view name, float value) { instanceMaterial().setFloat(name, value); }
    // A float of the drawn material, 0 when it has none.
    float getFloat(std::string_view name) const { return activeMaterial().getFloat(name); }
    // Whether the drawn material has the float `name`.
    bool hasProperty(std::string_view name) const { return activeMaterial().hasProperty(name); }
    // Whether the renderer draws this frame (enabled, on an active object).
    bool isVisible() const { return live(); }

    // Every live renderer, in the order they came on (the window draws from it each frame).
    static LiveList<MeshRenderer>::Walk liveRenderers();

protected:
    void liveChanged(bool nowLive) override;

private:
    LiveSlot liveSlot_;  // its place among the live renderers
};

}  // namespace vp
