/*
 * Being enabled is the trigger: the object hides one list, shows another and records its key in
 * the store. It holds a static slot from awake on, which destruction empties unless another
 * instance has taken it.
 */
#include "shell/disable_current_scene_script.h"

#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void DisableCurrentSceneScript::awake() { Instance = this; }

void DisableCurrentSceneScript::onDestroy() {
    // A later instance may hold the slot by now; it is left alone.
    if (Instance.get() == this) Instance = nullptr;
}

void DisableCurrentSceneScript::onEnable() {
    // Hiding comes first, so an object in both lists ends up active.
    for (const auto& o : Cutscenes)
        if (vp::SceneObject* obj = o.get()) obj->setActive(false);
    for (const auto& o : ObjectsToEnable)
        if (vp::SceneObject* obj = o.get()) obj->setActive(true);
    if (!playedKey.empty()) vp::prefs().setInt(playedKey, 1);
}

void DisableCurrentSceneScript::AllObjectsDisable() {
    for (const auto& o : ObjectsToEnable)
        if (vp::SceneObject* obj = o.get()) obj->setActive(false);
}

VP_REGISTER(DisableCurrentSceneScript) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_FIELD(Cutscenes)
        .VP_FIELD(ObjectsToEnable)
        .VP_FIELD(playedKey)
        .VP_METHOD(AllObjectsDisable);
}

}  // namespace vorthane
