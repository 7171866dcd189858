// Keeping a service object across scene loads: its root object is made persistent, so a service
// may sit inside a tree (the Services template) as well as at a root.
#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace vorthane {

// Makes the root of `object`'s tree persistent.
inline void keepAcrossLoads(vp::SceneObject* object) {
    if (!object) return;
    vp::SceneObject* root = object;
    while (root->transform().parent()) root = root->transform().parent()->object();
    vp::engine().dontDestroyOnLoad(root);
}

}  // namespace vorthane
