// Singleton behaviours: the first instance wins and later copies remove their own object.
#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vp {

// Keeps the root of `object`'s tree across scene loads (a singleton may sit inside a tree).
inline void keepRootAcrossLoads(SceneObject* object) {
    if (!object) return;
    SceneObject* root = object;
    while (root->transform().parent()) root = root->transform().parent()->object();
    engine().dontDestroyOnLoad(root);
}

// Claims `slot` for `self`; when another live instance already holds it, destroys self's object
// and returns false. With `persistent`, the winner's tree is kept across scene loads.
template <class T>
bool claimSingleton(Ref<T>& slot, T* self, bool persistent) {
    if (slot && slot.get() != self) {
        engine().destroy(self->object());
        return false;
    }
    slot = self;
    if (persistent) keepRootAcrossLoads(self->object());
    return true;
}

}  // namespace vp
