/*
 * Switches off the cut-scene roots that still resolve and then turns on the chosen one, so at most
 * one stays visible after an accepted call.
 */
#include "shell/cut_scene_testing.h"

#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

constexpr int kAddressable = 3;

}  // namespace

void CutSceneTesting::CutSceneLoader(int n) {
    if (n < 0 || n >= kAddressable) return;
    for (const auto& root : CutScenes)
        if (vp::SceneObject* o = root.get()) o->setActive(false);
    // With two roots, n = 2 hides both and shows nothing.
    if (n < static_cast<int>(CutScenes.size()))
        if (vp::SceneObject* o = CutScenes[static_cast<size_t>(n)].get()) o->setActive(true);
}

VP_REGISTER(CutSceneTesting) { type.base<vp::Behaviour>().VP_FIELD(CutScenes).VP_METHOD(CutSceneLoader); }

}  // namespace vorthane
