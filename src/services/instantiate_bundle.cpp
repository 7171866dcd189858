/*
 * Model carries the result: GetAsset fills it for 0 or 1, and the placing code handles whatever it
 * then holds. Without a retriever it keeps its earlier value, and a null Model ends the work.
 */
#include "services/instantiate_bundle.h"

#include "platform/engine/singleton.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"
#include "services/bundles_retriever.h"

namespace vorthane {

void InstantiateBundle::onEnable() {
    if (Object == 0 || Object == 1) {
        if (auto* retriever = vp::instanceOr(BundlesRetriever::Instance, "InstantiateBundle", "mode object not placed"))
            Model = retriever->GetAsset(Object, transform().position(), transform().rotation());
    }
    vp::SceneObject* model = Model.get();
    if (!model) return;
    vp::Transform& t = model->transform();
    // Parenting comes before the local values, since they are relative to the new parent.
    t.setParent(&transform(), false);
    t.setLocalPosition(vp::Vec3(0));
    t.setLocalRotation(vp::Quat(1, 0, 0, 0));
    t.setLocalScale(vp::Vec3(1));
}

VP_REGISTER(InstantiateBundle) { type.base<vp::Behaviour>().VP_FIELD(Object).VP_FIELD(Model); }

}  // namespace vorthane
