/*
 * Starts one delayed call when the scene object starts, and that call requests the main menu.
 */
#include "shell/cut_scene_managing.h"

#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "shell/scene_numbers.h"

namespace vorthane {

namespace {

constexpr double kJumpAfter = 24.0;

}  // namespace

// The method is scheduled by name, so renaming SceneJump means changing this string too.
void CutSceneManaging::start() { invoke("SceneJump", kJumpAfter); }

void CutSceneManaging::SceneJump() { vp::scenes().requestLoad(scene_numbers::kMainMenu); }

VP_REGISTER(CutSceneManaging) { type.base<vp::Behaviour>().VP_METHOD(SceneJump); }

}  // namespace vorthane
