// Singleton behaviours: the first instance wins and later copies remove their own object.
#pragma once

#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/reflect/type_slot.h"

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

// Logs "<who>: no <type>, <skipped>" (the type's registered name).
void logMissingInstance(const TypeInfo* type, std::string_view who, std::string_view skipped);

// The live instance in a singleton slot; with none, an error line "<who>: no <T>, <skipped>"
// and nullptr. For work that is skipped, never fatal, when its manager is missing:
//   if (auto* sound = instanceOr(SoundManager::Instance, "MainMenu", "button sound skipped")) ...
template <class T>
T* instanceOr(const Ref<T>& slot, std::string_view who, std::string_view skipped) {
    if (T* instance = slot.get()) return instance;
    logMissingInstance(TypeSlot<T>::info, who, skipped);
    return nullptr;
}

}  // namespace vp
