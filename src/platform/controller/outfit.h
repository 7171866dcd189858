// Outfit: the clothes of a humanoid. The outfit renderers are the ones under the object whose
// object names end in `partSuffix` (the humanoid's "...Outfit" parts); they wear `material`
// when one is set, else their own material tinted `color`. Accessories (a guard's cap) are moved
// into the humanoid's head or back slot when the outfit wakes, keeping their local placement.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vp {

class Material;
class MeshRenderer;
class SceneObject;

class Outfit : public Behaviour {
public:
    // The outfit's shared material (optional).
    Ref<Material> material;
    // The outfit's colour when no material is set.
    Color color{0.949f, 0.549f, 0.157f, 1.0f};  // prison orange #F28C28
    // How the names of outfit parts end.
    std::string partSuffix = "Outfit";
    // Worn on the head / on the back (optional; moved into the slots at awake).
    Ref<SceneObject> headAccessory;
    Ref<SceneObject> backAccessory;

    // Dresses the outfit renderers.
    void awake() override;
    // Puts `m` on every outfit renderer; a missing `m` goes back to `color`.
    void setMaterial(Ref<Material> m);
    // Dresses `target` in `m`: through its Outfit when it has one, else on its own mesh
    // renderer; false (with an error line) when it has neither.
    static bool dress(SceneObject* target, Ref<Material> m);
    // Sets the colour (used while no material is set).
    void setColor(Color c);
    // The renderers that wear the outfit.
    const std::vector<Ref<MeshRenderer>>& renderers() const { return renderers_; }

private:
    void collect();
    void apply();
    void wear(SceneObject* item, const char* slot);
    std::vector<Ref<MeshRenderer>> renderers_;
};

}  // namespace vp
