/*
 * Delays a scene load by one second in a routine. The flag is set before the routine starts, so
 * repeated requests are dropped, and it clears once the load has been requested.
 */
#include "brawl/stage/ui_scene_loader_nc.h"

#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"

namespace vorthane {

void UISceneLoaderNC::LoadScene(std::string sceneName) {
    if (loadSceneInProgress_) return;
    loadSceneInProgress_ = true;
    startRoutine(load(std::move(sceneName)), "LoadScene");
}

vp::Routine UISceneLoaderNC::load(std::string sceneName) {
    co_await vp::waitSeconds(1.0);
    vp::scenes().requestLoad(sceneName);
    loadSceneInProgress_ = false;
}

VP_REGISTER(UISceneLoaderNC) { type.base<vp::Behaviour>().VP_METHOD(LoadScene).VP_METHOD(loadInProgress); }

}  // namespace vorthane
